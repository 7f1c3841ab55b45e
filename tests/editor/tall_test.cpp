// Pictures taller than the view, through the real editor: moving and
// scrolling, every command on a row far below the first screen, blocks
// taller than the view, the height command, undo of each, and files
// loaded and written back whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "formats/ansi.h"
#include "formats/formats.h"
#include "formats/vorel.h"
#include "harness.h"
#include "script.h"

namespace {

// A picture whose every Cell differs from its neighbours, with a
// background of its own on each row; column 80 is blank, as a Vorel file
// never holds it.
Picture patterned(int rows)
{
    Picture p = blank_picture(rows, 0x0F);
    for (int y = 1; y <= rows; y++)
        for (int x = 1; x < SCREEN_W; x++)
            p.rows[y - 1][x - 1] = Cell{static_cast<uint8_t>('!' + (x * 7 + y * 3) % 90), static_cast<uint8_t>((1 + (x + y) % 15) | (y % 8) << 4)};
    return p;
}

std::string vorel_of(const Picture &p) { return voreltext(picture_image(p), p.height()); }

struct TallTest : EditorTest {
    Picture original;

    // Opens a patterned picture of rows rows from a Vorel file; original is
    // the picture as loaded (the rows below the 24th come in blank in the
    // colours of their moment, so their column 80 is not the pattern's).
    // Frozen, the screen stays as a dialog left it when the keys ran out.
    void open(int rows, const std::string &keys, bool frozen = false)
    {
        filetest_put("tall.vor", vorel_of(patterned(rows)));
        edit("", {"tall.vor"});
        original = E.pic;
        if (frozen) edit_frozen(keys, {"tall.vor"});
        else edit(keys, {"tall.vor"});
    }

    static void filetest_put(const std::string &name, const std::string &bytes)
    {
        FILE *f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    static std::string filetest_get(const std::string &name)
    {
        std::string s;
        if (FILE *f = std::fopen(name.c_str(), "rb")) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }
};

// The status line's position field as the editor writes it.
std::string position(int x, int y)
{
    std::string f = "(" + std::to_string(y) + "," + std::to_string(x) + ")";
    return f + std::string(11 - f.size(), ' ');
}

}  // namespace

// Where the view and the cursor stand after keys on a picture of 100 rows.
TEST_F(TallTest, MovesAndTheViewFollowing)
{
    struct Move {
        std::string keys;
        int view_top, x, y;
    } moves[] = {
        {"", 1, 1, 1},
        {repeat("<Down>", 23), 1, 1, 24},
        {repeat("<Down>", 24), 2, 1, 25},  // one row past the view scrolls it by one
        {repeat("<Down>", 30) + repeat("<Up>", 29), 2, 1, 2},
        {"<Up>", 1, 1, 1},
        {"<PgDn>", 1, 1, 24},
        {"<PgDn><PgDn>", 25, 1, 48},  // from the bottom row a screen further
        {"<PgDn><PgDn><PgUp>", 25, 1, 25},
        {"<PgDn><PgDn><PgUp><PgUp>", 1, 1, 1},
        {"<PgDn><PgDn><PgDn><PgDn><PgDn>", 77, 1, 100},
        {"<C-End>", 77, 1, 100},
        {"<C-End><Down><PgDn>", 77, 1, 100},
        {"<C-End><C-Home>", 1, 1, 1},
        {"<End><C-End>", 77, 80, 100},
        {"<WheelDown>", 4, 1, 4},  // the cursor stays in the view
        {"<WheelDown><WheelUp>", 1, 1, 4},
        {"<C-End><WheelUp>", 74, 1, 97},
        {"<C-End><WheelDown>", 77, 1, 100},
        {"<C-End><Click 5,10>", 77, 5, 85},
        {repeat("<Enter>", 30), 8, 1, 31},
        {"<C-End><End>ab", 77, 2, 100},  // typing stops on the last row
        {"<PgDn><End>ab", 2, 2, 25},     // and goes on below the view
        {"<PgDn><Down><Home><BS>", 2, 80, 24},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.keys);
        open(100, m.keys);
        EXPECT_EQ(E.view_top, m.view_top);
        EXPECT_EQ(E.cursor_x, m.x);
        EXPECT_EQ(E.cursor_y, m.y);
        EXPECT_EQ(row_bytes(1, 1, 11), position(m.x, m.y));
        expect_cursor(m.x, m.y - m.view_top + 2);
        for (int i = 0; i < VIEW_ROWS; i++)
            ASSERT_TRUE(std::equal(E.pic.rows[m.view_top - 1 + i].begin(), E.pic.rows[m.view_top - 1 + i].end(), &cell_at(1, 2 + i))) << i;
    }
}

// On a picture of 24 rows the view never moves: the keys do what they did.
TEST_F(TallTest, TwentyFourRowsDoNotScroll)
{
    for (const char *keys : {"<PgDn><PgDn>", "<C-End><Down>", "<WheelDown>", "<PgDn><End>ab<Enter>", "<C-End><A-i>"}) {
        SCOPED_TRACE(keys);
        open(24, keys);
        EXPECT_EQ(E.view_top, 1);
        EXPECT_EQ(E.cursor_y, std::string(keys) == "<WheelDown>" ? 1 : 24);
    }
}

// Each command on row 80 of 100 acts on the picture there, is undone
// whole and done again; its step holds no more than what it changed.
TEST_F(TallTest, EveryCommandFarBelowTheFirstScreen)
{
    const std::string at = "<C-End>" + repeat("<Up>", 20) + repeat("<Right>", 9);  // (10, 80)
    struct Command {
        const char *keys;
        size_t most_cells;  // in the step it leaves
        std::function<void(const Picture &)> check;
    } commands[] = {
        {"x", 80, [](const Picture &o) {
             EXPECT_EQ(E.pic.rows[79][9], (Cell{'x', 0x0F}));
             EXPECT_EQ(E.pic.rows[79][10], o.rows[79][10]);
         }},
        {"<Ins>x", 80, [](const Picture &o) { EXPECT_EQ(E.pic.rows[79][10], o.rows[79][9]); }},
        {"<F1>", 80, [](const Picture &o) { EXPECT_NE(E.pic.rows[79][9], o.rows[79][9]); }},
        {"<Del>", 80, [](const Picture &o) { EXPECT_EQ(E.pic.rows[79][9], o.rows[79][10]); }},
        {"<A-y>", 80, [](const Picture &o) {
             EXPECT_EQ(E.pic.height(), 100);
             EXPECT_EQ(E.pic.rows[79], o.rows[80]);
             EXPECT_EQ(E.pic.rows[98], o.rows[99]);
             EXPECT_EQ(E.pic.rows[99][0].ch, ' ');
             EXPECT_EQ(E.pic.rows[78], o.rows[78]);
         }},
        {"<A-i>", 80, [](const Picture &o) {  // the last row holds drawing: the picture grows
             EXPECT_EQ(E.pic.height(), 101);
             EXPECT_EQ(E.pic.rows[79][0], (Cell{' ', 0x0F}));
             EXPECT_EQ(E.pic.rows[80], o.rows[79]);
             EXPECT_EQ(E.pic.rows[100], o.rows[99]);
         }},
        {"<A-Left>", 100, [](const Picture &o) {  // a column a row: the rest is the move
             EXPECT_EQ(E.pic.rows[0][8], o.rows[0][9]);
             EXPECT_EQ(E.pic.rows[99][8], o.rows[99][9]);
             EXPECT_EQ(E.pic.rows[99][10], o.rows[99][10]);
         }},
        {"<A-Right>", 100, [](const Picture &o) {
             EXPECT_EQ(E.pic.rows[0][10], o.rows[0][9]);
             EXPECT_EQ(E.pic.rows[99][78], o.rows[99][77]);
         }},
        {"<A-g>", 8000, [](const Picture &o) {
             uint8_t from = o.rows[79][9].attr;
             for (int y : {0, 50, 99})
                 for (int x = 0; x < SCREEN_W; x++)
                     EXPECT_EQ(E.pic.rows[y][x].attr, o.rows[y][x].attr == from ? 0x0F : o.rows[y][x].attr);
         }},
        {"<A-u>x", 80, [](const Picture &o) {
             EXPECT_EQ(E.pic.rows[79][9], (Cell{'x', static_cast<uint8_t>(o.rows[79][9].attr & 0x7F)}));
         }},
        {"<Esc><PgUp><Enter><Down><Enter>", 160, [](const Picture &o) {
             EXPECT_NE(E.pic.rows[79][9], o.rows[79][9]);
             EXPECT_EQ(E.pic.rows[78], o.rows[78]);
         }},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.keys);
        open(100, at + c.keys);
        EXPECT_EQ(E.cursor_y >= 80, true);
        c.check(original);
        Picture after = E.pic;
        ASSERT_GE(E.history.steps.size(), 1u);
        EXPECT_LE(E.history.steps.back().cells.size(), c.most_cells);
        open(100, at + c.keys + "<A-BS>");
        EXPECT_TRUE(E.pic.rows == original.rows);
        open(100, at + c.keys + "<A-BS><A-r>");
        EXPECT_TRUE(E.pic.rows == after.rows);
    }
}

// A block of 56 rows, taller than the view, copied right, moved down past
// the view's first screen and blanked; each is undone whole.
TEST_F(TallTest, BlocksTallerThanTheView)
{
    const std::string mark = repeat("<Down>", 4) + "<A-b>" + repeat("<Down>", 55) + repeat("<Right>", 9) + " ";
    struct Block {
        const char *what;
        std::string keys;
        int dx, dy;       // where the block went
        bool left_blank;  // the old place blank
    } blocks[] = {
        {"copy", "c" + repeat("<Right>", 20) + "<Enter>", 20, 0, false},
        {"move", "m" + repeat("<Down>", 30) + "<Enter>", 0, 30, true},
        {"move to the end", "m<C-End><Enter>", 0, 40, true},
        {"stamped copy", "c<PgDn>s<Esc>", 0, 0, false},
        {"blank", "d", 0, 0, true},
    };
    for (const Block &b : blocks) {
        SCOPED_TRACE(b.what);
        open(100, mark + b.keys);
        bool moved = b.dx || b.dy;
        for (int y = 5; y <= 60; y++)
            for (int x = 1; x <= 10; x++) {
                if (moved) {
                    ASSERT_EQ(E.pic.rows[y + b.dy - 1][x + b.dx - 1], original.rows[y - 1][x - 1]) << x << "," << y;
                }
                bool covered = moved && y >= 5 + b.dy && x >= 1 + b.dx && x <= 10 + b.dx;
                if (b.left_blank && !covered) {
                    ASSERT_EQ(E.pic.rows[y - 1][x - 1], (Cell{' ', 0x0F})) << x << "," << y;
                }
            }
        EXPECT_EQ(E.pic.rows[99][79], original.rows[99][79]);
        open(100, mark + b.keys + "<A-BS>");
        EXPECT_TRUE(E.pic.rows == original.rows);
    }
}

// Marking scrolls the view once the cursor reaches its edge.
TEST_F(TallTest, MarkingScrollsTheView)
{
    open(100, "<A-b>" + repeat("<Down>", 40));
    EXPECT_EQ(E.view_top, 18);
    EXPECT_EQ(cell_at(1, 25), original.rows[40][0]);
    expect_cursor(1, 25);
}

// Alt-H: taller, shorter past empty rows at once, shorter past drawing
// only when the user says so; any other answer is told of; undoable.
TEST_F(TallTest, TheHeightCommand)
{
    struct Case {
        std::string keys;
        int height;
    } cases[] = {
        {"<A-h>200<Enter>", 200},
        {"<A-h>200<Enter><A-BS>", 100},
        {"<A-h>30<Enter>y", 30},
        {"<A-h>30<Enter>n", 100},
        {"<A-h>30<Enter>y<A-BS>", 100},
        {"<A-h>23<Enter> ", 100},
        {"<A-h>10001<Enter> ", 100},
        {"<A-h>2x<Enter> ", 100},
        {"<A-h><Enter>", 100},
        {"<C-End><A-h>24<Enter>y", 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        open(100, c.keys);
        EXPECT_EQ(E.pic.height(), c.height);
        EXPECT_LE(E.cursor_y, c.height);
        EXPECT_TRUE(std::equal(E.pic.rows.begin(), E.pic.rows.begin() + std::min(c.height, 100), original.rows.begin()));
    }
    open(100, "<A-h>", true);
    EXPECT_EQ(row_bytes(24, 1, 28), "Height (24-10000), now 100: ");
    open(100, "<A-h>30<Enter>", true);
    EXPECT_EQ(row_bytes(24, 1, 41), "Rows 31-100 hold drawing, Cut them? [y/N]");
    open(100, "<A-h>5<Enter>", true);
    EXPECT_EQ(row_bytes(24, 1, 36), "The height must be 24 to 10000 rows!");
    // Rows that hold nothing go without a question.
    open(100, "<A-h>300<Enter><A-h>100<Enter>");
    EXPECT_EQ(E.pic.height(), 100);
}

// Files come back as they were: a Vorel drawing of 53 rows saved with the
// cursor on its last row, ANSI art of 100 rows exported, plain text.
TEST_F(TallTest, FilesRoundTripWhole)
{
    Picture p = patterned(53);
    filetest_put("tall.vor", vorel_of(p));
    edit("<C-End><A-s>yyv", {"tall.vor"});
    EXPECT_EQ(filetest_get("tall.vor"), vorel_of(p));

    Picture art = patterned(100);
    std::string ansi = ansitext(art, nullptr).bytes;
    filetest_put("tall.ans", ansi);
    edit("<A-e>yy<Enter><Enter><Enter>", {"tall.ans"});
    EXPECT_EQ(E.pic.height(), 100);
    EXPECT_EQ(filetest_get("tall.ans"), ansi);

    Picture text = blank_picture(40, 0x07);
    for (int y = 1; y <= 40; y++) text.rows[y - 1][0] = Cell{static_cast<uint8_t>('A' + y % 26), 0x07};
    std::string plain = asciitext(picture_image(text), 40);
    filetest_put("tall.txt", plain);
    edit("<C-End><A-s>yyi", {"tall.txt"});
    EXPECT_EQ(filetest_get("tall.txt"), plain);
}

// Blank last rows that a SAUCE record counts are part of the art: they are
// loaded and exported again, with the record's height.
TEST_F(TallTest, SauceHeightKeepsBlankLastRows)
{
    Picture art = patterned(30);
    art.rows.resize(60, Picture::blankrow());
    Sauce s;
    s.title = "tall";
    s.rows = 60;
    filetest_put("s.ans", ansitext(art, &s).bytes);
    edit("<A-e>yyT<Enter><Enter><Enter>", {"s.ans"});
    EXPECT_EQ(E.pic.height(), 60);
    Picture back;
    ASSERT_TRUE(read_picture("s.ans", back).ok());
    ASSERT_TRUE(back.sauce);
    EXPECT_EQ(back.sauce->rows, 60);
}

// A save that writes fewer rows than the file has asks first; no keeps the
// file, yes writes what was asked for.
TEST_F(TallTest, FewerRowsThanOnDiskAskFirst)
{
    open(100, repeat("<Down>", 9) + "<A-s>yy", true);
    EXPECT_EQ(row_bytes(24, 1, 44), "tall.vor has 100 lines, Save only 10? [y/N] ");
    std::string whole = vorel_of(original);
    open(100, repeat("<Down>", 9) + "<A-s>yyn");
    EXPECT_EQ(filetest_get("tall.vor"), whole);
    open(100, repeat("<Down>", 9) + "<A-s>yyyv");
    Picture ten = original;
    ten.rows.resize(10);
    EXPECT_EQ(filetest_get("tall.vor"), vorel_of(ten));
    // Exporting over taller art asks too; over art as tall it does not.
    filetest_put("t.ans", ansitext(patterned(200), nullptr).bytes);
    open(100, "<A-e>nt.ans<Enter>y", true);
    EXPECT_EQ(row_bytes(24, 1, 42), "t.ans has 200 lines, Save only 100? [y/N] ");
    filetest_put("t.ans", ansitext(patterned(100), nullptr).bytes);
    open(100, "<A-e>nt.ans<Enter>y", true);
    EXPECT_EQ(row_bytes(24, 1, 6), "Title:");
}

// A file past the row limit loads its first 10,000 rows and says so;
// saving over it asks first.
TEST_F(TallTest, AFileCutAtTheRowLimit)
{
    std::string file;
    for (int i = 1; i <= MAX_PICTURE_ROWS + 50; i++) file += std::to_string(i) + "\r\n";
    filetest_put("huge.vor", file);
    edit_frozen("", {"huge.vor"});
    EXPECT_EQ(E.pic.height(), MAX_PICTURE_ROWS);
    EXPECT_EQ(row_bytes(24, 1, 65), "huge.vor: only the first 10000 rows were read (the rest left out)");
    // The name is not offered (it holds more than the picture); typed, it asks.
    edit_frozen(" <C-End><A-s>yhuge.vor<Enter>y", {"huge.vor"});
    EXPECT_EQ(row_bytes(24, 1, 53), "huge.vor has over 10000 lines, Save only 10000? [y/N]");
}
