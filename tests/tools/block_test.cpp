// Block editing through the real main loop: Alt-B, marking, then move, copy
// with stamps, delete or quit, each canvas compared Cell for Cell with what
// the same work done by hand gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../editor/harness.h"

namespace {

// ------------------------------------------------------------ fixture ---

// Every canvas Cell gets its own character and attribute, blink included,
// so that a Cell in the wrong place or with the wrong colours shows.
void paint_canvas()
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            cell_at(x, y) = Cell{static_cast<uint8_t>('!' + (x * 3 + y * 7) % 90), static_cast<uint8_t>(x * 11 + y * 5)};
}

void edit_painted(const std::string &keys) { edit_over(paint_canvas, keys); }

// The canvas as a plain grid for the expected side.
struct Canvas {
    std::vector<Cell> cells = screen_snapshot();
    Cell &at(int x, int y) { return cells[(y - 1) * SCREEN_W + (x - 1)]; }
    // Blanks as the block delete does: white on black whatever is current.
    void blank(int l, int t, int r, int b)
    {
        for (int y = t; y <= b; y++)
            for (int x = l; x <= r; x++) at(x, y) = Cell{' ', 0x0F};
    }
    // Puts the Cells of src's rectangle (l,t)-(r,b) at (dl,dt).
    void put(const Canvas &src, int l, int t, int r, int b, int dl, int dt)
    {
        Canvas from = src;
        for (int y = t; y <= b; y++)
            for (int x = l; x <= r; x++) at(dl + x - l, dt + y - t) = from.at(x, y);
    }
};

// The canvas the editor starts on, before any key.
Canvas start_canvas()
{
    script_reset();
    paint_canvas();
    return {};
}

void expect_canvas(Canvas expected)
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            ASSERT_EQ(cell_at(x, y), expected.at(x, y)) << "at (" << x << "," << y << ")";
}

// Each test in a directory of its own, where a drawing the editor keeps
// when the keys run out goes with it.
using BlockTest = EditorTest;

}  // namespace

// ------------------------------------------------------------- cases ---

struct BlockCase {
    const char *name;
    std::string keys;                      // from the loop's start
    std::function<void(Canvas &)> expect;  // applied to the start canvas
    int cx, cy;                            // where the cursor ends
};

TEST_F(BlockTest, MarkMoveCopyStampDeleteQuitAndEsc)
{
    const Canvas s = start_canvas();
    const BlockCase cases[] = {
        {"one cell deleted", to(5, 5) + "<A-B><Space>d", [](Canvas &c) { c.blank(5, 5, 5, 5); }, 5, 5},
        {"Esc while marking", to(10, 10) + "<A-B><Right><Right><Down><Esc>", [](Canvas &) {}, 12, 11},
        // Letters that share a code with an arrow's scan code are not arrows,
        // and arrows are not the letters of their scan codes.
        {"quit", to(10, 10) + "<A-B><Right><Down>HPKM<Space><Right><Left>q", [](Canvas &) {}, 11, 11},
        {"move two right",
         to(10, 5) + "<A-B>" + repeat("<Right>", 4) + "<Down><Down><Space>m<Right><Right><Enter>",
         [&s](Canvas &c) { c.blank(10, 5, 14, 7); c.put(s, 10, 5, 14, 7, 12, 5); }, 14, 7},
        {"move left and up", to(10, 5) + "<A-B><Right><Right><Down><Space>m<Left><Left><Left><Up><Enter>",
         [&s](Canvas &c) { c.blank(10, 5, 12, 6); c.put(s, 10, 5, 12, 6, 7, 4); }, 12, 6},
        {"move then Esc", to(10, 5) + "<A-B><Right><Down><Space>m<Right><Down><Left><Left><Esc>", [](Canvas &) {}, 11, 6},
        {"move to the bottom-left corner", to(20, 5) + "<A-B>" + repeat("<Right>", 9) + "<Down><Down><Space>m<PgDn><Home><Enter>",
         [&s](Canvas &c) { c.blank(20, 5, 29, 7); c.put(s, 20, 5, 29, 7, 1, 23); }, 29, 7},
        {"move to the top-right corner", to(20, 5) + "<A-B><Right><Down><Space>m<PgUp><End><Up><Right><Enter>",
         [&s](Canvas &c) { c.blank(20, 5, 21, 6); c.put(s, 20, 5, 21, 6, 79, 2); }, 21, 6},
        {"whole canvas does not move", "<A-B><End><PgDn><Space>m<Right><Down><Left><Up><Home><PgUp><Enter>", [](Canvas &) {}, 80, 25},
        {"whole canvas deleted", "<A-B><End><PgDn><Space>d", [](Canvas &c) { c.blank(1, 2, 80, 25); }, 80, 25},
        {"copy with two stamps",
         to(3, 3) + "<A-B>" + repeat("<Right>", 3) + "<Down><Space>c" + repeat("<Right>", 10) + "s" +
             repeat("<Down>", 5) + "s" + repeat("<Right>", 20) + "<Enter>",
         [&s](Canvas &c) {
             c.put(s, 3, 3, 6, 4, 13, 3);
             c.put(s, 3, 3, 6, 4, 13, 8);
             c.put(s, 3, 3, 6, 4, 33, 8);
         },
         6, 4},
        {"copy, stamp, Esc", to(3, 3) + "<A-B><Right><Down><Space>c<Right><Right><Right>S<Down><Down><Esc>", [](Canvas &) {}, 4, 4},
        {"copy over itself", to(3, 3) + "<A-B><Right><Space>C<Right><Enter>",
         [&s](Canvas &c) { c.put(s, 3, 3, 4, 3, 4, 3); }, 4, 3},
        // Marked towards the top-left: the same rectangle, the cursor on the
        // corner where Space was pressed.
        {"marked right-to-left, bottom-to-top",
         to(20, 10) + "<A-B>" + repeat("<Left>", 5) + repeat("<Up>", 3) + "<Space>M<Right><Enter>",
         [&s](Canvas &c) { c.blank(15, 7, 20, 10); c.put(s, 15, 7, 20, 10, 16, 7); }, 15, 7},
        {"marked bottom-left to top-right", to(5, 20) + "<A-B><Right><Right><PgUp><Space>D",
         [](Canvas &c) { c.blank(5, 2, 7, 20); }, 7, 2},
        // Ctrl-Up changes the drawing colours; the blanks stay white on black.
        {"delete ignores the colours", to(2, 2) + "<C-Up><C-Right><A-B><Down><Space>d", [](Canvas &c) { c.blank(2, 2, 2, 3); }, 2, 3},
    };
    for (const BlockCase &t : cases) {
        SCOPED_TRACE(t.name);
        Canvas expected = s;
        t.expect(expected);
        edit_painted(t.keys);
        expect_canvas(expected);
        expect_cursor(t.cx, t.cy);
    }
}

// After the command row 1 is what it was, but for the position field that
// the loop rewrites; the cursor shows the typing mode again.
TEST_F(BlockTest, StatusLineAndCursorComeBack)
{
    for (const char *mode : {"", "<Ins>"}) {
        for (const char *tail : {"<Space>q", "<Space>m<Right><Enter>", "<Space>c<Down>s<Esc>", "<Space>d", "<Esc>"}) {
            SCOPED_TRACE(std::string(mode) + tail);
            edit_painted(to(9, 9) + mode + "<Left>");
            std::string row = row_bytes(1, 9);
            std::vector<uint8_t> attrs;
            for (int x = 9; x <= SCREEN_W; x++) attrs.push_back(attr_at(x, 1));
            edit_painted(to(9, 9) + mode + "<Left><A-B><Right>" + tail);
            EXPECT_EQ(row_bytes(1, 9), row);
            for (int x = 9; x <= SCREEN_W; x++) EXPECT_EQ(attr_at(x, 1), attrs[x - 9]) << x;
            EXPECT_EQ(con.shape, *mode ? CursorShape::Underline : CursorShape::Block);
        }
    }
}

// The prompts on row 1: white words, keys in brackets of the phase's colour.
TEST_F(BlockTest, MarkingAndChoosingTexts)
{
    struct Text {
        const char *keys;
        std::string text;
        uint8_t bracket;
    } texts[] = {
        {"<A-B>", "MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts", 0x09},
        {"<A-B><Space>", "BLOCK: [M]ove, [C]opy, [D]elete, [Q]uit. ", 0x04},
    };
    for (const Text &t : texts) {
        SCOPED_TRACE(t.keys);
        edit_painted(to(30, 12) + t.keys);  // the keys run out inside the command
        EXPECT_EQ(row_bytes(1, 1, static_cast<int>(t.text.size())), t.text);
        EXPECT_EQ(row_bytes(1, static_cast<int>(t.text.size()) + 1), std::string(SCREEN_W - t.text.size(), ' '));
        for (size_t i = 0; i < t.text.size(); i++)
            EXPECT_EQ(attr_at(static_cast<int>(i) + 1, 1), t.text[i] == '[' || t.text[i] == ']' ? t.bracket : 0x0F) << i;
    }
}

// With the keyboard gone half-way through a move or a copy, the drawing the
// editor keeps is the one from before the command, not a block in flight.
TEST_F(BlockTest, KeyboardLostMidMoveOrCopyLeavesTheCanvasAsBefore)
{
    const Canvas s = start_canvas();
    for (const char *tail : {"m<Right><Right><Down>", "c<Right><Right>s<Down>"}) {
        SCOPED_TRACE(tail);
        edit_painted(to(10, 5) + "<A-B><Right><Down><Space>" + tail);
        expect_canvas(s);
    }
}
