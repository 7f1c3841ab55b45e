#include <gtest/gtest.h>
#include "script.h"
TEST(Console, Placeholder) { script_reset(); EXPECT_EQ(wherex(), 1); }
