// The drawing tools in a real terminal: the help box with its colours, the
// colour dialog, and a block moved and copied, as a user sees them in tmux.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "screen/cp437.h"
#include "tmux.h"
#include "tools/help.h"

namespace {

// ------------------------------------------------------ reading the pane ---

// A Cell as the terminal shows it: glyph and PC colour numbers (-1 for the
// terminal's default).
struct Shown {
    char32_t ch;
    int fg, bg;
};

constexpr int PC_OF_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Follows the 16-colour SGR codes; others (blink, reset of single
// attributes) do not change a colour.
void apply_sgr(const std::vector<int> &params, Shown &pen)
{
    for (int v : params) {
        if (v == 0) pen.fg = pen.bg = -1;
        else if (v >= 30 && v <= 37) pen.fg = PC_OF_ANSI[v - 30];
        else if (v >= 90 && v <= 97) pen.fg = 8 + PC_OF_ANSI[v - 90];
        else if (v >= 40 && v <= 47) pen.bg = PC_OF_ANSI[v - 40];
    }
}

// The pane (capture-pane -e) as rows of Cells.
std::vector<std::vector<Shown>> pane(TmuxSession &t)
{
    std::string s = t.screen(true);
    std::vector<std::vector<Shown>> rows(1);
    Shown pen{U' ', -1, -1};
    for (size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        if (b == '\n') {
            rows.emplace_back();
            i++;
        } else if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
            std::vector<int> params(1, 0);
            for (i += 2; i < s.size() && s[i] != 'm'; i++) {
                if (s[i] == ';') params.push_back(0);
                else params.back() = params.back() * 10 + (s[i] - '0');
            }
            i++;
            apply_sgr(params, pen);
        } else {
            int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = len == 1 ? b : b & (0x7F >> len);
            for (int k = 1; k < len && i + k < s.size(); k++) c = c << 6 | (s[i + k] & 0x3F);
            rows.back().push_back({c, pen.fg, pen.bg});
            i += len;
        }
    }
    return rows;
}

// Cell (x,y), 1-based; a default blank where the captured line ended.
Shown at(const std::vector<std::vector<Shown>> &rows, int x, int y)
{
    if (y > static_cast<int>(rows.size()) || x > static_cast<int>(rows[y - 1].size())) return {U' ', -1, -1};
    return rows[y - 1][x - 1];
}

// Row y of the plain screen.
std::string line(TmuxSession &t, int y)
{
    std::string s = t.screen() + "\n";
    size_t from = 0;
    for (int i = 1; i < y; i++) from = s.find('\n', from) + 1;
    return s.substr(from, s.find('\n', from) - from);
}

// Waits up to three seconds for a condition on the terminal.
bool wait_until(const std::function<bool()> &ok)
{
    for (int ms = 0; ms < 3000; ms += 20) {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Checks that the status line reads text, with every bracket in one colour
// and every other character white, all on black (the terminal does not
// report the colours of trailing blanks).
void expect_prompt(TmuxSession &t, const std::u32string &text, int bracket)
{
    auto rows = pane(t);
    for (size_t i = 0; i < text.size(); i++) {
        Shown c = at(rows, static_cast<int>(i) + 1, 1);
        EXPECT_EQ(c.ch, text[i]) << i;
        if (text[i] == U' ') continue;
        EXPECT_EQ(c.fg, text[i] == U'[' || text[i] == U']' ? bracket : 15) << i;
        EXPECT_EQ(c.bg, 0) << i;
    }
}

// The editor past its title box; 16 colours whatever the caller's terminal.
struct Editor : TmuxSession {
    Editor() : TmuxSession(VSKETCH_BIN, "COLORTERM=")
    {
        EXPECT_TRUE(wait_for("VorelSketch"));
        keys("Enter");
        EXPECT_TRUE(wait_for("Color"));
    }
};

}  // namespace

// ------------------------------------------------------------------ help ---

TEST(Tools, HelpBoxShowsInItsColoursAndGoesAway)
{
    Editor t;
    t.type("Under the box");
    t.keys("Enter");
    t.type("left of it");
    ASSERT_TRUE(t.wait_for("left of it"));
    std::string before = t.screen(true);

    t.keys("M-z");
    ASSERT_TRUE(t.wait_for("Press Any Key to Continue"));
    auto rows = pane(t);
    for (int y = 0; y < HELP_H; y++)
        for (int x = 0; x < HELP_W; x++) {
            const uint8_t *cell = &help_image[(y * HELP_W + x) * 2];
            Shown c = at(rows, 10 + x, 4 + y);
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

TEST(Tools, ColourDialogShowsItsSamplesAndSetsTheColours)
{
    Editor t;
    t.keys("M-a");
    ASSERT_TRUE(t.wait_for("Foreground:"));
    EXPECT_EQ(line(t, 5), std::string(14, ' ') + "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(line(t, 7), std::string(14, ' ') + "0 1 2 3 4 5 6 7");
    auto rows = pane(t);
    Shown zero = at(rows, 15, 5), twelve = at(rows, 41, 5), bg_zero = at(rows, 15, 7), bg_six = at(rows, 27, 7);
    EXPECT_EQ((std::pair{zero.fg, zero.bg}), (std::pair{0, 7}));
    EXPECT_EQ((std::pair{twelve.fg, twelve.bg}), (std::pair{12, 0}));
    EXPECT_EQ((std::pair{bg_zero.fg, bg_zero.bg}), (std::pair{15, 0}));
    EXPECT_EQ((std::pair{bg_six.fg, bg_six.bg}), (std::pair{0, 6}));
    EXPECT_EQ(at(rows, 20, 10).fg, 3);

    t.type("12");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Background:"));
    EXPECT_EQ(line(t, 10).substr(19), "Foreground: 12");
    t.type("4");
    t.keys("Enter");
    ASSERT_TRUE(wait_until([&] { return t.screen().find("Background") == std::string::npos; }));
    t.type("X");
    ASSERT_TRUE(t.wait_for("X"));
    rows = pane(t);
    EXPECT_EQ(at(rows, 12, 1).fg, 12);  // the sample
    EXPECT_EQ(at(rows, 12, 1).bg, 4);
    EXPECT_EQ(at(rows, 1, 2).ch, U'X');
    EXPECT_EQ(at(rows, 1, 2).fg, 12);
    EXPECT_EQ(at(rows, 1, 2).bg, 4);
}

// ----------------------------------------------------------------- blocks ---

TEST(Tools, BlockMoveWithItsPrompts)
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

TEST(Tools, BlockCopyStampsAndEscTakesThemBack)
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
