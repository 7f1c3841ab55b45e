// Alt-T in a real terminal: a font chosen from $VSKETCH_FONTS in the picker
// and the bundle's list, letters typed in it, the status line while
// lettering and after.
#include <gtest/gtest.h>

#include <string>

#include "tdfmake.h"
#include "tmux.h"

namespace {

using Lettering = TmuxTest;

TEST_F(Lettering, AFontChosenThroughAltT)
{
    using namespace tdfmake;
    TempDir d;
    d.put("fonts.tdf", file({BLOCKY, COLOURS, OUTLINED}));
    TmuxSession t(VSKETCH_BIN, "COLORTERM= HOME=" + d.path + " VSKETCH_FONTS=" + d.path);
    pass_title(t);
    t.keys("M-t");
    ASSERT_TRUE(t.wait_for("fonts.tdf"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Outlined"));
    t.keys("Down Down Right Enter");
    ASSERT_TRUE(t.wait_for("Lettering: Outlined (outline 1)  Esc ends"));
    t.type("OO");
    ASSERT_TRUE(t.wait_for("╒═╕  ╒═╕"));
    expect_shown(t, 1, 2, "╒═╕  ╒═╕", 0x0F);
    expect_shown(t, 1, 3, "│ │  │ │", 0x0F);
    expect_shown(t, 1, 4, "╘─╛  ╘─╛", 0x0F);
    EXPECT_EQ(t.cursor_x(), 11);
    EXPECT_EQ(t.cursor_y(), 2);
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("Set 1 :"));
    t.type("x");
    ASSERT_TRUE(t.wait_for("╒═╕  ╒═╕  x"));
}

}  // namespace
