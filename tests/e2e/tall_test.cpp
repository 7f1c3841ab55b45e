// A picture taller than the screen in a real terminal: ANSI art of 120 rows
// opened, scrolled to its end, edited on row 100 and exported; the export
// draws, in the reference renderer, exactly what the original would with
// that one edit. The same in an 80x25 and an 80x24 terminal.
#include <gtest/gtest.h>

#include <string>

#include "programs.h"
#include "tmux.h"

namespace {

constexpr int ROWS = 120, EDITED = 100;

// Row y of the art, in its own colours; row EDITED as the edit leaves it
// when edited: "EDIT" typed over its start in bright white on black.
std::string art_row(int y, bool edited)
{
    std::string text = "row " + std::to_string(y) + " of the tall art, drawn in colour " + std::to_string(y % 7);
    std::string colour = "\x1b[0;" + std::to_string(31 + y % 7) + ";" + std::to_string(40 + y % 3) + "m";
    if (!edited || y != EDITED) return colour + text + "\x1b[0m\r\n";
    return "\x1b[0;1;37;40mEDIT" + colour + text.substr(4) + "\x1b[0m\r\n";
}

std::string art(bool edited)
{
    std::string s;
    for (int y = 1; y <= ROWS; y++) s += art_row(y, edited);
    return s;
}

struct TallE2E : TmuxTest {
    void SetUp() override
    {
        TmuxTest::SetUp();
        if (IsSkipped()) return;
        if (std::string p = missing_program({"ansilove"}); !p.empty()) GTEST_SKIP() << not_installed(p);
    }
};

// The PNG ansilove draws of the file.
std::string rendered(const std::string &dir, const std::string &name)
{
    shell("cd " + dir + " && ansilove -q -o " + name + ".png " + name);
    return read_file(dir + "/" + name + ".png");
}

void edit_and_export(int height)
{
    TempDir w;
    w.put("tall.ans", art(false));
    w.put("want.ans", art(true));
    // The terminal has its size before the editor starts.
    TmuxSession t("cd " + w.path + " && sleep 0.5 && " VSKETCH_BIN " tall.ans", "COLORTERM=");
    t.tmux("resize-window", "-x 80 -y " + std::to_string(height));
    pass_title(t);
    int bottom = height;  // the view's last row on the screen
    ASSERT_TRUE(t.wait_for("row 1 of"));
    expect_shown(t, 1, 2, "row 1 of");
    t.keys("C-End");
    ASSERT_TRUE(t.wait_for("(120,1)"));
    expect_shown(t, 1, bottom, "row 120 of");
    expect_shown(t, 1, 2, "row " + std::to_string(ROWS - height + 2) + " of");
    for (int i = 0; i < ROWS - EDITED; i++) t.keys("Up");
    ASSERT_TRUE(t.wait_for("(100,1)"));
    t.type("EDIT");
    ASSERT_TRUE(t.wait_for("EDIT100 of the tall"));
    t.keys("M-e");
    ASSERT_TRUE(t.wait_for("Save file as:"));
    t.type("y");
    ASSERT_TRUE(t.wait_for("Overwrite?"));
    t.type("y");
    for (const char *field : {"Title:", "Author:", "Group:"}) {
        ASSERT_TRUE(t.wait_for(field));
        t.keys("Enter");
    }
    ASSERT_TRUE(t.wait_for("(100,5)"));
    std::string want = rendered(w.path, "want.ans");
    ASSERT_FALSE(want.empty());
    EXPECT_TRUE(rendered(w.path, "tall.ans") == want) << "the export draws otherwise than the art with row 100 edited";
}

}  // namespace

TEST_F(TallE2E, TallArtEditedFarDownExportsAsDrawn) { edit_and_export(25); }

TEST_F(TallE2E, TheSameInAn80x24Terminal) { edit_and_export(24); }

// A terminal going from 25 rows to 24 and back while the editor runs: the
// view loses and gets back its last row, the cursor stays on its Cell, and
// the Alt-H question moves with the bottom.
TEST_F(TallE2E, AResizeLaysTheScreenOutAgain)
{
    TempDir w;
    w.put("tall.ans", art(false));
    TmuxSession t("cd " + w.path + " && " VSKETCH_BIN " tall.ans", "COLORTERM=");
    pass_title(t);
    t.keys("C-End");
    ASSERT_TRUE(t.wait_for("(120,1)"));
    t.tmux("resize-window", "-x 80 -y 24");
    ASSERT_TRUE(wait_until([&] { return t.screen().starts_with("(120,1)") && t.screen().find("row 97 of") == std::string::npos; }));
    expect_shown(t, 1, 1, "(120,1)");
    expect_shown(t, 1, 2, "row 98 of");
    expect_shown(t, 1, 24, "row 120 of");
    EXPECT_EQ(t.cursor_y(), 24);
    t.keys("M-h");
    ASSERT_TRUE(t.wait_for("Height (24-10000), now 120:"));
    expect_shown(t, 1, 23, "Height (24-10000), now 120:");
    t.keys("Enter");
    t.tmux("resize-window", "-x 80 -y 25");
    ASSERT_TRUE(t.wait_for("row 97 of"));
    expect_shown(t, 1, 2, "row 97 of");
    expect_shown(t, 1, 25, "row 120 of");
}
