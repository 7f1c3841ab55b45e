// A drawing's whole life in real terminals: drawn in vsketch, saved with
// Alt-S, shown by vshow, loaded again by "vsketch FILE", and on every
// screen the same Cells.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tmux.h"

// From vshow_test.cpp: a pane's Cells as (glyph, PC attribute) pairs.
namespace vshowpane {
using PaneRows = std::vector<std::vector<std::pair<std::string, int>>>;
PaneRows pane_of(TmuxSession &t);
std::pair<std::string, int> pane_at(const PaneRows &rows, int x, int y);
}  // namespace vshowpane
using namespace vshowpane;

namespace {

struct WorkDir {
    std::string dir;
    WorkDir()
    {
        char tmpl[] = "/tmp/vsketch-files-e2e-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~WorkDir() { shell("rm -rf '" + dir + "'"); }
};

// A command line run in dir (the session puts its environment before the
// first word, which must be a program).
std::string in_dir(const std::string &dir, const std::string &cmd) { return "sh -c 'cd " + dir + " && " + cmd + "'"; }

// Past vsketch's title box.
void start_editor(TmuxSession &t)
{
    ASSERT_TRUE(t.wait_for("VorelSketch v1.02ß"));
    t.keys("Space");
    ASSERT_TRUE(t.wait_for("Set 1 : 1=┌"));
}

bool wait_file(const std::string &path)
{
    for (int i = 0; i < 150; i++) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Rows first..last of a from row a_top on, and of b from b_top on, Cell for
// Cell over columns 1-79; behind a row's last character only blanks count
// when blanks_coloured is false (the files do not keep their colours).
void expect_same_rows(const PaneRows &a, int a_top, const PaneRows &b, int b_top, int rows, bool blanks_coloured)
{
    for (int r = 0; r < rows; r++) {
        int last = 79;
        while (last > 0 && pane_at(a, last, a_top + r).first == " ") last--;
        for (int x = 1; x <= 79; x++) {
            auto ca = pane_at(a, x, a_top + r), cb = pane_at(b, x, b_top + r);
            EXPECT_EQ(ca.first, cb.first) << "row " << r + 1 << " column " << x;
            if (blanks_coloured || x <= last) {
                EXPECT_EQ(ca.second, cb.second) << "row " << r + 1 << " column " << x;
            }
        }
    }
}

TEST(FilesE2E, SavedShownAndLoadedBack)
{
    WorkDir w;
    TmuxSession t(in_dir(w.dir, VSKETCH_BIN), "COLORTERM=");  // 16 colours, which the pane reader knows
    start_editor(t);
    // Words in two colours, line characters of set 1, a second row further
    // down on another background; the cursor ends on row 6: five rows.
    t.type("Hello ");
    t.keys("C-Up C-Up");
    t.type("World");
    t.keys("F1 F5 F5 F2 Down Down Home C-Right");
    t.type("  blue {x} 100%");
    t.keys("Down Down");
    ASSERT_TRUE(t.wait_for("(5,"));
    PaneRows drawn = pane_of(t);

    t.keys("M-s");
    ASSERT_TRUE(t.wait_for("Save 5 lines?"));
    t.type("y");
    ASSERT_TRUE(t.wait_for("Filename:"));
    t.type("pic.vor");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Which Format"));
    t.type("v");
    ASSERT_TRUE(wait_file(w.dir + "/pic.vor"));
    t.keys("M-x");
    ASSERT_TRUE(t.wait_for("Exit VorelSketch?"));
    t.type("y");
    EXPECT_EQ(t.wait_exit(), 0);

    TmuxSession v(in_dir(w.dir, "sleep 0.2; clear; " VSHOW_BIN " pic.vor; sleep 1"));
    ASSERT_TRUE(v.wait_for("Hello"));
    expect_same_rows(drawn, 2, pane_of(v), 1, 5, false);

    TmuxSession e(in_dir(w.dir, VSKETCH_BIN " pic.vor"), "COLORTERM=");
    start_editor(e);
    ASSERT_TRUE(e.wait_for("Hello"));
    expect_same_rows(drawn, 2, pane_of(e), 2, 24, true);
}

TEST(FilesE2E, LoadedWithThePickerAndKeptOnHangUp)
{
    WorkDir w;
    shell("printf '{B2{FFpicked\\r\\n' > " + w.dir + "/b.vor; printf 'other\\r\\n' > " + w.dir + "/a.vor");
    TmuxSession t(in_dir(w.dir, VSKETCH_BIN), "COLORTERM=");  // 16 colours, which the pane reader knows
    start_editor(t);
    t.keys("M-l");
    ASSERT_TRUE(t.wait_for("Filename:"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("b.vor"));
    t.keys("Down Enter");
    ASSERT_TRUE(t.wait_for("picked"));
    EXPECT_EQ(pane_at(pane_of(t), 1, 2).second, 0x1E);

    // The terminal goes away: the drawing is kept beside the loaded file.
    shell("tmux -L " + t.name + " kill-session -t " + t.name);
    ASSERT_TRUE(wait_file(w.dir + "/b.vor.save"));
    EXPECT_EQ(shell("head -c 15 " + w.dir + "/b.vor.save"), "{B2{FFpicked{B1");
}

}  // namespace
