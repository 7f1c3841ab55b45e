// picture.h - a drawing as the file formats see it.
//
// Every format reads into and writes from this: rows of 80 Cells, as many
// as the file holds, and what the file says about them (the iCE flag, its
// SAUCE record). The editor, vshow and the converter take any height.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "formats/sauce.h"
#include "screen/console.h"

using PictureRow = std::array<Cell, SCREEN_W>;

// A blank Cell of a picture: a space in light grey on black.
constexpr Cell BLANK_CELL{' ', 0x07};

struct Picture {
    std::vector<PictureRow> rows;  // top row first; any number, none when empty
    bool ice = false;              // attribute bit 7 means a bright background, not blink
    std::optional<Sauce> sauce;    // the file's SAUCE record as read, if it had one

    int height() const { return static_cast<int>(rows.size()); }

    // The Cell at column x (1-80) of row y (1-based); rows up to y are added
    // blank as needed.
    Cell &at(int x, int y)
    {
        if (height() < y) rows.resize(y, blankrow());
        return rows[y - 1][x - 1];
    }

    static PictureRow blankrow()
    {
        PictureRow r;
        r.fill(BLANK_CELL);
        return r;
    }
};

static_assert(sizeof(PictureRow) == SCREEN_W * sizeof(Cell), "a picture's rows lie as a ScreenImage's");

// What a PC shows as an empty Cell when the background is black (no blink):
// the blank glyphs in any foreground. Such Cells at the end of a row need
// not be written.
inline bool blank_on_black(Cell c) { return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && (c.attr & 0xF0) == 0; }

// The number of Cells of a row up to its last one that shows anything.
inline int used_width(const PictureRow &row)
{
    int n = SCREEN_W;
    while (n > 0 && blank_on_black(row[n - 1])) n--;
    return n;
}

// ------------------------------------------------------------ between ---

// The picture's Cells as an image of its height (no copy).
inline const ScreenImage *picture_image(const Picture &pic)
{
    return reinterpret_cast<const ScreenImage *>(pic.rows.data());
}

// The first rows of an image (a canvas) as a picture.
Picture image_picture(const ScreenImage *image, int rows);
