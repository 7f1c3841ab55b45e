// scrolldemo.h - the tall picture that tools/scrolldemo.cpp shows a view of,
// for the checks to know what the terminal must show.
#pragma once

#include "screen/console.h"

// Rows of 80 Cells, none of them blank (a blank shows only its background in
// a captured pane), each row unlike every other in glyphs and colours.
constexpr int DEMO_ROWS = 300;
constexpr int DEMO_VIEW = SCREEN_H - 1;  // screen rows 2-25

inline Cell demo_cell(int row, int x)
{
    static constexpr char digits[] = "0123456789";
    // The row's number in columns 1-3, then shades and blocks in runs of
    // colours that shift from row to row.
    if (x <= 3) {
        const int div = x == 1 ? 100 : x == 2 ? 10 : 1;
        return Cell{static_cast<uint8_t>(digits[row / div % 10]), 0x0F};
    }
    const int run = (x + row * 7) / 6;
    const uint8_t glyph = static_cast<uint8_t>((row + x) % 5 == 0 ? 'a' + (row + x) % 26 : 0xB0 + run % 3);
    return Cell{glyph, static_cast<uint8_t>((run + row) % 8 << 4 | (1 + (run * 3 + row) % 15))};
}
