// A drawing's whole life in real terminals: drawn in vsketch, saved with
// Alt-S, shown by vshow, loaded again by "vsketch FILE", and on every
// screen the same Cells.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "tmux.h"

namespace {

// Rows first..last of a from row a_top on, and of b from b_top on, Cell for
// Cell over columns 1-79; behind a row's last character only blanks count
// when blanks_coloured is false (the files do not keep their colours).
void expect_same_rows(const Pane &a, int a_top, const Pane &b, int b_top, int rows, bool blanks_coloured)
{
    for (int r = 0; r < rows; r++) {
        int last = 79;
        while (last > 0 && shown_at(a, last, a_top + r).ch == U' ') last--;
        for (int x = 1; x <= 79; x++) {
            Shown ca = shown_at(a, x, a_top + r), cb = shown_at(b, x, b_top + r);
            EXPECT_EQ(ca.ch, cb.ch) << "row " << r + 1 << " column " << x;
            if (blanks_coloured || x <= last) {
                EXPECT_EQ(ca.attr(), cb.attr()) << "row " << r + 1 << " column " << x;
            }
        }
    }
}

using FilesE2E = TmuxTest;

TEST_F(FilesE2E, SavedShownAndLoadedBack)
{
    TempDir w;
    TmuxSession t("cd " + w.path + " && " VSKETCH_BIN, "COLORTERM=");  // 16 colours whatever the caller's terminal
    pass_title(t);
    // Words in two colours, line characters of set 1, a second row further
    // down on another background; the cursor ends on row 6: five rows.
    t.type("Hello ");
    t.keys("C-Up C-Up");
    t.type("World");
    t.keys("F1 F5 F5 F2 Down Down Home C-Right");
    t.type("  blue {x} 100%");
    t.keys("Down Down");
    ASSERT_TRUE(t.wait_for("(5,"));
    Pane drawn = t.cells();

    t.keys("M-s");
    ASSERT_TRUE(t.wait_for("Save 5 lines?"));
    t.type("y");
    ASSERT_TRUE(t.wait_for("Filename:"));
    t.type("pic.vor");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Which Format"));
    t.type("v");
    ASSERT_TRUE(wait_until([&] { return access((w.path + "/pic.vor").c_str(), F_OK) == 0; }));
    t.keys("M-x");
    ASSERT_TRUE(t.wait_for("Exit VorelSketch?"));
    t.type("y");
    EXPECT_EQ(t.wait_exit(), 0);

    TmuxSession v("cd " + w.path + " && clear && " VSHOW_BIN " pic.vor");
    ASSERT_TRUE(v.wait_for("Hello"));
    expect_same_rows(drawn, 2, v.cells(), 1, 5, false);

    TmuxSession e("cd " + w.path + " && " VSKETCH_BIN " pic.vor", "COLORTERM=");
    pass_title(e);
    ASSERT_TRUE(e.wait_for("Hello"));
    expect_same_rows(drawn, 2, e.cells(), 2, 24, true);
}

TEST_F(FilesE2E, LoadedWithThePickerAndKeptOnHangUp)
{
    TempDir w;
    shell("printf '{B2{FFpicked\\r\\n' > " + w.path + "/b.vor; printf 'other\\r\\n' > " + w.path + "/a.vor");
    TmuxSession t("cd " + w.path + " && " VSKETCH_BIN, "COLORTERM=");  // 16 colours whatever the caller's terminal
    pass_title(t);
    t.keys("M-l");
    ASSERT_TRUE(t.wait_for("Filename:"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("b.vor"));
    t.keys("Down Enter");
    ASSERT_TRUE(t.wait_for("picked"));
    EXPECT_EQ(shown_at(t.cells(), 1, 2).attr(), 0x1E);

    // The terminal goes away: the drawing is kept beside the loaded file.
    t.tmux("kill-session");
    ASSERT_TRUE(wait_until([&] { return access((w.path + "/b.vor.save").c_str(), F_OK) == 0; }));
    EXPECT_TRUE(read_as_vorel(w.path + "/b.vor.save").starts_with("{B2{FFpicked{B1"));
}

// Empty lines behind a drawing of 24 rows (as other editors save it) never
// scroll its first row into the status line: at start-up and with Alt-L.
TEST_F(FilesE2E, EmptyLinesBehindAFullCanvasScrollNothing)
{
    TempDir w;
    std::string file;
    for (int i = 1; i <= 24; i++) file += "row " + std::to_string(i) + "\r\n";
    w.put("tall.vor", file + "\r\n\n\r\n");
    TmuxSession t("cd " + w.path + " && " VSKETCH_BIN " tall.vor", "COLORTERM=");
    pass_title(t);
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "with Alt-L" : "at start-up");
        if (again) {
            t.keys("M-l");
            ASSERT_TRUE(t.wait_for("Filename:"));
            t.type("tall.vor");
            t.keys("Enter");
            ASSERT_TRUE(t.wait_for("(1,1)"));
        }
        ASSERT_TRUE(t.wait_for("row 24"));
        expect_shown(t, 1, 1, "(1,1)");
        expect_shown(t, 1, 2, "row 1 ");
        expect_shown(t, 1, 25, "row 24");
    }
}

// A file size limit: the save fails like any other, with its message; the
// old file stays, no temporary file is left, and the editor goes on.
TEST_F(FilesE2E, AFileSizeLimitIsASaveError)
{
    TempDir w;
    std::string file;
    for (int i = 0; i < 24; i++) file += std::string(79, 'x') + "\r\n";
    w.put("big.vor", file);
    TmuxSession t("cd " + w.path + " && ulimit -f 1 && " VSKETCH_BIN " big.vor", "COLORTERM=");
    pass_title(t);
    ASSERT_TRUE(t.wait_for("xxxx"));
    t.type("new");
    for (int i = 0; i < 23; i++) t.keys("Down");
    t.keys("M-s");
    for (auto [question, answer] : {std::pair{"Save 24 lines?", "y"}, {"Save file as:", "y"}, {"Which Format", "v"}}) {
        ASSERT_TRUE(t.wait_for(question));
        t.type(answer);
    }
    ASSERT_TRUE(t.wait_for("Error Saving File!"));
    EXPECT_EQ(read_file(w.path + "/big.vor"), file);
    EXPECT_EQ(shell("ls -A " + w.path), "big.vor\n");
    t.keys("Enter");
    t.keys("M-x");
    ASSERT_TRUE(t.wait_for("Exit VorelSketch?"));
    t.type("y");
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace

// ANSI art on a real terminal: loaded, shown with blink, then with bright
// backgrounds after Alt-N, and exported again the same.
TEST_F(FilesE2E, AnsiArtLoadedSwitchedAndExported)
{
    TempDir w;
    const std::string art = "\x1b[0m\x1b[5;33;44mice\x1b[0m \x1b[1;31mred\x1b[0m\r\n\x1b[0m";
    w.put("art.ans", art);
    TmuxSession t("cd " + w.path + " && " VSKETCH_BIN " art.ans", "COLORTERM=");
    pass_title(t);
    ASSERT_TRUE(t.wait_for("ice red"));
    Shown before = shown_at(t.cells(), 1, 2);
    EXPECT_TRUE(before.blink);
    EXPECT_EQ(before.bg, 1);
    t.keys("M-n");
    ASSERT_TRUE(wait_until([&] { return shown_at(t.cells(), 1, 2).bg == 9; }));
    EXPECT_FALSE(shown_at(t.cells(), 1, 2).blink);
    expect_shown(t, 5, 2, "red", 0x0C);
    t.keys("M-e");
    ASSERT_TRUE(t.wait_for("Save file as: art.ans ?"));
    t.type("yy");
    ASSERT_TRUE(t.wait_for("Title:"));
    t.keys("Enter Enter Enter M-x");  // keys are taken in turn
    ASSERT_TRUE(t.wait_for("Exit VorelSketch?"));
    t.type("y");
    EXPECT_EQ(t.wait_exit(), 0);
    // The art as it was, and a record with empty texts behind it: only the
    // record can say that bit 7 is a bright background (TFlags bit 0).
    std::string file = read_file(w.path + "/art.ans");
    ASSERT_EQ(file.size(), art.size() + 1 + 128);
    EXPECT_EQ(file.substr(0, art.size() + 8), art + "\x1a" "SAUCE00");
    EXPECT_EQ(file.substr(art.size() + 8, 35), std::string(35, ' ')) << "the title";
    EXPECT_EQ(file[art.size() + 1 + 105] & 1, 1) << "the iCE flag";
}
