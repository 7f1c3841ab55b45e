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

using namespace std::string_literals;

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

// ----------------------------------------------------------------- mouse ---

namespace {

// The picture's Cells that are not blank.
std::set<std::pair<int, int>> marked(int rows)
{
    std::set<std::pair<int, int>> out;
    for (int y = 1; y <= rows; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            if (cell(x, y).ch != ' ') out.insert({x, y});
    return out;
}

std::set<std::pair<int, int>> cells_of(const std::vector<Point> &points)
{
    std::set<std::pair<int, int>> out;
    for (Point p : points) out.insert({p.x, p.y});
    return out;
}

}  // namespace

// The reports of a drag are joined by lines: no gaps however far apart they
// come. Screen row 2 is the picture's row 1.
TEST_F(DrawTools, ADragPaintsAlongItsPathWithoutGaps)
{
    edit("<A-d>p<Click 5,5><Drag 20,9><Drag 20,3><Release 30,3>");
    std::vector<Point> path = line_points({5, 4}, {20, 8});
    for (Point p : line_points({20, 8}, {20, 2})) path.push_back(p);
    for (Point p : line_points({20, 2}, {30, 2})) path.push_back(p);
    EXPECT_EQ(marked(24), cells_of(path));
    EXPECT_EQ(history_undoable(), 1u);
    expect_cursor(30, 3);
}

// The right button paints the pen's glyph in the background colour, sets
// the background in both places, steps shades back; shapes and fill take
// no right button.
TEST_F(DrawTools, TheRightButtonErasesAndShadesBack)
{
    const std::string bar = "<A-d>l " + step(5, 0) + " ";
    edit(bar + "<C-Right><A-d>p<RClick 2,2><Drag 3,2><Release 3,2>");
    EXPECT_EQ(row_bytes(2, 1, 4), "\xDB\xDB\xDB\xDB");
    EXPECT_EQ(attr_at(2, 2), 0x11);
    EXPECT_EQ(attr_at(3, 2), 0x11);
    EXPECT_EQ(attr_at(4, 2), 0x0F);
    edit(bar + "<C-Right><A-d>c<RClick 2,2>");
    EXPECT_EQ(attr_at(2, 2), 0x11);
    edit(bar + "<A-d>s<RClick 2,2><RClick 2,2><RClick 2,2><Drag 3,2>");
    EXPECT_EQ(row_bytes(2, 1, 4), "\xDB\xB0\xB2\xDB");
    edit(bar + "<A-d>s<RClick 10,2>");  // a blank stays blank
    EXPECT_EQ(row_bytes(2, 10, 10), " ");
    for (const char *tool : {"l", "r", "b", "e", "o", "f"}) {
        edit(bar + "<A-d>" + tool + "<RClick 2,5><Drag 8,9><Release 8,9>");
        EXPECT_EQ(history_undoable(), 1u) << tool;
    }
}

// While a shape is dragged, the view shows it and the picture does not
// have it; the release draws it. With keys the same after the first Space.
TEST_F(DrawTools, AShapeShowsOnTheViewUntilItIsDrawn)
{
    const std::string frame = "┌──────┐";
    for (const std::string &keys : {"<A-d>r<Click 3,3><Drag 10,6>"s, "<A-d>r" + to(3, 3) + " " + step(7, 3)}) {
        SCOPED_TRACE(keys);
        edit_frozen(keys);
        EXPECT_EQ(row_text(3, 3, 10), frame);
        EXPECT_EQ(row_text(6, 3, 10), "└──────┘");
        EXPECT_EQ(marked(24).size(), 0u);
        EXPECT_EQ(history_undoable(), 0u);
        edit(keys + (keys.find("Click") != std::string::npos ? "<Release 10,6>" : " "));
        EXPECT_EQ(marked(24).size(), 2u * 8 + 2 * 2);
        EXPECT_EQ(row_text(3, 3, 10), frame);
        edit_frozen(keys + "<Esc>");  // dropped
        EXPECT_EQ(row_text(3, 3, 10), "        ");
    }
}

// A drag past the view's top or bottom scrolls it a row, as marking a
// block does, and the stroke goes on without a gap.
TEST_F(DrawTools, DraggingPastTheViewScrollsIt)
{
    const std::string tall = "<A-h>100<Enter><C-End>";
    edit(tall + "<A-d>p<Click 5,4><Drag 5,1><Drag 6,1><Drag 7,1>");
    EXPECT_EQ(E.view_top, 74);
    expect_cursor(7, 2);
    EXPECT_EQ(marked(100), cells_of({{5, 79}, {5, 78}, {5, 77}, {5, 76}, {6, 75}, {7, 74}}));
    edit("<A-d>p<Click 5,20><Drag 5,40>");  // a terminal taller than the screen: rows below it
    EXPECT_EQ(E.view_top, 1);                // the picture is no taller than the view
    // Each report below it scrolls a row, the release too.
    edit(tall + "<C-Home><A-d>l<Click 5,20><Drag 5,30><Drag 5,30><Release 5,30>");
    EXPECT_EQ(E.view_top, 4);
    EXPECT_EQ(marked(100), cells_of(line_points({5, 19}, {5, 27})));
}

// In half-block a report in pixels gives its half; without pixels a press
// is the upper half, and a drag the half it came into moving up or down.
TEST_F(DrawTools, HalfBlockReportsTakeTheirHalf)
{
    edit("<A-d>h<Click 3,3 lower>");
    EXPECT_EQ(row_bytes(3, 3, 3), "\xDC");
    edit("<A-d>h<Click 3,3>");
    EXPECT_EQ(row_bytes(3, 3, 3), "\xDF");
    edit("<A-d>h<Click 3,3 lower><Drag 4,3 upper><Drag 5,3 lower>");
    EXPECT_EQ(row_bytes(3, 3, 5), "\xDC\xDF\xDC");
    // Down from the upper half of row 2: into row 3's lower half, the pixels
    // between joined; then up again into row 2's upper half.
    edit("<A-d>h<Click 3,2><Drag 3,3><Drag 4,2>");
    EXPECT_EQ(row_bytes(2, 3, 4), "\xDB\xDB");
    EXPECT_EQ(row_bytes(3, 3, 4), "\xDB ");
    EXPECT_EQ(T.half, Half::Upper);
}

// ------------------------------------------------------ status and list ---

// K leaves the status line exactly as it was, whatever a tool showed there
// meanwhile; another tool shows its letter, the pen's glyph (the half in
// half-block) and "Down" while the pen is.
TEST_F(DrawTools, TheStatusLineShowsTheToolAndIsAsEverWithK)
{
    struct {
        std::string with, without;
    } const same[] = {
        {"<A-d>p<Esc>abc", "abc"},
        {"<A-d>p<Ins><A-d>k", "<Ins>"},
        {"<Ins><A-d>h<Ins><Ins><Ins><Esc>", "<Ins><Ins><Ins><Ins>"},
        {"<A-d>r<A-n><A-2><A-F3><Esc>", "<A-n><A-2><A-F3>"},
        {"<A-d>b<A-c>y", "<A-c>y"},  // Alt-C: K again
    };
    for (const auto &c : same) {
        SCOPED_TRACE(c.with);
        edit(c.without);
        std::vector<Cell> row(con.cells.begin(), con.cells.begin() + SCREEN_W);
        edit(c.with);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), con.cells.begin()));
        EXPECT_EQ(T.tool, Tool::Keys);
    }
    struct {
        std::string keys, field;
    } const fields[] = {
        {"<A-d>p", "P \xDB      "},
        {"<A-d>p<A-F6><F6>", "P \xDC      "},
        {"<A-d>c<Enter>", "C \xDB Down "},
        {"<A-d>h", "H \xDF      "},
        {"<A-d>h<Down><Enter>", "H \xDC Down "},
        {"<A-d>o", "O \xDB      "},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.keys);
        edit("<C-Down>" + f.keys);
        EXPECT_EQ(row_bytes(1, TOOL_FIELD_LEFT, TOOL_FIELD_LEFT + TOOL_FIELD_W - 1), f.field);
        EXPECT_EQ(attr_at(TOOL_FIELD_LEFT, 1), color::Yellow);
        EXPECT_EQ(attr_at(TOOL_FIELD_LEFT + 2, 1), 0x0E);  // the glyph in the drawing colours
    }
}

// Alt-D lists the tools on the bottom rows; a letter in either case
// chooses, other keys wait, Esc keeps the tool; the screen comes back.
TEST_F(DrawTools, AltDListsTheToolsAndEscKeepsTheOne)
{
    edit_frozen("<A-d>l<A-d>");
    EXPECT_EQ(row_text(24), "Tool: K Keys, P Pen, C Colour, H Half-block, S Shade, L Line, R Rectangle,      ");
    EXPECT_EQ(row_text(25), "B Box, E Ellipse, O Filled ellipse, F Fill. Esc keeps Line:                     ");
    EXPECT_EQ(attr_at(7, 24), color::White);
    EXPECT_EQ(attr_at(9, 24), color::LightCyan);
    for (const char *keys : {"<A-d>l<A-d><Esc>", "<A-d>l<A-d>x<Up><F1><Esc>", "<A-d>L"}) {
        SCOPED_TRACE(keys);
        edit(keys);
        EXPECT_EQ(T.tool, Tool::Line);
        EXPECT_EQ(row_text(24), std::string(80, ' '));
    }
    edit("<A-d>l<A-d>o");
    EXPECT_EQ(T.tool, Tool::FilledEllipse);
}

// ------------------------------------------------------- half-block table ---

namespace {

// A Cell as the two pixels a user sees: 0xDF shows (foreground,
// background), 0xDC (background, foreground), 0xDB (foreground,
// foreground), any other glyph (background, background); the background is
// bits 4-7 with iCE, else 4-6.
std::pair<int, int> seen(Cell c, bool ice)
{
    int fg = c.attr & 15, bg = (c.attr >> 4) & (ice ? 15 : 7);
    switch (c.ch) {
    case 0xDF: return {fg, bg};
    case 0xDC: return {bg, fg};
    case 0xDB: return {fg, fg};
    }
    return {bg, bg};
}

// Keys that take the foreground from one colour to another.
std::string colour_keys(int &fg, int to)
{
    std::string k = repeat("<C-Up>", (to - fg + 16) % 16);
    fg = to;
    return k;
}

// Walks the half-block cursor: its Cell and half row, for the keys.
struct Walker {
    int x = 1, row = 1;  // column, and row in half rows
    std::string to(int nx, int nrow)
    {
        std::string k = "<Home>" + repeat("<Right>", nx - 1) + repeat(nrow > row ? "<Down>" : "<Up>", std::abs(nrow - row));
        x = nx, row = nrow;
        return k;
    }
};

// Every glyph in attribute attr, one to a Cell, 64 to a row.
uint8_t glyph_attr;
void paint_glyphs()
{
    for (int g = 0; g < 256; g++) cell_at(g % 64 + 1, g / 64 + 2) = Cell{static_cast<uint8_t>(g), glyph_attr};
}

}  // namespace

// Every glyph read as two pixels: drawing one half in blue leaves the
// other as the glyph showed it (blue can be a background, so the pair
// always shows).
TEST_F(DrawTools, EveryGlyphReadsAsTwoPixels)
{
    struct {
        uint8_t attr;
        bool ice;
    } const kinds[] = {{0x4E, false}, {0xCE, false}, {0xCE, true}, {0x71, false}};
    for (const auto &k : kinds)
        for (bool lower : {false, true}) {
            SCOPED_TRACE(std::to_string(k.attr) + (k.ice ? " iCE" : "") + (lower ? " lower" : " upper"));
            glyph_attr = k.attr;
            int fg = color::White;
            Walker w;
            std::string keys = std::string(k.ice ? "<A-n>" : "") + "<A-d>h" + colour_keys(fg, color::Blue);
            for (int g = 0; g < 256; g++) keys += w.to(g % 64 + 1, 2 * (g / 64) + 1 + lower) + " ";
            edit_over(paint_glyphs, keys);
            for (int g = 0; g < 256; g++) {
                auto was = seen(Cell{static_cast<uint8_t>(g), k.attr}, k.ice);
                auto now = seen(cell(g % 64 + 1, g / 64 + 1), k.ice);
                EXPECT_EQ(now, lower ? std::make_pair(was.first, 1) : std::make_pair(1, was.second)) << "glyph " << g;
            }
        }
}

namespace {

int distance(int a, int b)
{
    int d = 0;
    for (int shift : {0, 8, 16}) {
        int c = static_cast<int>(vga_rgb[a] >> shift & 0xFF) - static_cast<int>(vga_rgb[b] >> shift & 0xFF);
        d += c * c;
    }
    return d;
}

}  // namespace

// Every pair of the 16 colours drawn into a Cell, one half and then the
// other, with iCE on and off: the half drawn last shows its colour exactly;
// the other keeps its colour whenever a glyph can show the pair, else it
// is the nearest colour that can be shown with it. Nothing ever blinks.
TEST_F(DrawTools, EveryPairOfColoursIsWrittenBackAsTheGlyphThatShowsIt)
{
    for (bool ice : {false, true})
        for (bool lower_last : {false, true}) {
            SCOPED_TRACE(std::string(ice ? "iCE" : "no iCE") + (lower_last ? ", lower last" : ", upper last"));
            int fg = color::White;
            Walker w;
            std::string keys = std::string(ice ? "<A-n>" : "") + "<A-d>h";
            for (int last = 0; last < 16; last++)
                for (int first = 0; first < 16; first++) {
                    int row = 2 * last + 1;
                    keys += w.to(first * 5 + 1, row + !lower_last) + colour_keys(fg, first) + " ";
                    keys += w.to(first * 5 + 1, row + lower_last) + colour_keys(fg, last) + " ";
                }
            edit(keys);
            for (int last = 0; last < 16; last++)
                for (int first = 0; first < 16; first++) {
                    SCOPED_TRACE("first " + std::to_string(first) + ", last " + std::to_string(last));
                    Cell c = cell(first * 5 + 1, last + 1);
                    auto [upper, lower] = seen(c, ice);
                    int exact = lower_last ? lower : upper, other = lower_last ? upper : lower;
                    EXPECT_EQ(exact, last);
                    EXPECT_TRUE(c.ch == 0xDF || c.ch == 0xDC || c.ch == 0xDB || c.ch == ' ') << int(c.ch);
                    if (!ice) {
                        EXPECT_EQ(c.attr & 0x80, 0);
                    }
                    bool showable = ice || first < 8 || last < 8 || first == last;
                    if (showable) {
                        EXPECT_EQ(other, first);
                        continue;
                    }
                    EXPECT_TRUE(other < 8 || other == last) << other;
                    for (int could = 0; could < 8; could++) EXPECT_LE(distance(first, other), distance(first, could)) << could;
                    EXPECT_LE(distance(first, other), distance(first, last));
                }
        }
}
