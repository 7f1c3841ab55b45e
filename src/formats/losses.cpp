// losses.cpp - counting what a save in a flowing format would lose.
//
// What a Cell loses for a reason of its own (column 80, a control glyph,
// bit 7) is counted from the Cell. What the text around it does (a "{B1"
// typed as text, blanks trimmed at a row's end, colours in plain text) is
// found the only sure way: the picture, without those Cells' own losses, is
// written as the format writes it, read back as its reader reads it, and
// compared.
#include "formats/losses.h"

#include <array>

#include "formats/vorel.h"

namespace {

enum Kind : int { Column80, Control, Bright, Blink, Colours, BlankEnds, Codes, KINDS };

constexpr std::array<std::string_view, KINDS> WHAT = {
    "Cells in column 80, which the format has no room for",
    "control glyphs, which the file would act on",
    "bright backgrounds",
    "blinking Cells",
    "coloured Cells (plain text keeps no colours)",
    "coloured blanks at the ends of rows",
    "Cells of text that would read back as colour codes",
};

constexpr int SAVED_COLUMNS = SCREEN_W - 1;
constexpr uint8_t TEXT_ATTR = VorelOptions{}.attr;  // what plain text reads back in

bool blank_glyph(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Glyphs the reader takes for what the byte means (bell, backspace, tab,
// line end, CR, end of file) instead of showing them.
bool control_glyph(uint8_t ch) { return ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13 || ch == 26; }

// Whether two Cells look alike on a screen: blanks by their background
// alone (bit 7 included with iCE on; a blinking blank shows nothing).
bool shows_same(Cell a, Cell b, bool ice)
{
    if (blank_glyph(a.ch) && blank_glyph(b.ch)) return (a.attr & (ice ? 0xF0 : 0x70)) == (b.attr & (ice ? 0xF0 : 0x70));
    return a == b;
}

// The loss of the Cell's own, or KINDS for none.
int own_loss(Cell c, int x, bool vorel, bool ice)
{
    if (x == SCREEN_W) return shows_same(c, BLANK_CELL, ice) ? KINDS : Column80;
    if (control_glyph(c.ch)) return Control;
    if (vorel && (c.attr & 0x80) && (ice || !blank_glyph(c.ch))) return ice ? Bright : Blink;
    return KINDS;
}

// The Cell as written once its own loss is taken: what the file can hold.
// A NUL goes as the blank it shows.
Cell held(Cell c, int x, bool vorel)
{
    if (x == SCREEN_W) return BLANK_CELL;
    if (control_glyph(c.ch) || c.ch == 0) c.ch = ' ';
    if (vorel) c.attr &= 0x7F;
    return c;
}

// Why a Cell the text around it changed reads back so: a colour the format
// cannot keep on a glyph that came back (plain text's colours, the Vorel
// format's blanks trimmed at a row's end), else a colour code read where
// text was written.
Kind text_loss(Cell was, Cell now, bool vorel, bool ice)
{
    bool same_glyph = blank_glyph(was.ch) ? blank_glyph(now.ch) : was.ch == now.ch;
    if (!same_glyph) return Codes;
    if (vorel) return blank_glyph(was.ch) && (was.attr & 0x70) ? BlankEnds : Codes;
    return shows_same(was, Cell{was.ch, TEXT_ATTR}, ice) ? Codes : Colours;
}

}  // namespace

std::vector<Loss> losses(const Format &format, const Picture &pic)
{
    if (!format.flows) return {};
    const bool vorel = format.name == "vor", ice = pic.ice;
    std::array<int, KINDS> count{};
    Picture kept;
    kept.rows = pic.rows;
    for (int y = 0; y < pic.height(); y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            Cell &c = kept.rows[y][x - 1];
            int own = own_loss(c, x, vorel, ice);
            if (own < KINDS) count[own]++;
            c = held(c, x, vorel);
        }
    int ignored = 0;
    Picture back = vorel_decode(format.write(kept, nullptr, ignored)).pic;
    for (int y = 0; y < pic.height(); y++)
        for (int x = 1; x <= SAVED_COLUMNS; x++) {
            Cell was = pic.rows[y][x - 1], now = y < back.height() ? back.rows[y][x - 1] : BLANK_CELL;
            if (own_loss(was, x, vorel, ice) < KINDS || shows_same(held(was, x, vorel), now, ice)) continue;
            count[text_loss(was, now, vorel, ice)]++;
        }
    std::vector<Loss> out;
    for (int k = 0; k < KINDS; k++)
        if (count[k]) out.push_back({WHAT[k], count[k]});
    return out;
}
