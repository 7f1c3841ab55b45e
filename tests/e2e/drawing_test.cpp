// The drawing tools in a real terminal: tmux hands vsketch the SGR mouse
// reports a terminal sends for presses, drags and releases, and the pane
// shows what a user would see.
#include <gtest/gtest.h>

#include <string>

#include "tmux.h"

namespace {

// The editor past its title box; 16 colours whatever the caller's terminal.
struct Editor : TmuxSession {
    Editor() : TmuxSession(VSKETCH_BIN, "COLORTERM=") { pass_title(*this); }

    // Alt-D and the tool's letter; the status line then names the tool.
    void tool(const std::string &letter, const std::string &field)
    {
        keys("M-d");
        ASSERT_TRUE(wait_for("Tool: K Keys"));
        type(letter);
        ASSERT_TRUE(wait_for("Color " + field));
    }
};

// An SGR mouse report: button b at column x, row y, pressed or moved (M)
// or let go (m).
std::string report(int b, int x, int y, char final = 'M')
{
    return "\x1b[<" + std::to_string(b) + ";" + std::to_string(x) + ";" + std::to_string(y) + final;
}

constexpr int LEFT = 0, RIGHT = 2, DRAG = 32;

}  // namespace

using DrawingE2E = TmuxTest;

// A drag of the pen paints along its path, reports far apart joined, and
// the right button erases with the background colour.
TEST_F(DrawingE2E, APenDragPaintsAndTheRightButtonErases)
{
    Editor t;
    t.tool("p", "P █");
    t.type(report(LEFT, 5, 5) + report(LEFT + DRAG, 12, 5) + report(LEFT + DRAG, 12, 9) + report(LEFT, 12, 9, 'm'));
    ASSERT_TRUE(t.wait_for("(8,12) "));
    expect_shown(t, 5, 5, "████████", 0x0F);
    for (int y = 6; y <= 9; y++) expect_shown(t, 12, y, "█", 0x0F);
    expect_shown(t, 11, 6, " ");

    t.type(report(RIGHT, 6, 5) + report(RIGHT + DRAG, 9, 5) + report(RIGHT, 9, 5, 'm'));
    ASSERT_TRUE(t.wait_for("(4,9) "));
    expect_shown(t, 5, 5, "█", 0x0F);
    expect_shown(t, 6, 5, "████", 0x00);
    expect_shown(t, 10, 5, "███", 0x0F);
}

// A rectangle dragged shows on the screen as it goes; Esc drops it, a
// release draws it, and one undo takes it away.
TEST_F(DrawingE2E, ARectangleByDragShowsWhileDraggedAndIsOneStep)
{
    Editor t;
    t.tool("r", "R █");
    const std::string top = "┌──────────┐";
    t.type(report(LEFT, 20, 10) + report(LEFT + DRAG, 31, 14));
    ASSERT_TRUE(t.wait_for(top));
    expect_shown(t, 20, 10, top, 0x0F);
    expect_shown(t, 20, 12, "│          │", 0x0F);
    expect_shown(t, 20, 14, "└──────────┘", 0x0F);
    t.keys("Escape");
    ASSERT_TRUE(wait_until([&] { return t.screen().find(top) == std::string::npos; }));

    t.type(report(LEFT, 20, 10) + report(LEFT + DRAG, 25, 12) + report(LEFT + DRAG, 31, 14) + report(LEFT, 31, 14, 'm'));
    ASSERT_TRUE(t.wait_for(top));
    t.keys("Right");  // a key after the release: the rectangle stays
    ASSERT_TRUE(t.wait_for("(13,32) "));
    expect_shown(t, 20, 14, "└──────────┘", 0x0F);
    t.keys("M-BSpace");
    ASSERT_TRUE(wait_until([&] { return t.screen().find(top) == std::string::npos; }));
    expect_shown(t, 20, 14, "            ");
}
