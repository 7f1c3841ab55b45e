// ANSI art in the editor, through the real editor: the export dialog (Alt-E),
// loading .ans files at start-up and with Alt-L, and the iCE switch (Alt-N).
#include <gtest/gtest.h>

#include "formats/ansi.h"
#include "commands/export.h"
#include "formats/hostfs.h"
#include "filetest.h"
#include "screen/present.h"

namespace {

// "Hi" typed at (1,2) in white on black: the canvas the cases export.
const std::string DRAW = "Hi";
const std::string HI_ANS = "\x1b[0m\x1b[1mHi\x1b[0m\r\n\x1b[0m";
const std::string HI_PCB = "@X0FHi\r\n";
// Alt-E writes down to the last row that holds anything, in any format.
const std::string HI_VOR = "{B1{FGHi\r\n";
const std::string NO_SAUCE = "<Enter><Enter><Enter>";  // title, author and group left empty

using ExportDialog = FileTest;

TEST_F(ExportDialog, EveryWayThrough)
{
    const DialogCase cases[] = {
        {"a new name", false, {}, DRAW + "<A-e>out.ans<Enter>" + NO_SAUCE, {{"out.ans", HI_ANS}}},
        {"an empty name gives up", false, {}, DRAW + "<A-e><Enter>", {{".ans", "<none>"}}},
        {"the current name with .ans, taken", true, {{"cur.vor", "Hi"}}, "<A-e>y" + NO_SAUCE,
         {{"cur.ans", HI_ANS}, {"cur.vor", "Hi"}}},
        {"the offered name exists: no", true, {{"cur.vor", "Hi"}, {"cur.ans", "old"}}, "<A-e>yn", {{"cur.ans", "old"}}},
        {"the offered name exists: yes", true, {{"cur.vor", "Hi"}, {"cur.ans", "old"}}, "<A-e>yy" + NO_SAUCE,
         {{"cur.ans", HI_ANS}}},
        {"the offered name declined, another typed", true, {{"cur.vor", "Hi"}}, "<A-e>nother.ANS<Enter>" + NO_SAUCE,
         {{"cur.ans", "<none>"}, {"other.ANS", HI_ANS}}},
        {"a typed name that exists: no", false, {{"out.ans", "old"}}, DRAW + "<A-e>out.ans<Enter>n", {{"out.ans", "old"}}},
        // The format the extension names; no SAUCE questions for one without.
        {"a .pcb name", false, {}, DRAW + "<A-e>out.PCB<Enter>" + NO_SAUCE, {{"out.PCB", HI_PCB}}},
        {"a .vor name", false, {}, DRAW + "<A-e>out.vor<Enter>", {{"out.vor", HI_VOR}}},
        {"a directory cannot be written", false, {{"adir/", ""}}, DRAW + "<A-e>adir<Enter>" + NO_SAUCE + "<Enter>",
         {{"adir/x", "<none>"}}},
    };
    for (const DialogCase &k : cases) expect_dialog_case(k);
}

TEST_F(ExportDialog, SauceWhenAnyFieldIsGiven)
{
    edit(DRAW + "<A-n><A-e>s.ans<Enter>Main menu<Enter><Enter>My BBS<Enter>");
    std::string file = get_file("s.ans");
    ASSERT_EQ(file.size(), HI_ANS.size() + 1 + SAUCE_BYTES);
    EXPECT_EQ(file.substr(0, HI_ANS.size() + 1), HI_ANS + "\x1a");
    Sauce s;
    ASSERT_TRUE(findsauce(file, s));
    EXPECT_EQ(s.title, "Main menu");
    EXPECT_EQ(s.author, "");
    EXPECT_EQ(s.group, "My BBS");
    EXPECT_EQ(s.date, sauce_today());
    EXPECT_EQ(s.rows, 1);  // the rows written  // the canvas's height: blank rows at the bottom are kept
    EXPECT_TRUE(s.ice);     // Alt-N was on
}

// The whole canvas goes, whatever row the cursor is on; control glyphs are
// counted for the user.
TEST_F(ExportDialog, TheWholeCanvasAndTheLookAlikes)
{
    put_file("esc.vor", "a\x1b\r\n\r\n      \r\nlast\x1b\r\n");
    edit_frozen("<A-e>y" + NO_SAUCE, {"esc.vor"});
    EXPECT_EQ(row_bytes(24, 1, 40), "2 control glyphs written as look-alikes ");
    EXPECT_EQ(run_attr(24, 1, 39), 0x05);
    EXPECT_EQ(get_file("esc.ans"), "\x1b[0m\x1b[1ma\x11\x1b[0m\r\n\r\n\x1b[1mlast\x11\x1b[0m\r\n\x1b[0m");
}

TEST_F(ExportDialog, QuestionsTextsAndColours)
{
    put_file("cur.vor", "Hi");
    put_file("cur.ans", "old");
    mkdir("adir", 0755);
    const std::pair<std::string, std::vector<ScreenText>> cases[] = {
        {"<A-e>", {{1, 24, "Save file as:", 0x05}, {14, 24, " cur.ans ? ", 0x0F}}},
        {"<A-e>nab", {{1, 23, "Current File: cur.vor", 0x0F}, {1, 24, "Filename:", 0x05}, {2, 25, "ab", 0x0D}}},
        {"<A-e>y", {{1, 24, "cur.ans", 0x0F}, {8, 24, " Exists, Overwrite? ", 0x0D}}},
        {"<A-e>yyMen", {{1, 23, "SAUCE record: leave all three empty for none", 0x0F}, {1, 24, "Title:", 0x05},
                        {1, 25, ":", 0x05}, {2, 25, "Men", 0x0D}}},
        {"<A-e>yy<Enter>", {{1, 24, "Author:", 0x05}}},
        {"<A-e>yy<Enter><Enter>", {{1, 24, "Group:", 0x05}}},
        {"<A-e>nadir<Enter>" + NO_SAUCE, {{1, 24, "Error Saving File!", 0x05}}},
    };
    for (const auto &[keys, shown] : cases) {
        SCOPED_TRACE(keys);
        edit_frozen(keys, {"cur.vor"});
        expect_texts(shown);
    }
}

// Whichever way the dialog ends, the screen and the cursor are as before.
TEST_F(ExportDialog, PutsTheScreenBack)
{
    mkdir("adir", 0755);
    const std::string before = "<C-Up>Hi<F1><Ins>x" + to(40, 13);
    expect_screen_back(before, {"<A-e><Enter>", "<A-e>out.ans<Enter>" + NO_SAUCE, "<A-e>adir<Enter>" + NO_SAUCE + "<Enter>"});
}

TEST(AnsiName, TheExtensionBecomesAns)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"menu.vor", "menu.ans"}, {"menu", "menu.ans"}, {"ART.ANS", "ART.ANS"},
        {"dir.v/menu", "dir.v/menu.ans"}, {"a.b.txt", "a.b.ans"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(with_extension(in, ".ans"), out) << in;
    EXPECT_TRUE(has_extension("x.AnS", ".ans"));
    EXPECT_FALSE(has_extension("x.ans.vor", ".ans"));
    EXPECT_FALSE(has_extension("x.ans/y", ".ans"));
}

// Alt-S after loading ANSI art offers the name as a Vorel drawing, so that
// the art is not overwritten by a file that would no longer load as drawn.
TEST_F(ExportDialog, SavingAnsiArtOffersAVorelName)
{
    const DialogCase cases[] = {
        {"yes: NAME.vor", false, {{"art.ans", "\x1b[1mHi"}}, "<A-l>art.ans<Enter><A-s>yyv",
         {{"art.vor", "{B1{FGHi{F8\r\n"}, {"art.ans", "\x1b[1mHi"}}},
        {"NAME.vor exists: asked", false, {{"art.ans", "\x1b[1mHi"}, {"art.vor", "old"}}, "<A-l>art.ans<Enter><A-s>yyn",
         {{"art.vor", "old"}}},
        // Pipe codes are told by the text, whatever the name says.
        {"a screen in pipe codes", false, {{"menu.msg", "|15Hi|07"}}, "<A-l>menu.msg<Enter><A-s>yyv",
         {{"menu.vor", "{B1{FGHi{F8\r\n"}, {"menu.msg", "|15Hi|07"}}},
    };
    for (const DialogCase &k : cases) expect_dialog_case(k);
}// ------------------------------------------------------------ loading ---

using LoadAnsi = FileTest;

std::string tall_art(int rows)
{
    std::string s;
    for (int i = 1; i <= rows; i++) s += "\x1b[" + std::to_string(31 + i % 7) + "mrow " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(LoadAnsi, AtStartUpTheFirst24Rows)
{
    put_file("art.ans", "\x1b[1;33;44mHi\x1b[0m\r\n" + std::string(80, '=') + "x");
    edit("", {"art.ans"});
    EXPECT_EQ(row_bytes(2, 1, 3), "Hi ");
    EXPECT_EQ(attr_at(1, 2), 0x1E);
    EXPECT_EQ(row_bytes(3), std::string(80, '='));
    EXPECT_EQ(row_bytes(4, 1, 2), "x ");
    EXPECT_EQ(E.current_file, "art.ans");
    EXPECT_FALSE(con.ice);
}

// Taller art keeps every row, without a word, and shows its top.
TEST_F(LoadAnsi, MoreRowsAreKeptAndTheViewShowsTheTop)
{
    put_file("tall.ans", tall_art(30));
    edit_frozen("", {"tall.ans"});
    EXPECT_EQ(E.pic.height(), 30);
    EXPECT_EQ(E.pic.rows[29][4].ch, '3');
    EXPECT_EQ(row_bytes(2, 1, 6), "row 1 ");
    EXPECT_EQ(row_bytes(24, 1, 7), "row 23 ");
    EXPECT_EQ(row_bytes(25, 1, 7), "row 24 ");
    EXPECT_EQ(row_bytes(1, 1, 5), "(1,1)");  // the status line
    put_file("24.ans", tall_art(24) + "\r\n\r\n");
    edit_frozen("", {"24.ans"});
    EXPECT_EQ(row_bytes(25, 1, 7), "row 24 ");
    EXPECT_EQ(row_bytes(2, 1, 6), "row 1 ");
}

TEST_F(LoadAnsi, ByNameThePickerAndTheRecord)
{
    Picture p;
    p.at(1, 1) = Cell{'I', 0x9E};
    p.ice = true;
    Sauce s;
    put_file("ice.bbs", ansitext(p, &s).bytes);  // ANSI by its record only
    put_file("plain.Ans", "\x1b[5;44mB");
    edit("<A-l>ice.bbs<Enter>");
    EXPECT_EQ(cell_at(1, 2), (Cell{'I', 0x9E}));
    EXPECT_TRUE(con.ice);
    EXPECT_EQ(E.current_file, "ice.bbs");
    edit("<A-l>*.ans<Enter><Enter>");
    EXPECT_EQ(cell_at(1, 2), (Cell{'B', 0x97}));
    EXPECT_EQ(E.current_file, "plain.Ans");
    EXPECT_FALSE(con.ice);
}

// BBS screens open as art at start-up and with Alt-L, by name or by codes.
TEST_F(LoadAnsi, ScreensInBbsCodes)
{
    const std::tuple<const char *, std::string, bool> files[] = {
        {"menu.PCB", "@X1EHi@X9C!", false},
        {"menu.msg", "|14|17Hi|12|25!", true},
        {"menu.asc", "\x01Y\x01H\x01" "4Hi\x01R\x01" "E!", true},
    };
    for (const auto &[name, bytes, ice] : files) {
        SCOPED_TRACE(name);
        put_file(name, bytes);
        for (const std::string &keys : {std::string(), "<A-l>" + std::string(name) + "<Enter>"}) {
            edit(keys, keys.empty() ? std::vector<std::string>{name} : std::vector<std::string>{});
            EXPECT_EQ(row_bytes(2, 1, 4), "Hi! ");
            EXPECT_EQ(attr_at(1, 2), 0x1E);
            EXPECT_EQ(attr_at(3, 2), 0x9C);
            EXPECT_EQ(con.ice, ice);
            EXPECT_EQ(E.current_file, name);
        }
    }
}

// ------------------------------------------------------------- iCE ---

TEST_F(LoadAnsi, AltNSwitchesHowBit7Shows)
{
    edit("<A-n>");
    EXPECT_TRUE(con.ice);
    edit("<A-n><A-n>");
    EXPECT_FALSE(con.ice);
}

TEST(PainterIce, Bit7AsBlinkOrBrightBackground)
{
    console_init(7);
    cell_at(1, 1) = Cell{'A', 0x97};
    Painter p;
    painter_reset(p, TermCaps{});
    std::string out;
    paint(p, con, out);
    EXPECT_NE(out.find("\x1b[5;44mA"), std::string::npos) << out;
    con.ice = true;
    out.clear();
    paint(p, con, out);  // every Cell again
    EXPECT_NE(out.find("\x1b[104mA"), std::string::npos) << out;
    painter_reset(p, TermCaps{.sgr = {.truecolor = true}});
    out.clear();
    paint(p, con, out);
    EXPECT_NE(out.find("48;2;85;85;255mA"), std::string::npos) << out;  // the VGA's light blue
    console_init(7);
}

}  // namespace

// ------------------------------------------------- a loaded file's SAUCE ---

namespace {

// ANSI art with a record of every field: texts, date, flags, font and two
// comment lines, put together byte by byte as another program writes them.
std::string art_with_record()
{
    Picture p;
    p.at(1, 1) = Cell{'A', 0x1F};
    Sauce s;
    s.title = "Old title";
    s.author = "Me";
    s.group = "Grp";
    s.date = "19960101";
    std::string art = ansitext(p, nullptr).bytes + '\x1a';
    std::string rec = saucerecord(s, art.size() - 1);
    rec[104] = 2;                            // comment lines
    rec[105] = 0x13;                         // iCE, 9-pixel letters, aspect
    rec.replace(106, 9, "IBM VGA50");        // the font
    std::string comments = "COMNT" + std::string("first line").append(54, ' ') + std::string("second").append(58, ' ');
    return art + comments + rec;
}

}  // namespace

// The record's texts are offered (Enter keeps them, Backspace edits, Ctrl-X
// clears); the picture keeps the whole record from the load on, so that the
// export has its flags, font and comments to write back.
TEST_F(ExportDialog, ALoadedRecordIsOfferedAndKept)
{
    struct Case {
        const char *what, *answers;
        const char *title, *author, *group;
    } cases[] = {
        {"Enter keeps all three", "<Enter><Enter><Enter>", "Old title", "Me", "Grp"},
        {"edited and cleared", "<C-x>New<Enter><BS><BS>You<Enter><BS>x<Enter>", "New", "You", "Grx"},
        {"all three cleared: the record stays", "<C-x><Enter><C-x><Enter><C-x><Enter>", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_scratch();
        put_file("art.ans", art_with_record());
        edit(std::string("<A-e>yy") + c.answers, {"art.ans"});
        ASSERT_TRUE(E.pic.sauce.has_value());
        EXPECT_EQ(E.pic.sauce->comments, (std::vector<std::string>{"first line", "second"}));
        EXPECT_EQ(E.pic.sauce->font, "IBM VGA50");
        EXPECT_EQ(E.pic.sauce->flags, 0x13);
        std::optional<Sauce> s = readsauce(get_file("art.ans"));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->title, c.title);
        EXPECT_EQ(s->author, c.author);
        EXPECT_EQ(s->group, c.group);
        EXPECT_EQ(s->date, sauce_today());
        EXPECT_EQ(s->comments, E.pic.sauce->comments);
        EXPECT_EQ(s->font, "IBM VGA50");
        EXPECT_EQ(s->flags, 0x13);
        EXPECT_EQ(s->rows, 1);  // the rows written
    }
}

TEST_F(ExportDialog, TheOfferedTextsOnTheScreen)
{
    put_file("art.ans", art_with_record());
    edit_frozen("<A-e>yy", {"art.ans"});
    expect_texts({{1, 23, "SAUCE record of the file: Enter keeps a text, Ctrl-X clears it", 0x0F},
                  {1, 24, "Title:", 0x05}, {2, 25, "Old title", 0x0D}});
    edit_frozen("<A-e>yy<Enter>", {"art.ans"});
    expect_texts({{1, 24, "Author:", 0x05}, {2, 25, "Me", 0x0D}});
}

// Bright backgrounds need the record that says iCE, even with no texts.
TEST_F(ExportDialog, IceColoursGetARecordWithEmptyTexts)
{
    edit("<A-n><C-Left>X<A-e>bright.ans<Enter>" + NO_SAUCE);
    std::optional<Sauce> s = readsauce(get_file("bright.ans"));
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->ice);
    EXPECT_EQ(s->title, "");
    edit("<A-n>X<A-e>dark.ans<Enter>" + NO_SAUCE);  // iCE on, nothing bright
    EXPECT_FALSE(readsauce(get_file("dark.ans")).has_value());
}
