// Clicks in the editor's loop and while a block is marked: each case does
// what the keys beside it do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using MouseTest = EditorTest;

const std::string ROWS = "ABCD<Enter>EFGH<Enter><PgUp>";

}  // namespace

TEST_F(MouseTest, AClickPlacesTheCursorOnTheCanvasOnly)
{
    struct Case {
        std::string clicks, keys;
    } cases[] = {
        {"<Click 10,5>x", to(10, 5) + "x"},
        {"<Click 80,25>x", to(80, 25) + "x"},
        {"ab<Click 10,1>c", "abc"},  // the status line
        {"ab<Click 81,5><Click 10,26><Click 200,100>c", "abc"},  // beyond the screen, on a larger terminal
        {ROWS + "<A-b><Click 3,3> d", ROWS + "<A-b><Right><Right><Down> d"},  // the block's corner
        {ROWS + "<A-b><Click 3,1><Click 3,3> d", ROWS + "<A-b><Right><Right><Down> d"},
        {ROWS + "<A-b><Click 4,3><Click 2,2> d", ROWS + "<A-b><Right> d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicks);
        CanvasState by_keys = canvas_after(c.keys);
        EXPECT_TRUE(canvas_after(c.clicks) == by_keys);
        EXPECT_EQ(script_bells(), 0);
    }
}
