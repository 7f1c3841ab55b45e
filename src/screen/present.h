// present.h - paints the console's Cells onto a terminal.
//
// A pure function of what the terminal shows now and what the Cell array
// holds: it yields the bytes (CSI/SGR sequences and UTF-8) that bring the
// terminal up to date, and remembers what it sent. Only the backend writes
// them, in one write().
//
// The bytes assume a terminal in raw mode (a line feed moves straight down)
// at least 80x25 in size, with the screen at its top-left corner.
#pragma once

#include <array>
#include <string>

#include "screen/console.h"

// The ANSI colour order is red-green-blue from bit 0; the PC's is blue
// first. The table is its own inverse: it maps ANSI numbers back as well.
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Painter {
    std::array<Cell, SCREEN_W * SCREEN_H> shown;  // what the terminal shows
    bool valid;          // false: the terminal's content is unknown, paint all
    std::array<bool, SCREEN_H> row_unknown;  // a row scrolled in: paint it whole
    bool truecolor;      // use the exact VGA palette as 24-bit colour
    bool ice;            // painted with bit 7 as a bright background (Console::ice)
    bool linux_console;  // cursor shapes in the Linux console's own codes
    int cur_x, cur_y;    // where the terminal's cursor stands, 1-based; 0 unknown
    int attr;            // the terminal's SGR state as an attribute; -1 unknown
    CursorShape shape;   // the cursor shape last sent
    bool shape_known;    // false until a shape has been sent
};

// Starts a painter for a terminal whose content is unknown: the next paint
// clears the terminal and sends every Cell.
void painter_reset(Painter &p, bool truecolor, bool linux_console = false);

// Appends to out the bytes that make the terminal show con (Cells, cursor
// position, cursor shape) and updates p to match.
void paint(Painter &p, const Console &c, std::string &out);

// The SGR parameters that select attribute a from scratch ("0;5;31;44"), for
// backends that colour text without a painter.
std::string attr_sgr_params(uint8_t a, bool truecolor);
