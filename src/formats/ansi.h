// ansi.h - ANSI art files (CP437 with escape sequences); their SAUCE
// records are in sauce.h.
//
// What BBS software and other art tools exchange. Written conservatively,
// with only what DOS's ANSI.SYS understood; read tolerantly, whatever other
// programs put in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/picture.h"
#include "formats/sauce.h"

// ------------------------------------------------------------- writing ---

struct AnsiText {
    std::string bytes;  // the file
    int replaced = 0;   // Cells whose glyph was written as a look-alike
};

// The character written for a Cell's glyph: itself, or a look-alike for the
// codes that viewers take as controls.
uint8_t ansi_glyph(uint8_t ch);

// The file for a picture, with a SAUCE record behind it when sauce is given
// (its width, rows and flag are taken from the picture).
AnsiText ansitext(const Picture &pic, const Sauce *sauce);

// ------------------------------------------------------------- reading ---

// Decodes a whole file's bytes, its SAUCE record into pic.sauce and its
// iCE flag into pic.ice; never fails, whatever they are.
Picture readansi(std::string_view bytes);
