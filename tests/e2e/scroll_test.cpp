// The painter's scrolling on a real terminal: tools/scrolldemo.cpp shows a
// view of a tall picture and moves it by keys; after each move the pane
// must show exactly the picture's rows from the view's top on, the status
// line above them unmoved. Run as GNU screen (delete/insert line), as tmux
// (scroll up/down) and as xterm, in a pane of 25 rows (the view reaches the
// terminal's bottom) and of 40 (the painter needs a scroll region).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "scrolldemo.h"
#include "screen/cp437.h"
#include "tmux.h"

namespace {

const std::string SCROLLDEMO = TEST_BIN_DIR "/scrolldemo";

// The first Cell where the pane differs from the view of top (with the
// rows x marked), as text; empty when it shows the view exactly.
std::string first_difference(const Pane &pane, int top, const std::vector<int> &marked)
{
    for (int y = 2; y <= SCREEN_H; y++) {
        const int row = top + y - 2;
        for (int x = 1; x <= SCREEN_W; x++) {
            Cell want = demo_cell(row, x);
            for (int m : marked)
                if (m == row && x == 1) want = Cell{'X', 0x4E};
            const Shown got = shown_at(pane, x, y);
            if (got.ch != cp437_unicode[want.ch] || got.attr() != want.attr)
                return "row " + std::to_string(row) + " column " + std::to_string(x) + " shows '" + got.glyph() + "' in " +
                       std::to_string(got.attr()) + ", not '" + std::string(1, static_cast<char>(want.ch)) + "' in " +
                       std::to_string(want.attr);
        }
    }
    return "";
}

using Scrolling = TmuxTest;

TEST_F(Scrolling, TheTerminalShowsTheViewAfterEveryMove)
{
    struct Step {
        const char *keys;
        int top;     // the view's top row afterwards
        int marked;  // the row an x marked, 0 none
    } steps[] = {
        {"j", 2, 0},      {"jjj", 5, 0}, {"k", 4, 0},   {"d", 7, 0},    {"u", 2, 0},
        {"J", 26, 0},     {"JJ", 74, 0}, {"K", 50, 0},  {"x", 51, 62},  {"xk", 51, 63},
        {"kkkkk", 46, 0}, {"KKK", 1, 0}, {"k", 1, 0},  // the top stops it
    };
    for (const char *term : {"TERM=screen-256color", "TERM=tmux-256color", "TERM=xterm-256color"})
        for (int rows : {25, 40}) {
            SCOPED_TRACE(std::string(term) + ", " + std::to_string(rows) + " rows");
            TmuxSession t(SCROLLDEMO, term);
            if (rows != 25) t.tmux("resize-window", "-x 80 -y " + std::to_string(rows));
            ASSERT_TRUE(t.wait_for("top 1\n"));
            std::vector<int> marked;
            for (const Step &s : steps) {
                SCOPED_TRACE(s.keys);
                if (s.marked) marked.push_back(s.marked);
                t.type(s.keys);
                ASSERT_TRUE(t.wait_for("top " + std::to_string(s.top) + "\n"));
                std::string diff;
                for (int tries = 0; tries < 30; tries++) {  // the last bytes may still be on their way
                    diff = first_difference(t.cells(), s.top, marked);
                    if (diff.empty()) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                EXPECT_EQ(diff, "");
                EXPECT_EQ(shown_at(t.cells(), 1, 1).ch, U't') << "the status line moved";
            }
            t.type("q");
            EXPECT_EQ(t.wait_exit(), 0);
        }
}

}  // namespace
