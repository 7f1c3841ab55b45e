// lettering.h - text drawn into a picture in a TheDraw font.
//
// A letter is drawn with its top-left Cell where the pen stands; the next
// one starts the font's spacing after its width, and a space moves the pen
// space_width (tdf.h) columns. The editor draws its letters one key at a
// time through place_letter; vconv draws a whole text as a picture.
#pragma once

#include <string>
#include <string_view>

#include "formats/tdf.h"

// Hands each Cell that the letter draws with its top-left Cell at column x,
// row y (from 1) to put(x, y, Cell), leaving out those past the edges of a
// picture of width x height; true when any was left out.
template <class Put>
bool place_letter(const Letter &l, int x, int y, int width, int height, Put put)
{
    bool cut = false;
    for (const Letter::Put &c : l.cells) {
        int cx = x + c.x, cy = y + c.y;
        if (cx > width || cy > height) cut = true;
        else put(cx, cy, c.c);
    }
    return cut;
}

// How far the pen moves past a letter.
inline int letter_advance(const TdfFont &f, const Letter &l) { return l.width + f.spacing; }

// The widest picture of text: XBin's most columns.
constexpr int TEXT_MAX_WIDTH = 65535;

struct TextPicture {
    Picture pic;          // none tall when no letter of the text was drawn
    std::string missing;  // the text's characters that the font has no letter for, each once
    bool cut = false;     // the text ran past TEXT_MAX_WIDTH columns and was cut there
};

// The text (CP437) in the font, on one line from the left edge: a picture
// as tall as the tallest letter drawn and as wide as the text, 80 columns
// at least, blank (light grey on black) where no letter draws. A bright
// background of a colour font makes it iCE.
TextPicture text_picture(const TdfFont &f, std::string_view text, const LetterPen &pen);
