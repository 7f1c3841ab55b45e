// vorel.h - the Vorel drawing format and plain-text export.
//
// A drawing file is one text line per canvas row, CR LF after each, 79
// columns; the Vorel form carries colour changes as "{B" and "{F" codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/picture.h"
#include "screen/console.h"

// ------------------------------------------------------------ writing ---

// The glyph a Cell's glyph is written as: a look-alike for the bytes the
// reader acts on (bell, backspace, tab, line end, CR, Ctrl-Z), a blank for
// a NUL, else itself.
uint8_t vorel_glyph(uint8_t ch);

// The file's bytes for the first rows of an image of 80-Cell rows (a
// picture's); the table of formats writes them to files (formats.h). They
// read back as the image but for column 80, bit 7, the glyphs written as
// others and the blanks trimmed at the ends of rows (losses.h).
std::string voreltext(const ScreenImage *canvas, int rows);
std::string asciitext(const ScreenImage *canvas, int rows);

// ------------------------------------------------------------ reading ---

// What the line ends at the very end of the file do: the viewer moves the
// cursor below the drawing; the editor's load holds them back, so that a
// drawing of 24 rows, even one followed by empty lines, does not scroll its
// first row into the status line.
enum class LastLineEnd : uint8_t { Moves, Held };

// Which rows a decoding keeps.
enum class VorelRows : uint8_t {
    // The rows written, blanks (BLANK_CELL) where nothing was: the drawing
    // as the file holds it (the converter, the formats' table).
    AsWritten,
    // The rows of a cleared screen of canvas_rows rows in the start
    // colours, and every row the cursor moves into below them, blank in the
    // colours of that moment, as a scrolling screen brings it in: the
    // editor's view of the last canvas_rows rows is then the screen a load
    // has always left.
    Canvas,
    // None: only the echo hears the steps (vshow streams them).
    None,
};

struct VorelOptions {
    int start_x = 1;                        // the column of the first character (1-80)
    LastLineEnd last = LastLineEnd::Moves;
    uint8_t attr = 0x0F;                    // the colours before any code: white on black
    VorelRows rows = VorelRows::AsWritten;
    int canvas_rows = 0;                    // for VorelRows::Canvas
    // When set, hears every step as the console writer would report it
    // (console.h), in order; a Glyph run never crosses a row's end.
    void (*echo)(Echo e, const uint8_t *run, size_t n, uint8_t attr) = nullptr;
};

struct VorelDecoded {
    Picture pic;
    int x = 1, y = 1;  // the cursor at the end, in the picture's rows (1-based)
    int bells = 0;     // BEL bytes met (the console would have rung them)
    ReadEnd end = ReadEnd::Whole;  // Cut when it went on below the row limit
};

// A Vorel file's bytes decoded without a console: CR bytes dropped, Ctrl-Z
// ends the file, the colour codes, a tab as seven blanks, the line ends
// (one in column 1 is dropped, as the row wrapped already), wrapping after
// column 80. Decoding stops at the first thing to draw below
// MAX_PICTURE_ROWS rows (counted from the first); the rest is left out.
VorelDecoded vorel_decode(std::string_view bytes, const VorelOptions &o = {});

// The same from pieces (vshow streams a drawing of any size so).
VorelDecoded vorel_decode(PieceSource source, const VorelOptions &o = {});
