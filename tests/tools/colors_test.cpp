// The colour commands through the real main loop: the dialog's answers,
// picking up the colours under the cursor, and recolouring the canvas.
#include <gtest/gtest.h>

#include <string>

#include "../editor/harness.h"

namespace {

// ------------------------------------------------------------ fixture ---

constexpr uint8_t TARGET = 0x1E;   // yellow on blue
constexpr uint8_t BLINKING = 0x9E;  // the same colours, blinking

// A canvas of few attributes, so that many Cells share the target colours,
// some with blink, and blanks among the characters. The four corners have
// the target colours.
void paint_canvas()
{
    constexpr uint8_t attrs[] = {TARGET, BLINKING, 0x1F, 0x0E, 0x00};
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            cell_at(x, y) = Cell{static_cast<uint8_t>((x + y) % 7 ? 'a' + (x * 5 + y) % 26 : ' '), attrs[(x + 2 * y) % 5]};
    for (auto [x, y] : {std::pair{1, 2}, {80, 2}, {1, 25}, {80, 25}}) cell_at(x, y).attr = TARGET;
    cell_at(10, 5).attr = BLINKING;
}

void edit_painted(const std::string &keys) { edit_over(paint_canvas, keys); }

// The colour sample "Color" at column 12 of the status line.
void expect_sample(int fg, int bg)
{
    EXPECT_EQ(row_bytes(1, 12, 16), "Color");
    for (int x = 12; x <= 16; x++) EXPECT_EQ(attr_at(x, 1), bg * 16 + fg) << x;
}

// Each test in a directory of its own, where a drawing the editor keeps
// when the keys run out goes with it.
using ColorTest = EditorTest;

// Drawing colours 13 on 3 before the dialog, so that both a kept colour and
// one set to 0 show.
const std::string START_COLOURS = "<C-Down><C-Down><C-Right><C-Right><C-Right>";

}  // namespace

// ------------------------------------------------------- colour dialog ---

TEST_F(ColorTest, DialogAnswers)
{
    struct Answer {
        const char *fg, *bg;  // keys typed at each question
        int want_fg, want_bg;
    } answers[] = {
        {"12", "", 12, 3},  {"16", "", 13, 3},   {"99", "", 13, 3}, {" 7", "", 7, 3},
        {"7x", "", 7, 3},   {"-1", "", 13, 3},   {"q", "", 0, 3},   {"", "", 13, 3},
        {"  ", "", 0, 3},   {"+", "", 0, 3},     {"", "8", 13, 3}, {"", "9", 13, 3},
        {"", "a", 13, 0},   {"", "6", 13, 6},    {"3", "0", 3, 0},  {"1<BS>5", "<C-x>", 5, 3},
        {"123", "45", 12, 4},
    };
    for (const Answer &a : answers) {
        SCOPED_TRACE(std::string("fg \"") + a.fg + "\" bg \"" + a.bg + "\"");
        edit_painted(START_COLOURS + to(30, 12) + "<A-A>" + a.fg + "<Enter>" + a.bg + "<Enter>");
        EXPECT_EQ(E.fg_color, a.want_fg);
        EXPECT_EQ(E.bg_color, a.want_bg);
        expect_sample(a.want_fg, a.want_bg);
    }
}

// Enter at both questions: every Cell, the status line's included, is as it
// was, and the cursor is back in place with the typing mode's shape.
TEST_F(ColorTest, DialogLeftAtOnceChangesNothing)
{
    for (const char *mode : {"", "<Ins>"}) {
        edit_painted(START_COLOURS + to(30, 12) + mode);
        std::vector<Cell> before = screen_snapshot();
        edit_painted(START_COLOURS + to(30, 12) + mode + "<A-A><Enter><Enter>");
        EXPECT_EQ(screen_snapshot(), before);
        expect_cursor(30, 12);
        EXPECT_EQ(con.shape, *mode ? CursorShape::Underline : CursorShape::Block);
    }
}

// ------------------------------------------------------- colour under ---

TEST_F(ColorTest, ColourUnderABlinkingCellTakesItsColoursWithoutBlink)
{
    edit_painted(to(10, 5) + "<A-U>");
    EXPECT_EQ(E.fg_color, 0xE);
    EXPECT_EQ(E.bg_color, 0x1);
    expect_sample(0xE, 0x1);
    EXPECT_EQ(con.attr, 0x1E);
    // Typing then uses them, blink off.
    edit_painted(to(10, 5) + "<A-U>" + "<Left>Z");
    EXPECT_EQ(cell_at(9, 5), (Cell{'Z', 0x1E}));
}

// ------------------------------------------------------- global colour ---

namespace {

// The canvas after a global colour from `from` to `to`, built from the
// painted one (on a fresh screen: call it before the editor runs).
std::vector<Cell> recoloured(uint8_t from, uint8_t to)
{
    script_reset();
    paint_canvas();
    std::vector<Cell> cells = screen_snapshot();
    for (size_t i = SCREEN_W; i < cells.size(); i++)
        if (cells[i].attr == from) cells[i].attr = to;
    return cells;
}

void expect_canvas(const std::vector<Cell> &expected)
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            ASSERT_EQ(cell_at(x, y), expected[(y - 1) * SCREEN_W + x - 1]) << "at (" << x << "," << y << ")";
}

}  // namespace

// Red on green (4 on 2) over every yellow-on-blue Cell: the whole canvas, the
// corners and blanks included, without a scroll; blinking ones keep theirs.
TEST_F(ColorTest, GlobalColourRecoloursTheWholeCanvasAndKeepsTheColours)
{
    const std::string red_on_green = "<C-Up><C-Up><C-Up><C-Up><C-Up><C-Right><C-Right>";
    std::vector<Cell> expected = recoloured(TARGET, 0x24);
    edit_painted(red_on_green + to(80, 25));
    std::string row1 = row_bytes(1, 9);
    edit_painted(red_on_green + to(80, 25) + "<A-G>");
    expect_canvas(expected);
    EXPECT_EQ(row_bytes(1, 9), row1);
    expect_sample(4, 2);
    EXPECT_EQ(E.fg_color, 4);
    EXPECT_EQ(E.bg_color, 2);
    expect_cursor(80, 25);
    EXPECT_EQ(con.shape, CursorShape::Block);

    // Colour cycling goes on from the kept colours.
    edit_painted(red_on_green + to(80, 25) + "<A-G><C-Up>");
    EXPECT_EQ(E.fg_color, 5);
}

TEST_F(ColorTest, GlobalColourUnderABlinkingCellRecoloursOnlyCellsWithoutBlink)
{
    std::vector<Cell> expected = recoloured(TARGET, 0x0F);
    EXPECT_EQ(expected[4 * SCREEN_W + 9].attr, BLINKING);
    edit_painted(to(10, 5) + "<A-G>");
    expect_canvas(expected);
    expect_sample(15, 0);
}

TEST_F(ColorTest, GlobalColourInTheColoursUnderTheCursorChangesNothing)
{
    edit_painted(to(1, 2) + "<A-U>");
    std::vector<Cell> before = screen_snapshot();
    edit_painted(to(1, 2) + "<A-U><A-G>");
    EXPECT_EQ(screen_snapshot(), before);
}
