// present.h - paints the console's Cells onto a terminal.
//
// A pure function of what the terminal shows now and what the Cell array
// holds: it yields the bytes (CSI/SGR sequences and UTF-8) that bring the
// terminal up to date, and remembers what it sent. Only the backend writes
// them, in one write().
//
// The bytes assume a terminal in raw mode (a line feed moves straight down)
// at least 80x25 in size, with the screen at its top-left corner. Where the
// terminal is known to have them, the painter uses its editing operations
// (insert/delete line and character, erase, repeat) when they come cheaper
// than writing the Cells.
#pragma once

#include <array>
#include <string>

#include "screen/console.h"
#include "screen/palette.h"

// What the painter may assume of a terminal beyond cursor moves and SGR.
struct TermCaps {
    SgrMode sgr;                 // 24-bit colour, iCE colours
    bool linux_console = false;  // cursor shapes in the Linux console's own codes
    bool edit = false;           // IL/DL inside a scroll region, ICH/DCH
    bool bce = false;            // erased Cells take the current background
    bool rep = false;            // REP repeats the glyph just written
    bool scroll = false;         // SU/SD scroll the region, the cursor left where it is
    int cols = 0, rows = 0;      // the terminal's size when known, else 0
};

// The capabilities of the terminal named by TERM (nullptr: unset), with
// 24-bit colour when COLORTERM announces it; real_xterm when the terminal
// says it is xterm itself (XTERM_VERSION), not one that borrows its name.
TermCaps term_caps(const char *term, const char *colorterm, bool real_xterm);

// How far the painter knows a Cell of the terminal.
enum class Known : uint8_t {
    Exactly,  // as written
    Blank,    // erased: a blank in the recorded background, in some foreground
    Not,      // erased or moved in by the terminal in colours of its own
};

struct Painter {
    std::array<Cell, SCREEN_W * SCREEN_H> shown;    // what the terminal shows
    std::array<Known, SCREEN_W * SCREEN_H> known;   // ... and how sure that is
    bool valid;          // false: the terminal's content is unknown, paint all
    TermCaps caps;
    int cur_x, cur_y;    // where the terminal's cursor stands, 1-based; 0 unknown
    int attr;            // the terminal's SGR state as an attribute; -1 unknown
    CursorShape shape;   // the cursor shape last sent
    bool shape_known;    // false until a shape has been sent
};

// Starts a painter for a terminal whose content is unknown: the next paint
// clears the terminal and sends every Cell that is not blank.
void painter_reset(Painter &p, const TermCaps &caps);

// Appends to out the bytes that make the terminal show con (Cells, cursor
// position, cursor shape) and updates p to match.
void paint(Painter &p, const Console &c, std::string &out);
