// The drawing tools in a real terminal: the help box with its colours, the
// colour dialog, and a block moved and copied, as a user sees them in tmux.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "screen/cp437.h"
#include "tmux.h"
#include "commands/help.h"

namespace {

// Row y of the plain screen.
std::string line(TmuxSession &t, int y)
{
    std::string s = t.screen() + "\n";
    size_t from = 0;
    for (int i = 1; i < y; i++) from = s.find('\n', from) + 1;
    return s.substr(from, s.find('\n', from) - from);
}

// Checks that the status line reads text, with every bracket in one colour
// and every other character but the blanks white, all on black.
void expect_prompt(TmuxSession &t, const std::u32string &text, int bracket)
{
    auto rows = t.cells();
    for (size_t i = 0; i < text.size(); i++) {
        Shown c = shown_at(rows, static_cast<int>(i) + 1, 1);
        EXPECT_EQ(c.ch, text[i]) << i;
        if (text[i] == U' ') continue;
        EXPECT_EQ(c.fg, text[i] == U'[' || text[i] == U']' ? bracket : 15) << i;
        EXPECT_EQ(c.bg, 0) << i;
    }
}

// The editor past its title box; 16 colours whatever the caller's terminal.
struct Editor : TmuxSession {
    Editor() : TmuxSession(VSKETCH_BIN, "COLORTERM=") { pass_title(*this); }
};

}  // namespace

// ------------------------------------------------------------------ help ---

using Tools = TmuxTest;

TEST_F(Tools, HelpBoxShowsInItsColoursAndGoesAway)
{
    Editor t;
    t.type("Under the box");
    t.keys("Enter");
    t.type("left of it");
    ASSERT_TRUE(t.wait_for("left of it"));
    std::string before = t.screen(true);

    t.keys("M-z");
    ASSERT_TRUE(t.wait_for("Press Any Key to Continue"));
    auto rows = t.cells();
    for (int y = 0; y < HELP_H; y++)
        for (int x = 0; x < HELP_W; x++) {
            const uint8_t *cell = &help_image[(y * HELP_W + x) * 2];
            Shown c = shown_at(rows, 10 + x, 4 + y);
            ASSERT_EQ(c.ch, cp437_unicode[cell[0]]) << "at (" << x + 1 << "," << y + 1 << ")";
            ASSERT_EQ(c.fg, cell[1] & 15) << "at (" << x + 1 << "," << y + 1 << ")";
            ASSERT_EQ(c.bg, 0) << "at (" << x + 1 << "," << y + 1 << ")";
        }
    EXPECT_EQ(line(t, 3).substr(0, 10), "left of it");  // outside the box, untouched

    t.keys("Right");  // any key closes it, and moves nothing
    ASSERT_TRUE(wait_until([&] { return t.screen(true) == before; })) << t.screen();
    t.keys("M-z");
    ASSERT_TRUE(t.wait_for("Press Any Key"));
    t.keys("Escape");  // taken by the box, not the META browser
    EXPECT_TRUE(wait_until([&] { return t.screen(true) == before; })) << t.screen();
}

// --------------------------------------------------------- colour dialog ---

TEST_F(Tools, ColourDialogShowsItsSamplesAndSetsTheColours)
{
    Editor t;
    t.keys("M-a");
    ASSERT_TRUE(t.wait_for("Foreground:"));
    EXPECT_EQ(line(t, 5), std::string(14, ' ') + "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(line(t, 7), std::string(14, ' ') + "0 1 2 3 4 5 6 7");
    auto rows = t.cells();
    Shown zero = shown_at(rows, 15, 5), twelve = shown_at(rows, 41, 5), bg_zero = shown_at(rows, 15, 7), bg_six = shown_at(rows, 27, 7);
    EXPECT_EQ((std::pair{zero.fg, zero.bg}), (std::pair{0, 7}));
    EXPECT_EQ((std::pair{twelve.fg, twelve.bg}), (std::pair{12, 0}));
    EXPECT_EQ((std::pair{bg_zero.fg, bg_zero.bg}), (std::pair{15, 0}));
    EXPECT_EQ((std::pair{bg_six.fg, bg_six.bg}), (std::pair{0, 6}));
    EXPECT_EQ(shown_at(rows, 20, 10).fg, 3);

    t.type("12");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Background:"));
    EXPECT_EQ(line(t, 10).substr(19), "Foreground: 12");
    t.type("4");
    t.keys("Enter");
    ASSERT_TRUE(wait_until([&] { return t.screen().find("Background") == std::string::npos; }));
    t.type("X");
    ASSERT_TRUE(t.wait_for("X"));
    rows = t.cells();
    EXPECT_EQ(shown_at(rows, 12, 1).fg, 12);  // the sample
    EXPECT_EQ(shown_at(rows, 12, 1).bg, 4);
    EXPECT_EQ(shown_at(rows, 1, 2).ch, U'X');
    EXPECT_EQ(shown_at(rows, 1, 2).fg, 12);
    EXPECT_EQ(shown_at(rows, 1, 2).bg, 4);
}

// ----------------------------------------------------------------- blocks ---

TEST_F(Tools, BlockMoveWithItsPrompts)
{
    Editor t;
    t.type("ABCDEF");
    t.keys("Home M-b");
    ASSERT_TRUE(t.wait_for("MARK:"));
    expect_prompt(t, U"MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts", 9);
    EXPECT_EQ(t.cursor_x(), 1);
    EXPECT_EQ(t.cursor_y(), 2);
    t.keys("Right Right Space");
    ASSERT_TRUE(t.wait_for("BLOCK:"));
    expect_prompt(t, U"BLOCK: [M]ove, [C]opy, [D]elete, [Q]uit. ", 4);
    t.keys("m");
    ASSERT_TRUE(t.wait_for("MOVE BLOCK:"));
    expect_prompt(t, U"MOVE BLOCK: [ENTER], [ESC]. ", 4);
    t.keys("Right Right Right Right Down");
    ASSERT_TRUE(t.wait_for("    ABC"));
    EXPECT_EQ(line(t, 2), "   DEF");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Color"));
    EXPECT_EQ(line(t, 2), "   DEF");
    EXPECT_EQ(line(t, 3), "    ABC");
    EXPECT_EQ(line(t, 1).substr(0, 17), "(1,3)      Color ");  // the status line is back
    EXPECT_EQ(t.cursor_x(), 3);  // on the corner
    EXPECT_EQ(t.cursor_y(), 2);
}

TEST_F(Tools, BlockCopyStampsAndEscTakesThemBack)
{
    Editor t;
    t.type("XY");
    t.keys("Home M-b Right Space c");
    ASSERT_TRUE(t.wait_for("COPY BLOCK:"));
    expect_prompt(t, U"COPY BLOCK: [S]tamp, [ENTER], [ESC]. ", 9);
    t.keys("Down s Down s Down");
    ASSERT_TRUE(t.wait_for("XY\nXY\nXY\nXY"));
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("Color"));
    EXPECT_EQ(line(t, 2), "XY");
    EXPECT_EQ(line(t, 3), "");
    EXPECT_EQ(line(t, 5), "");
}
