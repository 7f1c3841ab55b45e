// picture.h - a drawing as the file formats see it.
//
// Every format reads into and writes from this: rows of 80 Cells, as many
// as the file holds. The editor's canvas is the first 24 of them; vshow and
// the converter take any height.
#pragma once

#include <array>
#include <vector>

#include "screen/console.h"

using PictureRow = std::array<Cell, SCREEN_W>;

// A blank Cell of a picture: a space in light grey on black.
constexpr Cell BLANK_CELL{' ', 0x07};

struct Picture {
    std::vector<PictureRow> rows;  // top row first; any number, none when empty
    bool ice = false;              // attribute bit 7 means a bright background, not blink

    int height() const { return static_cast<int>(rows.size()); }

    // The Cell at column x (1-80) of row y (1-based); rows up to y are added
    // blank as needed.
    Cell &at(int x, int y)
    {
        while (height() < y) rows.push_back(blankrow());
        return rows[y - 1][x - 1];
    }

    static PictureRow blankrow()
    {
        PictureRow r;
        r.fill(BLANK_CELL);
        return r;
    }
};
