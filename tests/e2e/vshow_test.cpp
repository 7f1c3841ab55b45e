// vshow in a real terminal and into pipes: what it prints, where, in which
// colours, and how it leaves the terminal for the shell.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tmux.h"

// ------------------------------------------------------ reading the pane ---
// Shared with files_test.cpp.

namespace vshowpane {

// Each Cell of a pane: its glyph (UTF-8) and its colours as a PC attribute,
// the terminal's default colours counting as light grey on black.
using PaneRows = std::vector<std::vector<std::pair<std::string, int>>>;

// capture-pane -e: SGR sequences between the glyphs, colours in ANSI order.
PaneRows pane_cells(const std::string &capture)
{
    constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    PaneRows rows(1);
    int fg = 7, bg = 0;
    for (size_t i = 0; i < capture.size();) {
        unsigned char b = capture[i];
        if (b == '\n') {
            rows.emplace_back();
            i++;
        } else if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::vector<int> p(1, 0);
            for (i += 2; i < capture.size() && capture[i] != 'm'; i++) {
                if (capture[i] == ';') p.push_back(0);
                else p.back() = p.back() * 10 + (capture[i] - '0');
            }
            i++;
            for (int v : p) {
                if (v == 0 || v == 39) fg = 7;
                if (v == 0 || v == 49) bg = 0;
                if (v >= 30 && v <= 37) fg = pc_of_ansi[v - 30];
                if (v >= 90 && v <= 97) fg = 8 + pc_of_ansi[v - 90];
                if (v >= 40 && v <= 47) bg = pc_of_ansi[v - 40];
            }
        } else {
            size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            rows.back().push_back({capture.substr(i, len), bg << 4 | fg});
            i += len;
        }
    }
    return rows;
}

// The pane with colours, trailing blanks kept.
PaneRows pane_of(TmuxSession &t) { return pane_cells(shell("tmux -L " + t.name + " capture-pane -p -e -N -t " + t.name)); }

// The Cell at (x, y), 1-based; a blank when the line ended before it.
std::pair<std::string, int> pane_at(const PaneRows &rows, int x, int y)
{
    bool there = y <= static_cast<int>(rows.size()) && x <= static_cast<int>(rows[y - 1].size());
    return there ? rows[y - 1][x - 1] : std::pair<std::string, int>{" ", 0x07};
}

}  // namespace vshowpane

using namespace vshowpane;

namespace {

// A directory of drawings for one test.
struct Drawings {
    std::string dir;
    Drawings()
    {
        char tmpl[] = "/tmp/vshow-e2e-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Drawings() { shell("rm -rf '" + dir + "'"); }
    std::string put(const std::string &name, const std::string &bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    }
};

const std::string VSHOW = VSHOW_BIN;

// tmux may lose what a program wrote when the pane's terminal closes before
// tmux has read it; vshow writes and ends at once, so the pane's shell stays
// a moment after it (keeping its exit status).
std::string held(const std::string &cmd) { return "sleep 0.2; " + cmd + "; s=$?; sleep 1; exit $s"; }
const std::string EXAMPLE = "{B2{FFHi{FD!{B1{F8\r\n      \r\n";

// ------------------------------------------------------------ messages ---

TEST(VshowE2E, WithoutANameSaysSoOnStandardOutput)
{
    EXPECT_EQ(shell(VSHOW + "; echo \" $?\""), "Must specify a filename!\r\n 1\n");
    TmuxSession t(held(VSHOW));
    EXPECT_TRUE(t.wait_for("Must specify a filename!"));
    EXPECT_EQ(t.wait_exit(), 1);
}

TEST(VshowE2E, AFileThatCannotBeOpened)
{
    Drawings d;
    for (const std::string &name : {d.dir + "/none.vor", d.dir}) {
        TmuxSession t(held(VSHOW + " '" + name + "'"));
        EXPECT_TRUE(t.wait_for("File does not Exist!"));
        EXPECT_EQ(t.cursor_x(), 21);  // behind the "!", no line end
        EXPECT_EQ(t.cursor_y(), 1);
        EXPECT_EQ(t.wait_exit(), 1);
    }
}

TEST(VshowE2E, TwoNamesAndAnEmptyFile)
{
    Drawings d;
    std::string one = d.put("one.vor", "first\r\n"), two = d.put("two.vor", "second\r\n"), empty = d.put("e.vor", "");
    TmuxSession t(held(VSHOW + " " + one + " " + two));
    EXPECT_TRUE(t.wait_for("first"));
    EXPECT_EQ(t.wait_exit(), 1);
    EXPECT_EQ(t.screen().find("second"), std::string::npos);
    EXPECT_EQ(shell(VSHOW + " " + empty + "; echo \" $?\""), " 1\n");
}

// ----------------------------------------------------- the drawing shown ---

// The worked example, byte for byte, as a pipe or a file receives it.
TEST(VshowE2E, TheStreamIntoAPipeOrAFile)
{
    Drawings d;
    std::string f = d.put("ex.vor", EXAMPLE);
    const std::string stream = "\x1b[0;93;44mHi\x1b[0;91;44m!\r\n\x1b[0;37;40m      \r\n\x1b[0m";
    EXPECT_EQ(shell(VSHOW + " " + f + " | cat"), stream);
    shell(VSHOW + " " + f + " > " + d.dir + "/ex.ans");
    std::ifstream in(d.dir + "/ex.ans", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stream);
}

TEST(VshowE2E, ColoursOnTheTerminalAndResetForTheShell)
{
    Drawings d;
    std::string f = d.put("ex.vor", EXAMPLE + "{B5{FEend");
    TmuxSession t(held(VSHOW + " " + f + "; printf '<prompt>'"));
    ASSERT_TRUE(t.wait_for("<prompt>"));
    auto pane = pane_of(t);
    EXPECT_EQ(pane_at(pane, 1, 1).first, "H");
    EXPECT_EQ(pane_at(pane, 1, 1).second, 0x1E);
    EXPECT_EQ(pane_at(pane, 3, 1).second, 0x1C);
    EXPECT_EQ(pane_at(pane, 1, 3).second, 0x4D);
    EXPECT_EQ(pane_at(pane, 4, 3).first, "<");
    EXPECT_EQ(pane_at(pane, 4, 3).second, 0x07);  // the shell's own colours
}

TEST(VshowE2E, StartsWhereTheCursorStands)
{
    Drawings d;
    std::string f = d.put("two.vor", "{FEfirst\r\nsecond\r\n");
    TmuxSession t(held("printf 'abc'; " + VSHOW + " " + f + "; printf '<end>'"));
    ASSERT_TRUE(t.wait_for("<end>"));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, s.find('\n')), "abcfirst");
    EXPECT_NE(s.find("\nsecond\n<end>"), std::string::npos);
}

// A wider terminal still gets the drawing's 80 columns per row.
TEST(VshowE2E, WrapsAfterColumn80OnAWiderTerminal)
{
    Drawings d;
    std::string f = d.put("wide.vor", std::string(85, 'x') + "\r\nnext\r\n");
    TmuxSession t("sleep 0.5; " + VSHOW + " " + f + "; printf '<end>'; sleep 1");
    shell("tmux -L " + t.name + " resize-window -t " + t.name + " -x 100 -y 25");
    ASSERT_TRUE(t.wait_for("<end>", 5000));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, s.find('\n')), std::string(80, 'x'));
    EXPECT_NE(s.find("\nxxxxx\nnext\n<end>"), std::string::npos) << s;
}

// 24 lines from the top row fill rows 1-24 and leave the cursor on row 25.
TEST(VshowE2E, TwentyFourLinesFromTheTop)
{
    Drawings d;
    std::string lines;
    for (int i = 1; i <= 24; i++) lines += "line " + std::to_string(i) + "\r\n";
    std::string f = d.put("24.vor", lines);
    TmuxSession t(held("clear; " + VSHOW + " " + f + "; sleep 5"));
    ASSERT_TRUE(t.wait_for("line 24"));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, 7), "line 1\n");
    EXPECT_EQ(t.cursor_y(), 25);
    EXPECT_EQ(t.cursor_x(), 1);
}

}  // namespace
