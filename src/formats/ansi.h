// ansi.h - ANSI art files (CP437 with escape sequences) and their SAUCE.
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

// ---------------------------------------------------------------- SAUCE ---

constexpr size_t SAUCE_BYTES = 128;
constexpr size_t SAUCE_TITLE = 35, SAUCE_AUTHOR = 20, SAUCE_GROUP = 20;

// The record's fields that this program writes or reads. Texts are CP437,
// without the padding.
struct Sauce {
    std::string title, author, group;
    std::string date;  // CCYYMMDD
    int width = 80;    // columns (TInfo1)
    int rows = 0;      // rows (TInfo2)
    bool ice = false;  // TFlags bit 0: bright backgrounds instead of blink
};

// Today's date as a SAUCE record spells it, in local time.
std::string sauce_today();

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

struct AnsiFile {
    Picture pic;             // pic.ice from the SAUCE flag
    bool has_sauce = false;
    Sauce sauce;             // when has_sauce
    ReadEnd end = ReadEnd::Whole;
};

// Decodes a whole file's bytes; never fails, whatever they are. What it
// would draw below MAX_PICTURE_ROWS rows is left out (end Cut).
AnsiFile readansi(std::string_view bytes);

// Reads the named file a piece at a time, keeping no more than its
// picture: reading stops at the row limit, or once the program is told to
// stop (out.end says which). false, with errno, when it cannot be read
// (missing, a directory, a read error; with regular_only anything but a
// regular file, refused before a byte is read: open_to_read).
bool readansifile(const char *name, bool regular_only, AnsiFile &out);

// The SAUCE record at the end of a file's bytes, when there is one.
bool findsauce(std::string_view bytes, Sauce &out);

// Whether a file is to be read as ANSI: its name ends in ".ans" (any case),
// or its SAUCE record says ANSi. Everything else is a Vorel drawing.
bool ansi_named(const char *name);

