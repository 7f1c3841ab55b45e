// text.h - vconv --font: a text drawn in a TheDraw font and written as any
// format, or the fonts of a font file listed.
#pragma once

#include <optional>
#include <string>

#include "conv/convert.h"

// What a call with --font asks.
struct FontCall {
    std::string file;                 // the .tdf file
    int number = 0;                   // FILE:N, from 1; 0 when not given (the first, or all to list)
    int style = -1;                   // --outline 0-18; -1 not given (style 0)
    int fg = -1, bg = -1;             // --fg 0-15, --bg 0-7; -1 not given (light grey on black)
    std::optional<std::string> text;  // --text, in CP437
    bool list = false;                // --list
};

// Prints a line for each font of the file (or font N) on standard output:
// its number, name, type, spacing and the letters it has. What goes wrong,
// and what a damaged file lost, is added to said; false when the file
// could not be read.
bool list_fonts(const FontCall &call, std::string &said);

// Writes the text drawn in the font to out as c asks: a picture as tall as
// its tallest letter and as wide as the text (80 columns at least). Letters
// the font lacks are said; false when nothing was written.
bool write_text(const FontCall &call, const Conversion &c, const char *out, std::string &said);
