/*
 * Tries the tmux driver on a plain shell command.
 */
#include <gtest/gtest.h>

#include "tmux.h"

using Tmux = TmuxTest;

TEST_F(Tmux, ReadsAProgramsScreenAndExitStatus)
{
    TmuxSession t("printf 'hello'; sleep 0.3; exit 3");
    EXPECT_TRUE(t.wait_for("hello"));
    // The wrapping shell's status file supplies the 3.
    EXPECT_EQ(t.wait_exit(), 3);
}
