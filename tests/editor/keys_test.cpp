// Typing and the editing keys, through the real editor with scripted keys.
#include "harness.h"

#include "commands/charsets.h"

namespace {

using KeysTest = EditorTest;

// Rows 3 and 25 hold A80 in white on black; the cursor is back at (1,2).
const std::string FILLED = "<Down>" + A80 + "<PgDn>" + A80 + "<PgUp>";

// A run of glyphs expected from (x, y) on, and their attribute (-1: any).
struct Cells {
    int x, y;
    std::string text;
    int attr = -1;
};

// One scripted run and the state it must leave. Since bells defaults to 0, a case that gives no
// number also asserts that the run stayed silent.
struct KeyCase {
    const char *name;
    std::string keys;  // after the title box is dismissed
    int cx, cy;        // the cursor afterwards
    // Only the runs listed here are compared, so an empty list tests just the cursor and the bell
    // count.
    std::vector<Cells> cells;
    int bells = 0;
};

// Both ends count: sub(5, 76) is columns 5 to 80. A length that runs past column 80 is cut short
// by substr, so a wrong length shows up as a shorter expectation, not as an error.
std::string sub(int from, int len) { return A80.substr(from - 1, len); }  // columns from..

// Each case goes through edit(), which resets the script and starts the editor again, so the keys
// of a case must build everything it looks at.
void check(const KeyCase &c)
{
    SCOPED_TRACE(c.name);
    edit(c.keys);
    expect_cursor(c.cx, c.cy);
    for (const Cells &e : c.cells) {
        // The expectation is UTF-8; compare over as many Cells as it has glyphs.
        int glyphs = 0;
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "█é" is 3 + 2 bytes
        // but counts as 2 glyphs, so two columns are compared.
        for (unsigned char ch : e.text) glyphs += (ch & 0xC0) != 0x80;
        EXPECT_EQ(row_text(e.y, e.x, e.x + glyphs - 1), e.text) << "from (" << e.x << "," << e.y << ")";
        if (e.attr >= 0) {
            for (int x = e.x; x < e.x + glyphs; x++) EXPECT_EQ(attr_at(x, e.y), e.attr) << "attr at (" << x << "," << e.y << ")";
        }
    }
    EXPECT_EQ(script_bells(), c.bells);
}

// A whole blank row, expected next to an edited one to show that nothing spilled over into it.
const std::string BLANKS80(80, ' ');

}  // namespace

TEST_F(KeysTest, CursorKeysStopAtTheCanvasEdges)
{
    // to(9, 7) is 8 Rights and 5 Downs from (1,2). The status line gives the row first and counts
    // rows from the top of the canvas, so the cursor at screen column 2, row 2 reads "(1,2) ".
    const KeyCase cases[] = {
        {"Up on row 2", "<Right><Up>", 2, 2, {{1, 1, "(1,2) "}}},
        {"Down on row 25", "<PgDn><Down>", 1, 25, {}},
        {"Left in column 1", to(1, 7) + "<Left>", 1, 7, {}},
        {"Right in column 80", "<End><Right>", 80, 2, {}},
        {"PgDn keeps the column", to(9, 7) + "<PgDn>", 9, 25, {}},
        {"PgUp keeps the column", to(9, 7) + "<PgUp>", 9, 2, {}},
        {"Home and End", to(9, 7) + "<End>", 80, 7, {}},
        {"Home", to(9, 7) + "<Home>", 1, 7, {}},
        {"Enter goes to the next row", to(9, 7) + "<Enter>", 1, 8, {}},
        {"Enter on row 25 does nothing", to(9, 25) + "<Enter>", 9, 25, {}},
    };
    for (const KeyCase &c : cases) check(c);
}

TEST_F(KeysTest, TypingInOverwriteAndInsertMode)
{
    // Typing in column 80 goes on to column 1 of the next row, but on row 25 it stays on that row.
    // FILLED therefore ends at (1,2), where to() has to start. An insert pushes the last glyph off
    // the row: 4 kept, the X, then sub(5, 75) make 80, and the old column 80 is gone. The checks
    // of row 24 and of "Color" in row 1 would catch a screen that scrolled.
    const KeyCase cases[] = {
        {"overwrite in column 80", to(80, 10) + "A", 1, 11, {{79, 10, " A", 0x0F}}},
        {"overwrite at the bottom-right Cell", "<PgDn><End>A", 1, 25, {{80, 25, "A", 0x0F}, {80, 24, " "}, {12, 1, "Color"}}},
        {"overwrite keeps the row", FILLED + to(5, 3) + "X", 6, 3, {{1, 3, sub(1, 4) + "X" + sub(6, 75)}}},
        {"insert shifts the row right", FILLED + "<Ins>" + to(5, 3) + "X", 6, 3, {{1, 3, sub(1, 4) + "X" + sub(5, 75)}}},
        {"insert in column 80 overwrites", FILLED + "<Ins>" + to(80, 3) + "X", 1, 4, {{1, 3, sub(1, 79) + "X"}, {1, 4, BLANKS80}}},
        {"insert at the bottom-right Cell", FILLED + "<Ins><PgDn><End>X", 1, 25, {{1, 25, sub(1, 79) + "X"}, {1, 24, BLANKS80}}},
        {"insert in column 1 of row 25", FILLED + "<Ins><PgDn>X", 2, 25, {{1, 25, "X" + sub(1, 79)}}},
        {"typed in the drawing colours", "<C-Down><C-Right>a", 2, 2, {{1, 2, "a", 0x1E}}},
        {"bytes above 127", "<xDB><x82>", 3, 2, {{1, 2, "█é"}}},
    };
    for (const KeyCase &c : cases) check(c);
}

TEST_F(KeysTest, BackspaceTabAndDel)
{
    // Tab blanks five Cells and moves past them: from 75 it blanks 75 to 79 and stops on 80, while
    // from 76 on row 25 it would have to leave the canvas, so nothing changes. From (78,3) it
    // blanks 78 to 80 and then columns 1 and 2 of row 4, ending in column 3. Cells that Del shifts
    // keep their 0x0F; the blank entering at column 80 takes the current foreground on black,
    // 0x0E, although the drawing colours are 0x1E by then.
    const KeyCase cases[] = {
        {"Backspace at (1,2)", "a<Home><BS>", 1, 2, {{1, 2, "a"}}},
        {"Backspace at (1,3)", FILLED + "<End>Z<BS>", 80, 2, {{80, 2, " "}, {1, 3, sub(1, 80)}}},
        {"Backspace at (5,3)", FILLED + to(5, 3) + "<BS>", 4, 3, {{1, 3, sub(1, 3) + " " + sub(5, 76)}}},
        {"Backspace never shifts", FILLED + "<Ins>" + to(5, 3) + "<BS>", 4, 3, {{1, 3, sub(1, 3) + " " + sub(5, 76)}}},
        {"Tab blanks five", FILLED + to(5, 3) + "<Tab>", 10, 3, {{1, 3, sub(1, 4) + "     " + sub(10, 71)}}},
        {"Tab overwrites in insert mode", FILLED + "<Ins>" + to(5, 3) + "<Tab>", 10, 3, {{1, 3, sub(1, 4) + "     " + sub(10, 71)}}},
        {"Tab at (75,25)", FILLED + to(75, 25) + "<Tab>", 80, 25, {{70, 25, sub(70, 5) + "     " + sub(80, 1)}}},
        {"Tab at (76,25)", FILLED + to(76, 25) + "<Tab>", 76, 25, {{1, 25, sub(1, 80)}}},
        {"Tab across the edge goes on in the next row", FILLED + to(78, 3) + "<Tab>", 3, 4,
         {{1, 3, sub(1, 77) + "   "}, {1, 4, BLANKS80}}},
        {"Tab across the edge keeps the start of the row", FILLED + "<Down><Down>" + A80 + "<PgUp>" + to(78, 3) + "<Tab>", 3, 4,
         {{1, 3, sub(1, 77) + "   "}, {1, 4, "  " + sub(3, 78)}}},
        {"Del in the row", FILLED + "<C-Down><C-Right>" + to(5, 3) + "<Del>", 5, 3,
         {{1, 3, sub(1, 4) + sub(6, 75), 0x0F}, {80, 3, " ", 0x0E}}},
        {"Del in column 80", FILLED + to(80, 3) + "<Del>", 80, 3, {{1, 3, sub(1, 79) + " "}}},
        {"Del on row 25 blanks column 80 too", FILLED + "<C-Down><C-Right>" + to(5, 25) + "<Del>", 5, 25,
         {{1, 25, sub(1, 4) + sub(6, 75), 0x0F}, {80, 25, " ", 0x0E}}},
        {"Del at (80,25)", FILLED + to(80, 25) + "<Del>", 80, 25, {{1, 25, sub(1, 79) + " "}, {1, 24, BLANKS80}}},
    };
    for (const KeyCase &c : cases) check(c);
}

// Control bytes are glyphs, except the bell and the line feed, which the
// console writer acts on; neither makes room in the row nor leaves the canvas.
TEST_F(KeysTest, ControlBytes)
{
    // The trailing 1 is the bell count. For Ctrl-J on row 25, the status line texts and row 3 are
    // checked because a line feed on the bottom row could scroll the whole screen up.
    const KeyCase cases[] = {
        {"Ctrl-A", "<C-a>", 2, 2, {{1, 2, "☺"}}},
        {"Ctrl-L", "<C-l>", 2, 2, {{1, 2, "♀"}}},
        {"Ctrl-Z and 127", "<C-z><x7F>", 3, 2, {{1, 2, "→⌂"}}},
        {"Ctrl-G rings", FILLED + to(5, 3) + "<C-g>", 5, 3, {{1, 3, sub(1, 80)}}, 1},
        {"Ctrl-G in insert mode", FILLED + "<Ins>" + to(5, 3) + "<C-g>", 5, 3, {{1, 3, sub(1, 80)}}, 1},
        {"Ctrl-G in column 80", FILLED + to(80, 3) + "<C-g>", 80, 3, {{1, 3, sub(1, 80)}}, 1},
        {"Ctrl-J goes down", FILLED + to(5, 3) + "<C-j>", 5, 4, {{1, 3, sub(1, 80)}}},
        {"Ctrl-J in insert mode", FILLED + "<Ins>" + to(5, 3) + "<C-j>", 5, 4, {{1, 3, sub(1, 80)}}},
        {"Ctrl-J on row 25", FILLED + to(5, 25) + "<C-j>", 5, 25,
         {{1, 1, "(24,5)  "}, {12, 1, "Color"}, {30, 1, "Set 1"}, {1, 3, sub(1, 80)}, {1, 25, sub(1, 80)}}},
    };
    for (const KeyCase &c : cases) check(c);
}

TEST_F(KeysTest, ModeColoursAndSets)
{
    // Leaving insert mode must overwrite the word with six spaces in the same attribute. In the
    // colour case, 15 wraps to 0 and the background goes to 1, so the sample is 0x10 while the row
    // already drawn keeps 0x0F.
    const KeyCase cases[] = {
        {"Ins once", "<Ins>", 1, 2, {{20, 1, "Insert", 0x0A}}},
        {"Ins twice", "<Ins><Ins>", 1, 2, {{20, 1, "      ", 0x0A}}},
        {"colour keys touch only the sample", FILLED + to(4, 3) + "<C-Up><C-Right>", 4, 3,
         {{12, 1, "Color", 0x10}, {1, 3, sub(1, 80), 0x0F}}},
        {"F1 with set 1", "<F1>", 2, 2, {{1, 2, "┌"}}},
        {"F10 with set 8", "<A-F8><F10>", 2, 2, {{1, 2, "§"}}},
        {"F1 with set 7", "<A-F7><F1>", 2, 2, {{1, 2, "☺"}}},
        {"F-keys insert", FILLED + "<Ins>" + to(5, 3) + "<F5>", 6, 3, {{1, 3, sub(1, 4) + "─" + sub(5, 75)}}},
        {"F-key in column 80", to(80, 3) + "<A-F2><F2>", 1, 4, {{80, 3, "╗"}}},
        {"Alt-F10 then F1", "<A-F10><F1>", 2, 2, {{1, 2, "π"}, {30, 1, "Set 10 : 1=π"}}},
        {"Alt-5 then F10", "<A-5><F10>", 2, 2, {{1, 2, "Ü"}, {30, 1, "Set 15 : 1=ô"}}},
    };
    for (const KeyCase &c : cases) check(c);
}

TEST_F(KeysTest, CursorShapeFollowsTheMode)
{
    // The console and the editor state can still be read after the run has ended, so both are
    // inspected here as the last key left them.
    edit("<Ins>");
    EXPECT_EQ(con.shape, CursorShape::Underline);
    EXPECT_EQ(E.overwrite_flag, 0);
    edit("<Ins><Ins>");
    EXPECT_EQ(con.shape, CursorShape::Block);
    EXPECT_EQ(E.overwrite_flag, 1);
}

TEST_F(KeysTest, ColourKeysWrapAround)
{
    // Each run starts from 15 on 0. The foreground wraps within 0 to 15, the background within 0
    // to 7.
    struct Case {
        std::string keys;
        int fg, bg;
    } cases[] = {
        {"<C-Up>", 0, 0},           // 15 -> 0
        {"<C-Up><C-Down>", 15, 0},  // 0 -> 15
        {"<C-Down>", 14, 0},
        {"<C-Left>", 15, 7},                                              // 0 -> 7
        {"<C-Left><C-Right>", 15, 0},                                     // 7 -> 0
        {"<C-Right><C-Right>", 15, 2},
    };
    for (const Case &c : cases) {
        edit(c.keys);
        EXPECT_EQ(E.fg_color, c.fg) << c.keys;
        EXPECT_EQ(E.bg_color, c.bg) << c.keys;
        // The background sits in the high four bits: 15 on 7 is 7 << 4 | 15 = 0x7F.
        EXPECT_EQ(con.attr, c.bg << 4 | c.fg) << c.keys;
    }
}

TEST_F(KeysTest, SetKeysSelectTheSet)
{
    // current_set counts from 0, while the status line counts from 1: Alt-5 gives 14 here and
    // shows as "Set 15". In the last case the later key replaces the earlier choice.
    struct Case {
        const char *keys;
        int set;
    } cases[] = {{"<A-F1>", 0}, {"<A-F10>", 9}, {"<A-1>", 10}, {"<A-5>", 14}, {"<A-3><A-F4>", 3}};
    for (const Case &c : cases) {
        edit(c.keys);
        EXPECT_EQ(E.current_set, c.set) << c.keys;
    }
}

// ------------------------------------------------------ rows and columns ---

namespace {

using Screen = std::vector<Cell>;

// Takes 1-based screen coordinates, with the status line as row 1: (1,2) is index SCREEN_W. There
// is no range check, so callers must keep x and y on the screen.
Cell &at(Screen &s, int x, int y) { return s[(y - 1) * SCREEN_W + x - 1]; }

// Every canvas row filled, each in the next foreground colour, so that a
// moved Cell shows; afterwards the drawing colours are light grey on blue.
std::string whole_canvas()
{
    std::string k;
    // The text is rotated by y % 7 so that neighbouring rows differ in glyphs as well as colour.
    // The first <C-Up> wraps 15 to 0, making row 2 black on black; after 24 steps the foreground
    // is (15 + 24) % 16 = 7. No cursor keys are needed between rows, since the 80th glyph wraps to
    // the next.
    for (int y = 2; y <= SCREEN_H; y++) k += "<C-Up>" + A80.substr(y % 7) + A80.substr(0, y % 7);
    // The background changes only after the last row is typed, so the whole fill stays on black
    // and a blank in the drawing colours stands out.
    return k + "<C-Right><PgUp>";
}

// The two attributes a blank column can get, both with the foreground 7 that whole_canvas() ends
// on; they differ only in the background.
constexpr uint8_t DRAWING = 0x17, FG_ON_BLACK = 0x07;

}  // namespace

// Alt-Left and Alt-Right at the edges and in the middle: which columns move
// and the colour of the blank column they leave.
TEST_F(KeysTest, ColumnShifts)
{
    // In the middle, only the cursor's side of the row moves: Alt-Left at 40 drops column 1, moves
    // 2 to 40 one to the left and blanks 40, leaving 41 to 80 alone. Alt-Left in column 1 and
    // Alt-Right in column 80 shift the whole row instead, and the blank appears at the far edge.
    struct Case {
        const char *key;
        int x;
        int from, to;  // the columns that take their neighbour's Cell
        int dir;       // +1: from the right-hand neighbour, -1: from the left
        int blank;     // the column left blank
        uint8_t attr;
    } cases[] = {
        {"<A-Left>", 1, 1, 79, +1, 80, DRAWING},
        {"<A-Left>", 40, 1, 39, +1, 40, FG_ON_BLACK},
        {"<A-Left>", 80, 1, 79, +1, 80, DRAWING},
        {"<A-Right>", 1, 2, 80, -1, 1, FG_ON_BLACK},
        {"<A-Right>", 40, 41, 80, -1, 40, FG_ON_BLACK},
        {"<A-Right>", 80, 2, 80, -1, 1, DRAWING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in column " + std::to_string(c.x));
        // Insert mode is switched on so that the check of the cursor shape below can tell whether
        // the shift disturbed the mode.
        std::string setup = whole_canvas() + "<Ins>" + to(c.x, 9);
        edit(setup);
        Screen expected = screen_snapshot();
        EXPECT_EQ(attr_at(1, 2), 0x00);  // the fill really is coloured
        for (int y = 2; y <= SCREEN_H; y++) {
            // Neighbours are read from a copy: for Alt-Right the loop runs in the direction of the
            // move, and reading from expected itself would smear one Cell across the row.
            Screen old = expected;
            for (int x = c.from; x <= c.to; x++) at(expected, x, y) = at(old, x + c.dir, y);
            at(expected, c.blank, y) = Cell{' ', c.attr};
        }
        // The same setup is replayed with just the one key added, so any difference from the
        // snapshot comes from that key. The status line is compared too.
        edit(setup + c.key);
        EXPECT_TRUE(screen_snapshot() == expected);
        expect_cursor(c.x, 9);
        EXPECT_EQ(con.shape, CursorShape::Underline);
        EXPECT_EQ(con.attr, DRAWING);
    }
}

TEST_F(KeysTest, RowDeleteAndInsertLeaveTheStatusLine)
{
    std::string setup = whole_canvas();
    struct Case {
        // Must end in a key written with exactly five characters, which the loop cuts off.
        std::string keys;
        int y;           // the cursor's row
        bool deleting;
    } cases[] = {{"<A-y>", 2, true}, {to(1, 9) + "<A-y>", 9, true}, {"<PgDn><A-y>", 25, true},
                 {"<A-i>", 2, false}, {to(1, 9) + "<A-i>", 9, false}, {"<PgDn><A-i>", 25, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // "<PgDn><A-y>" becomes "<PgDn>": the snapshot is taken with the cursor already in place,
        // so the status line shows the same position in both runs.
        std::string moved = c.keys.substr(0, c.keys.size() - 5);
        edit(setup + moved);
        Screen old = screen_snapshot(), expected = old;
        // Starting at the cursor's row leaves the rows above it, the status line among them, as
        // they were in the snapshot.
        for (int y = c.y; y <= SCREEN_H; y++)
            for (int x = 1; x <= SCREEN_W; x++) {
                int from = c.deleting ? y + 1 : y - 1;
                bool blank = c.deleting ? y == SCREEN_H : y == c.y;
                // Deleting blanks row 25, inserting blanks the cursor's row. Choosing the blank
                // first also keeps at() from reading row 26 on a delete, or the status line when
                // inserting at row 2.
                at(expected, x, y) = blank ? Cell{' ', DRAWING} : at(old, x, from);
            }
        edit(setup + c.keys);
        EXPECT_TRUE(screen_snapshot() == expected);
        expect_cursor(1, c.y);
    }
}
