// Loading: at start-up, with Alt-L by name and through the picker; the
// picker's grid and keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/load.h"
#include "filetest.h"
#include "formats/formats.h"

namespace {

using LoadDrawing = FileTest;

// The status line as a load leaves it: overwrite mode, set 1, the drawing
// colours' sample; the main loop's position field for (1,1).
void expect_fresh_status_line()
{
    EXPECT_EQ(row_bytes(1, 1, 6), "(1,1) ");
    EXPECT_EQ(row_bytes(1, 12, 16), "Color");
    EXPECT_EQ(row_bytes(1, 20, 25), "      ");
    EXPECT_EQ(row_bytes(1, 30, 35), "Set 1 ");
    EXPECT_EQ(con.shape, CursorShape::Block);
}

TEST_F(LoadDrawing, AtStartUp)
{
    put_file("pic.vor", "{B2{FFHi\r\n{B1{FDthere\r\n");
    edit_frozen("", {"pic.vor"});
    EXPECT_EQ(row_bytes(2, 1, 3), "Hi ");
    EXPECT_EQ(run_attr(2, 1, 2), 0x1E);
    EXPECT_EQ(row_bytes(3, 1, 6), "there ");
    EXPECT_EQ(run_attr(3, 1, 5), 0x0C);
    EXPECT_EQ(E.current_file, "pic.vor");
    expect_fresh_status_line();
    EXPECT_EQ(con.x, 1);
    EXPECT_EQ(con.y, 2);
}

TEST_F(LoadDrawing, AtStartUpAMissingFileIsReportedAndStaysTheName)
{
    edit_frozen("", {"new.vor"});
    EXPECT_EQ(row_bytes(24, 1, 31), "Error Opening File new.vor!    ");
    EXPECT_EQ(run_attr(24, 1, 27), 0x0C);
    edit_frozen(" <A-s>y", {"new.vor"});
    EXPECT_EQ(row_bytes(23, 1, 80), std::string(80, ' '));
    EXPECT_EQ(row_bytes(24, 1, 24), "Save file as: new.vor ? ");
}

// A drawing of 24 rows fills the canvas and leaves the status line alone,
// whatever empty lines follow it, at start-up and with Alt-L; a longer one
// keeps every row and shows its first 24.
TEST_F(LoadDrawing, TallDrawings)
{
    struct Tall {
        int lines;
        const char *line_end;
        const char *after;  // bytes behind the last row
    };
    const Tall cases[] = {{24, "\r\n", ""}, {24, "\r\n", "\r\n"}, {24, "\n", "\n\n\n"},
                          {24, "\r\n", "\r\n\x1A"}, {30, "\r\n", ""}, {30, "\n", "\n"}};
    for (const Tall &t : cases) {
        std::string file;
        for (int i = 1; i <= t.lines; i++) file += "{F" + std::string(1, "123456789ABCDEFG"[i % 16]) + "line " + std::to_string(i) + t.line_end;
        put_file("tall.vor", file + t.after);
        for (bool at_start : {true, false}) {
            SCOPED_TRACE(testing::Message() << t.lines << " lines, " << std::string(t.after).size() << " bytes after, "
                                            << (at_start ? "at start-up" : "with Alt-L"));
            if (at_start) edit_frozen("", {"tall.vor"});
            else edit_frozen("<A-l>tall.vor<Enter>");
            for (int y = 2; y <= 25; y++) EXPECT_EQ(row_bytes(y, 1, 8), ("line " + std::to_string(y - 1) + "   ").substr(0, 8));
            expect_fresh_status_line();
            EXPECT_EQ(E.pic.height(), t.lines);
            EXPECT_EQ(E.view_top, 1);
            EXPECT_EQ(E.pic.rows[t.lines - 1][5].ch, std::to_string(t.lines)[0]);
        }
    }
}

// A last row that fills column 80 goes on to the next row, which below
// the 24th is one more row of the picture, blank.
TEST_F(LoadDrawing, ALastRowFillingColumn80AddsABlankRow)
{
    for (int lines : {24, 30}) {
        std::string file;
        for (int i = 1; i < lines; i++) file += "line " + std::to_string(i) + "\r\n";
        put_file("wide.vor", file + std::string(80, 'x') + "\r\n");
        edit_frozen("", {"wide.vor"});
        SCOPED_TRACE(lines);
        EXPECT_EQ(row_bytes(2, 1, 8), "line 1  ");
        EXPECT_EQ(E.pic.height(), lines + 1);
        EXPECT_EQ(E.pic.rows[lines - 1][79].ch, 'x');
        EXPECT_EQ(E.pic.rows[lines][0].ch, ' ');
        EXPECT_EQ(E.view_top, 1);
        EXPECT_EQ(row_bytes(1, 1, 6), "(1,1) ");
    }
}

// Every row of a tall drawing stays in the picture, a large file's too; the
// view shows the first rows.
TEST_F(LoadDrawing, EveryRowOfATallDrawingIsKept)
{
    struct Case {
        int lines;
        int codes;   // colour codes on each line, to make the file large
        int height;  // of the picture
    } cases[] = {{MAX_PICTURE_ROWS, 0, MAX_PICTURE_ROWS}, {9990, 36, 9990}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        std::string file;
        for (int i = 1; i <= c.lines; i++) {
            file += std::to_string(i);
            for (int k = 0; k < c.codes; k++) file += "{FG";
            file += "\r\n";
        }
        put_file("huge.vor", file);
        edit_frozen("", {"huge.vor"});
        EXPECT_EQ(E.pic.height(), c.height);
        EXPECT_EQ(E.view_top, 1);
        std::string last = std::to_string(c.lines), bottom;
        for (size_t x = 0; x < last.size(); x++) bottom += static_cast<char>(E.pic.rows[c.height - 1][x].ch);
        EXPECT_EQ(bottom, last);
        std::string first = std::to_string(c.lines - c.height + 1), top;
        for (size_t x = 0; x < first.size(); x++) top += static_cast<char>(E.pic.rows[0][x].ch);
        EXPECT_EQ(top, first);
        EXPECT_EQ(row_bytes(1, 1, 6), "(1,1) ");
    }
}

TEST_F(LoadDrawing, ByName)
{
    put_file("pic.vor", "{B2{FFHi\r\n");
    edit_frozen("<Ins><A-F3>xyz<A-l>pic.vor<Enter>");
    EXPECT_EQ(row_bytes(2, 1, 4), "Hi  ");
    EXPECT_EQ(run_attr(2, 1, 2), 0x1E);
    EXPECT_EQ(run_attr(2, 3, 80), 0x0F);
    expect_fresh_status_line();
    EXPECT_EQ(E.current_file, "pic.vor");
    EXPECT_EQ(row_bytes(24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(row_bytes(25, 1, 80), std::string(80, ' '));
}

TEST_F(LoadDrawing, TheDialogsTexts)
{
    edit_frozen("<A-l>ab");
    EXPECT_EQ(row_bytes(24, 1, 10), "Filename: ");
    EXPECT_EQ(run_attr(24, 1, 9), 0x0C);
    EXPECT_EQ(row_bytes(25, 1, 3), ":ab");
    edit_frozen("<A-l>none.vor<Enter>");
    EXPECT_EQ(row_bytes(24, 1, 16), "File not found! ");
    EXPECT_EQ(run_attr(24, 1, 15), 0x0C);
    EXPECT_EQ(row_bytes(25, 1, 80), std::string(80, ' '));
}

// Every way out that loads nothing leaves screen, cursor and state as they
// were, and takes only the keys it needs.
TEST_F(LoadDrawing, WaysOutThatLoadNothing)
{
    mkdir("adir.vor", 0755);
    put_file("a.vor", "A");
    const std::string before = "<C-Up>Hi<F1>" + to(30, 20);
    edit_frozen(before + "q");
    std::vector<Cell> screen = screen_snapshot();
    for (const char *way : {"<A-l>none.vor<Enter><Up>", "<A-l>adir.vor<Enter> ", "<A-l>*.zzz<Enter>", "<A-l><Enter><Esc>",
                            "<A-l>*.vor<Enter><Down><Esc>", "<A-l>a?vor<Enter><F2>"}) {
        SCOPED_TRACE(way);
        edit_frozen(before + way + "q");
        EXPECT_TRUE(screen_snapshot() == screen);
        EXPECT_EQ(E.current_file, "");
    }
}

TEST_F(LoadDrawing, ThroughThePicker)
{
    mkdir("sub", 0755);
    put_file("sub/one.vor", "{FEone\r\n");
    put_file("sub/two.vor", "{FEtwo\r\n");
    put_file("top.vor", "top\r\n");
    for (auto [keys, file, text] : {std::tuple{"<A-l><Enter><Enter>", "top.vor", "top"},
                                    {"<A-l>sub/*.vor<Enter><Down><Enter>", "sub/two.vor", "two"},
                                    {"<A-l>*.VOR<Enter><Enter>", "top.vor", "top"}}) {
        SCOPED_TRACE(keys);
        edit_frozen(keys);
        EXPECT_EQ(row_bytes(2, 1, 3), text);
        EXPECT_EQ(E.current_file, file);
        expect_fresh_status_line();
    }
}

// A FIFO, a device or a directory is refused before a byte is read (a FIFO
// would block the editor, /dev/zero never end); the drawing stays.
TEST_F(LoadDrawing, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(mkfifo("fifo.vor", 0600), 0);
    ASSERT_EQ(symlink("fifo.vor", "fifo.ans"), 0);
    mkdir("dir.vor", 0755);
    for (std::string name : {"fifo.vor", "fifo.ans", "/dev/zero", "dir.vor"}) {
        SCOPED_TRACE(name);
        edit_frozen("", {name});
        std::string text = "Error Opening File " + name + ": not a regular file!";
        EXPECT_EQ(row_bytes(24, 1, static_cast<int>(text.size()) + 1), text + " ");
        EXPECT_EQ(run_attr(24, 1, static_cast<int>(text.size())), 0x0C);
        edit_frozen("mine<A-l>" + name + "<Enter>");
        EXPECT_EQ(row_bytes(24, 1, 20), "Not a regular file! ");
        EXPECT_EQ(run_attr(24, 1, 19), 0x0C);
        EXPECT_EQ(row_bytes(2, 1, 5), "mine ");
        EXPECT_EQ(edit(" <A-l>" + name + "<Enter> <A-x>y", {name}), 0);  // the editor goes on
    }
}

// Told to stop while a file loads, the editor ends as when it waits for a
// key, keeping the drawing as it was before the load.
TEST_F(LoadDrawing, AStopWhileLoadingKeepsTheDrawingBefore)
{
    put_file("pic.vor", "{FEloaded\r\n");
    put_file("pic.ans", "loaded\r\n");
    for (std::string name : {"pic.vor", "pic.ans"}) {
        SCOPED_TRACE(name);
        script_reset();
        script_keys(" mine<A-l>" + name + "<Enter>");
        script_stop();
        EXPECT_EQ(script_run(vsketch_main, {}), 1);
        EXPECT_EQ(script_left(), 0u);
        script_reset();  // the stop is over: the rescue can be read
        std::string kept = rescued("vsketch.save");
        EXPECT_TRUE(kept.starts_with("{B1{FGmine\r\n")) << kept;
        std::remove("vsketch.save");

        script_reset();
        script_keys(" ");
        script_stop();
        EXPECT_EQ(script_run(vsketch_main, {name}), 1);
        EXPECT_EQ(script_notes(), "vsketch: the drawing was saved to vsketch.save\n");
        script_reset();
        EXPECT_EQ(rescued("vsketch.save").find("loaded"), std::string::npos);
        std::remove("vsketch.save");
    }
}

// -------------------------------------------------------- undo of a load ---

namespace {

// A picture of rows rows with text on its first in the attribute.
Picture piece(int rows, const std::string &text, uint8_t attr, int width = SCREEN_W)
{
    Picture p;
    p.width = width;
    grow_picture(p, rows);
    for (size_t i = 0; i < text.size(); i++) p.rows[0][i] = Cell{static_cast<uint8_t>(text[i]), attr};
    return p;
}

Sauce record(const std::string &title)
{
    Sauce s;
    s.title = title;
    s.comments = {"said of " + title};
    return s;
}

// The first drawing (a.ans: 30 rows and a record) and what replaces it:
// ANSI art with a record of its own and iCE, an XBin wider than the editor
// with its font, a Vorel drawing.
void load_fixtures()
{
    Sauce first = record("First"), second = record("Second");
    ASSERT_TRUE(write_picture("a.ans", *format_named("ans"), piece(30, "first", 0x0E), &first).ok());
    Picture bright = piece(40, "second", 0xC1);
    bright.ice = true;
    ASSERT_TRUE(write_picture("b.ans", *format_named("ans"), bright, &second).ok());
    Picture wide = piece(26, "wide", 0x1F, 100);
    wide.font.assign(256 * 8, 0x55);
    wide.font_height = 8;
    ASSERT_TRUE(write_picture("wide.xb", *format_named("xb"), wide).ok());
    put_file("b.vor", "{FEvorel\r\n");
}

// What the editor holds of its file beside the Cells, with the canvas and
// the status line's iCE mark.
struct FileState {
    std::vector<Cell> canvas;
    std::string mark, name;
    std::optional<Sauce> sauce;
    std::vector<uint8_t> font;
    bool ice, cut;
    int height;
    bool operator==(const FileState &) const = default;
};

FileState state_after(const std::string &keys)
{
    edit(keys, {"a.ans"});
    return {std::vector<Cell>(con.cells.begin() + SCREEN_W, con.cells.end()), row_bytes(1, 27, 29), E.current_file,
            E.pic.sauce, E.pic.font, E.ice, E.file_cut, E.pic.height()};
}

}  // namespace

// A load (or a clear) taken back puts back all it changed: the Cells and
// the height, the file's name, its SAUCE record, font and iCE, and whether
// it was read whole; done again, the same of the file loaded.
TEST_F(LoadDrawing, UndoAndRedoOfALoadPutBackTheFileWithTheDrawing)
{
    load_fixtures();
    const struct {
        const char *what, *keys;
    } cases[] = {
        {"ANSI art with a record and iCE", "<A-l>b.ans<Enter>"},
        {"an XBin wider than 80 columns, with its font", "<A-l>wide.xb<Enter> "},
        {"a Vorel drawing", "<A-l>b.vor<Enter>"},
        {"the screen cleared", "<A-c>y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string keys = std::string("mine") + c.keys;
        FileState before = state_after("mine"), loaded = state_after(keys);
        ASSERT_FALSE(before.sauce == loaded.sauce && before.name == loaded.name && before.height == loaded.height);
        EXPECT_TRUE(state_after(keys + "<A-BS>") == before);
        EXPECT_TRUE(state_after(keys + "<A-BS><A-r>") == loaded);
        EXPECT_TRUE(state_after(keys + "<A-BS><A-r><A-BS>") == before);
        EXPECT_EQ(script_bells(), 0);
    }
}

// Alt-E after an undone load writes the first drawing over its own file,
// with its record, and leaves the file that was loaded alone.
TEST_F(LoadDrawing, ExportAfterAnUndoneLoadWritesTheFirstFile)
{
    load_fixtures();
    const std::string second = get_file("b.ans");
    edit("mine<A-l>b.ans<Enter><A-BS><A-e>yy<Enter><Enter><Enter>", {"a.ans"});
    EXPECT_EQ(get_file("b.ans"), second);
    Picture pic;
    ASSERT_TRUE(read_picture("a.ans", pic).ok());
    ASSERT_TRUE(pic.sauce);
    EXPECT_EQ(pic.sauce->title, "First");
    EXPECT_EQ(pic.sauce->comments, std::vector<std::string>{"said of First"});
    EXPECT_EQ(pic.height(), 30);
    EXPECT_EQ(pic.rows[0][0], (Cell{'m', 0x0F}));
    EXPECT_EQ(pic.rows[0][4], (Cell{'t', 0x0E}));
}

// ------------------------------------------------------------ the picker ---

using Picker = FileTest;

std::string chosen;  // what the last pick_with returned

// Runs the picker on the keys; the screen stays as it was when they ran out.
void pick_with(const char *pattern, const std::string &keys)
{
    static std::string pat;
    pat = pattern;
    script_reset();
    script_keys(keys);
    chosen = "<running>";
    script_run(
        [](int, char **) {
            FreezeScreen freeze;
            chosen = pickfile(pat.c_str());
            return 0;
        },
        {});
}

// f000.vor ... f(n-1).vor
void make_files(int n)
{
    for (int i = 0; i < n; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.vor", i);
        put_file(name, "x");
    }
}

TEST_F(Picker, TheGridOfMoreThan96)
{
    make_files(100);
    pick_with("*.*", "");
    EXPECT_EQ(row_bytes(1, 1, 19), "f000.vor      1k   ");
    EXPECT_EQ(run_attr(1, 1, 16), 0x1F);  // selected: white on blue
    EXPECT_EQ(row_bytes(2, 1, 16), "f001.vor      1k");
    EXPECT_EQ(run_attr(2, 1, 16), 0x09);  // light blue on black
    EXPECT_EQ(row_bytes(24, 1, 16), "f023.vor      1k");
    EXPECT_EQ(row_bytes(1, 20, 35), "f024.vor      1k");
    EXPECT_EQ(row_bytes(1, 40, 55), "f048.vor      1k");
    EXPECT_EQ(row_bytes(24, 60, 80), "f095.vor      1k     ");
    EXPECT_EQ(row_bytes(25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(row_bytes(1, 17, 19), "   ");
    EXPECT_EQ(con.shape, CursorShape::Hidden);
}

struct PickCase {
    int files;
    std::string keys;
    std::string result;
};

TEST_F(Picker, Keys)
{
    const PickCase cases[] = {
        {100, "<Enter>", "f000.vor"},
        {100, "<Esc>", ""},
        {100, "<Down><Enter>", "f001.vor"},
        {100, "<Up><Enter>", "f000.vor"},
        {100, "<Left><Enter>", "f000.vor"},
        {100, "<Right><Enter>", "f024.vor"},
        {100, "<Right><Right><Right><Right><Enter>", "f072.vor"},
        {100, repeat("<Down>", 23) + "<Right><Right><Right><Enter>", "f095.vor"},
        {100, "<Right><Left><Enter>", "f000.vor"},
        {100, "<Down><Right><Right><Right><Left><Enter>", "f049.vor"},
        {100, "<PgDn><Enter>", "f095.vor"},
        {100, "<PgDn><Down><Right><Enter>", "f095.vor"},
        {100, "<PgDn><PgUp><Enter>", "f000.vor"},
        {100, "<Down>x<Home><End><F1> <Enter>", "f001.vor"},
        {30, "<Right><Right><Enter>", "f024.vor"},
        {30, "<Down><Right><Enter>", "f025.vor"},
        {30, "<Down><Down><Down><Down><Down><Down><Right><Enter>", "f006.vor"},
        {30, repeat("<Down>", 40) + "<Enter>", "f029.vor"},
        {30, "<PgDn><Enter>", "f029.vor"},
        {1, "<Down><Right><PgDn><Enter>", "f000.vor"},
        // A click highlights an entry, a second one on it picks it; a key
        // between makes the next click a first one again.
        {100, "<Click 3,2><Click 3,2>", "f001.vor"},
        {100, "<Click 19,2><Enter>", "f001.vor"},
        {100, "<Click 20,3><Down><Enter>", "f027.vor"},
        {100, "<Click 80,24><Click 80,24>", "f095.vor"},
        {100, "<Click 3,2><Click 3,3><Click 3,2><Esc>", ""},
        {100, "<Click 3,2><Up><Click 3,2><Esc>", ""},
        {30, "<Click 45,3><Click 45,3><Click 3,25><Click 3,25><Enter>", "f000.vor"},
    };
    int made = 0;
    for (const PickCase &k : cases) {
        SCOPED_TRACE(k.keys);
        if (made != k.files) {
            clear_scratch(".vor");
            make_files(k.files);
            made = k.files;
        }
        pick_with("*.vor", k.keys);
        EXPECT_EQ(chosen, k.result);
        EXPECT_EQ(script_left(), 0u);
        EXPECT_EQ(con.shape, CursorShape::Block);  // the typing mode's shape again
    }
}

TEST_F(Picker, EntriesSizesAndWhatIsLeftOut)
{
    put_file("a.vor", "");
    put_file("B.vor", std::string(1536, 'x'));
    put_file("c.vor", std::string(2048, 'x'));
    put_file("averyveryverylongname.vor", "x");
    put_file(".hidden.vor", "x");
    put_file("caf\xC3\xA9.vor", "x");
    mkdir("dir.vor", 0755);
    symlink("c.vor", "link.vor");
    std::FILE *big = std::fopen("big.vor", "w");
    ASSERT_EQ(ftruncate(fileno(big), int64_t(200) << 20), 0);  // sparse: no disk used
    std::fclose(big);
    pick_with("*.vor", "");
    const std::string rows[] = {"a.vor         1k", "averyveryver  1k", "B.vor         1k", "big.vor      200M",
                                "c.vor         2k", "caf\x82.vor      1k", "link.vor      2k", "                 "};
    for (int i = 0; i < 8; i++) EXPECT_EQ(row_bytes(i + 1, 1, static_cast<int>(rows[i].size())), rows[i]);
    pick_with("*.vor", "<Down><Enter>");
    EXPECT_EQ(chosen, "averyveryverylongname.vor");
}

TEST_F(Picker, NothingMatchesNothingIsDrawn)
{
    put_file("a.txt", "x");
    mkdir("d.vor", 0755);
    script_reset();
    std::vector<Cell> before = screen_snapshot();
    pick_with("*.vor", "q");
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(script_left(), 1u);
    EXPECT_TRUE(screen_snapshot() == before);
}

}  // namespace
