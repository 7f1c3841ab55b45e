// The drawing tools through the real editor, headless: what each tool's
// keys and mouse reports leave in the picture, the half-block pixels, the
// shapes' geometry, the fills, undo, the status line and the tool list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../editor/harness.h"
#include "commands/tools.h"
#include "editor/drawing.h"
#include "editor/shapes.h"
#include "editor/undo.h"
#include "screen/cp437.h"
#include "screen/palette.h"

namespace {

using DrawTools = EditorTest;

// Keys that move the cursor by dx columns and dy rows.
std::string step(int dx, int dy)
{
    std::string k;
    for (int i = 0; i < std::abs(dx); i++) k += dx > 0 ? "<Right>" : "<Left>";
    for (int i = 0; i < std::abs(dy); i++) k += dy > 0 ? "<Down>" : "<Up>";
    return k;
}

// The picture's rows from the top, columns 1 to the longest expected row's
// width, as UTF-8.
std::vector<std::string> picture_rows(size_t rows, int width)
{
    std::vector<std::string> out;
    for (int y = 1; y <= static_cast<int>(rows); y++) {
        std::string bytes;
        for (int x = 1; x <= width; x++) bytes += static_cast<char>(cell(x, y).ch);
        out.push_back(cp437_to_utf8(bytes));
    }
    return out;
}

// The most characters a row has (UTF-8 lead bytes).
int width_of(const std::vector<std::string> &rows)
{
    long w = 0;
    for (const std::string &r : rows) w = std::max(w, std::count_if(r.begin(), r.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return static_cast<int>(w);
}

struct Attr {
    int x, y;
    uint8_t attr;
};

struct ToolCase {
    const char *what;
    std::string keys;
    std::vector<std::string> rows;  // the picture from its top-left Cell
    std::vector<Attr> attrs = {};   // and some Cells' colours
};

// White on black is the drawing colours and the blank picture's.
const ToolCase TOOL_CASES[] = {
    {"pen: Space paints the full block", "<A-d>p" + step(2, 1) + " ", {"   ", "  █"}, {{3, 2, 0x0F}}},
    {"pen: in the drawing colours", "<A-d>p<C-Down><C-Right> ", {"█"}, {{1, 1, 0x1E}}},
    {"pen: an F-key gives the glyph, typing nothing", "<A-d>p<A-F6><F2> <Right>abc<F1>", {"▒   "}},
    {"pen: down, every move paints where it arrives", "<A-d>p<Enter><Right><Right><Down><Enter><Right><Down>",
     {"███ ", "  █ ", "    "}},
    {"pen: down, Home and End paint where they land", "<A-d>p<Right><Enter><End><Home>", {"██"}, {{80, 1, 0x0F}}},
    {"colour: the colours change, the glyphs stay", "ab<Home><A-d>c<C-Down><Enter><Right><Right>", {"ab "},
     {{1, 1, 0x0E}, {2, 1, 0x0E}, {3, 1, 0x0E}}},
    {"shade: a step each time", "<A-d>s <Right>  <Right>   <Right>    <Right>      ", {"░▒▓██"}},
    {"shade: the foreground changes, the background stays", "<A-d>s<C-Right>   <C-Down> ", {"█"}, {{1, 1, 0x0E}}},
    {"shade: a glyph that is no shade starts from blank", "x<Left><A-d>s ", {"░"}},
    {"line: across", "<A-d>l " + step(4, 0) + " ", {"█████"}},
    {"line: down", "<A-d>l " + step(0, 2) + " ", {"█", "█", "█"}},
    {"line: diagonal", "<A-d>l " + step(2, 2) + " ", {"█  ", " █ ", "  █"}},
    {"line: back up", step(3, 2) + "<A-d>l " + step(-3, -2) + " ", {"█   ", " ██ ", "   █"}},
    {"rectangle: set 1's corners and sides", "<A-d>r " + step(5, 2) + " ", {"┌────┐", "│    │", "└────┘"}},
    {"rectangle: set 2, drawn from its lower right", "<A-F2>" + step(5, 3) + "<A-d>r " + step(-5, -3) + " ",
     {"╔════╗", "║    ║", "║    ║", "╚════╝"}},
    {"rectangle: set 3", "<A-F3><A-d>r " + step(3, 2) + " ", {"╒══╕", "│  │", "╘══╛"}},
    {"rectangle: set 4", "<A-F4><A-d>r " + step(3, 2) + " ", {"╓──╖", "║  ║", "╙──╜"}},
    {"rectangle: one row is a line across", "<A-d>r " + step(3, 0) + " ", {"────", "    "}},
    {"rectangle: one column a line down", "<A-d>r " + step(0, 2) + " ", {"│ ", "│ ", "│ "}},
    {"rectangle: a set of no lines draws the pen", "<A-F6><A-d>r<F3> " + step(3, 2) + " ", {"▓▓▓▓", "▓  ▓", "▓▓▓▓"}},
    {"box", "<A-d>b " + step(3, 1) + " ", {"████", "████", "    "}},
    {"ellipse", "<A-d>e " + step(6, 3) + " ", {" █████ ", "█     █", "█     █", " █████ "}},
    {"filled ellipse", "<A-d>o " + step(6, 3) + " ", {" █████ ", "███████", "███████", " █████ "}},
    {"Esc drops the shape, then goes back to keys", "<A-d>r " + step(3, 2) + "<Esc> <Esc><Esc>x", {"    ", "    ", "   x"}},
    {"fill: inside a rectangle", "<A-d>r " + step(4, 3) + " <A-d>f" + step(-2, -1) + "<A-F6><F1> ",
     {"┌───┐", "│░░░│", "│░░░│", "└───┘"}},
    {"fill: bounded by another glyph", "aaab<Right>aa<Home><A-d>f ", {"███b aa"}},
    {"fill: bounded by another colour", "aa<C-Up>aa<C-Down><Home><A-d>f ", {"██aa"}},
    {"fill: the same Cell as the pen's fills nothing", "<A-d>p <A-d>f ", {"█ "}},
    {"keys: Backspace and Tab work with any tool", "abcd<A-d>l<BS><BS>", {"ab  "}},
    {"half-block: the upper half", "<A-d>h ", {"▀"}, {{1, 1, 0x0F}}},
    {"half-block: Down goes to the lower half", "<A-d>h<Down> ", {"▄"}, {{1, 1, 0x0F}}},
    {"half-block: both halves", "<A-d>h <Down> ", {"█"}, {{1, 1, 0x0F}}},
    {"half-block: the pen down over two Cells", "<A-d>h<Enter><Down><Down><Down><Up><Enter><Up><Up>",
     {"█", "█", " "}},
    {"half-block: chosen again, the upper half", "<A-d>h<Down><A-d>h ", {"▀"}},
    // Without iCE light red cannot be a background: the white half above it
    // takes the nearest colour that can, light grey.
    {"half-block: F fills pixels", "<A-d>l<A-F6><F5> " + step(3, 0) + " <A-d>h<Down><C-Down><C-Down><C-Down>f",
     {"▄▄▄▄", "████"}, {{1, 1, 0x7C}, {4, 1, 0x7C}, {1, 2, 0x0C}}},
};

}  // namespace

TEST_F(DrawTools, EachToolDrawsWhatItsKeysSay)
{
    for (const ToolCase &c : TOOL_CASES) {
        SCOPED_TRACE(c.what);
        edit(c.keys);
        EXPECT_EQ(picture_rows(c.rows.size(), width_of(c.rows)), c.rows);
        for (const Attr &a : c.attrs) EXPECT_EQ(cell(a.x, a.y).attr, a.attr) << a.x << "," << a.y;
    }
}

// ------------------------------------------------------------- geometry ---

namespace {

// Whether the Cells are one piece, each touching another by a side or a
// corner.
bool connected(const std::vector<Point> &cells)
{
    std::set<std::pair<int, int>> all, seen;
    for (Point p : cells) all.insert({p.x, p.y});
    std::vector<std::pair<int, int>> todo{*all.begin()};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (!seen.insert({x, y}).second) continue;
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                if (all.count({x + dx, y + dy})) todo.push_back({x + dx, y + dy});
    }
    return seen.size() == all.size();
}

// The Cells of the picture's top rows that hold the full block.
std::vector<Point> drawn(int rows)
{
    std::vector<Point> out;
    for (int y = 1; y <= rows; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            if (cell(x, y).ch == 0xDB) out.push_back({x, y});
    return out;
}

}  // namespace

// From the middle of the view to every Cell of a ring around it: the eight
// directions and the slopes between, steep and shallow. Each line is as
// many Cells as its longer side and no gap, from the first point to the
// second.
TEST_F(DrawTools, LinesGoEveryWayWithoutGaps)
{
    constexpr int R = 5;
    const Point mid{40, 12};
    for (int dx = -R; dx <= R; dx++)
        for (int dy = -R; dy <= R; dy++) {
            if (std::max(std::abs(dx), std::abs(dy)) != R) continue;
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
            edit(step(mid.x - 1, mid.y - 1) + "<A-d>l " + step(dx, dy) + " ");
            std::vector<Point> cells = drawn(24);
            EXPECT_EQ(cells.size(), static_cast<size_t>(R + 1));
            EXPECT_TRUE(connected(cells));
            EXPECT_EQ(cell(mid.x, mid.y).ch, 0xDB);
            EXPECT_EQ(cell(mid.x + dx, mid.y + dy).ch, 0xDB);
        }
}

// Ellipses of many sizes, through the keys: the same mirrored both ways,
// one piece, touching all four sides of their rectangle and nothing
// outside it; filled, every row one run.
TEST_F(DrawTools, EllipsesAreSymmetricWithoutGaps)
{
    for (int w : {1, 2, 3, 6, 11, 30, 79})
        for (int h : {1, 2, 3, 4, 9, 20}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            edit("<A-d>e " + step(w - 1, h - 1) + " ");
            std::vector<Point> cells = drawn(24);
            std::set<std::pair<int, int>> all;
            for (Point p : cells) all.insert({p.x, p.y});
            for (Point p : cells) {
                EXPECT_TRUE(all.count({w + 1 - p.x, p.y}) && all.count({p.x, h + 1 - p.y})) << p.x << "," << p.y;
                EXPECT_TRUE(p.x <= w && p.y <= h) << p.x << "," << p.y;
            }
            EXPECT_TRUE(connected(cells));
            for (int y : {1, h}) EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [y](Point p) { return p.y == y; }));
            for (int x : {1, w}) EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [x](Point p) { return p.x == x; }));
            edit("<A-d>o " + step(w - 1, h - 1) + " ");
            for (int y = 1; y <= h; y++) {
                std::string row = row_bytes(y + 1, 1, w + 1);
                size_t first = row.find('\xDB'), last = row.rfind('\xDB');
                ASSERT_NE(first, std::string::npos) << y;
                EXPECT_EQ(row.substr(first, last - first + 1), std::string(last - first + 1, '\xDB')) << y;
            }
        }
}

// ------------------------------------------------------------------ undo ---

namespace {

// A picture 200 rows tall, the cursor on its first row.
const std::string TALL = "<A-h>200<Enter><C-Home>";

struct UndoCase {
    const char *what;
    std::string before, action;
    size_t cells;  // the Cells the step keeps
};

const UndoCase UNDO_CASES[] = {
    {"a stroke of the pen down", "", "<A-d>p<Enter>" + step(5, 0) + step(0, 3) + "<Enter>", 9},
    {"a stroke of the mouse, joined", "", "<A-d>p<Click 5,5><Drag 9,5><Drag 9,8><Release 9,8>", 8},
    {"the eraser's stroke", "<A-d>b " + step(5, 2) + " ", "<A-d>p<RClick 2,3><Drag 5,3><Release 5,3>", 4},
    {"a half-block stroke", "", "<A-d>h<Enter><Down><Down><Down><Right><Enter>", 3},
    {"a shade stroke over Cells already shaded", "<A-d>s" + repeat(" ", 2), "<Enter><Right><Right><Enter>", 3},
    {"a line", "", "<A-d>l " + step(20, 6) + " ", 21},
    {"a rectangle's outline down a tall picture: its Cells, not its rows", TALL,
     "<A-d>r <C-End><End> ", 2 * 80 + 2 * 198},
    {"an ellipse", "", "<A-d>e " + step(10, 4) + " ", 7 + 2 + 2 + 2 + 7},
    // The rows Alt-H adds are light grey blanks, the first 24 white ones.
    {"a fill of the rows added to a tall picture", TALL, "<A-d>f<C-End> ", 176 * 80},
    {"a fill of pixels, black whatever the foreground", TALL, "<A-d>hf", 200 * 80},
};

}  // namespace

// Each stroke, shape and fill is one step, holding as many Cells as it
// changed, and undo brings back the picture as it was before it.
TEST_F(DrawTools, EachStrokeShapeAndFillIsOneStepOfItsCells)
{
    for (const UndoCase &c : UNDO_CASES) {
        SCOPED_TRACE(c.what);
        edit(c.before);
        Picture was = E.pic;
        size_t steps = history_undoable();
        edit(c.before + c.action);
        EXPECT_EQ(history_undoable(), steps + 1);
        EXPECT_EQ(E.history.steps.back().cells.size(), c.cells);
        EXPECT_TRUE(E.pic.rows != was.rows);
        edit(c.before + c.action + "<A-BS>");
        EXPECT_TRUE(E.pic.rows == was.rows);
    }
}

// A key that changes more than the view and colours lifts the pen first:
// the stroke is a step of its own.
TEST_F(DrawTools, ACommandKeyLiftsThePenAndEndsTheStroke)
{
    edit("<A-d>p<Enter><Right><Right><A-y><Right>");
    EXPECT_EQ(history_undoable(), 2u);
    EXPECT_EQ(row_bytes(2, 1, 4), "    ");  // the row deleted under the stroke
    edit("<A-d>p<Enter><Right><Right><A-y><Right><A-BS>");
    EXPECT_EQ(row_bytes(2, 1, 4), "\xDB\xDB\xDB ");
    // Moves, colours and sets keep it down.
    edit("<A-d>p<Enter><Right><C-Down><Right><A-F2><Right><Enter>");
    EXPECT_EQ(history_undoable(), 1u);
    EXPECT_EQ(row_bytes(2, 1, 5), "\xDB\xDB\xDB\xDB ");
    EXPECT_EQ(attr_at(4, 2), 0x0E);
}
