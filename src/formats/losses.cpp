// losses.cpp - counting what a file in a format would lose.
//
// What a Cell loses for a reason of its own (a column the format has no
// room for, a control glyph, bit 7, a glyph of the file's own font) is
// counted from the Cell and the format's row of the table. What the text
// around it does in a flowing format (blanks trimmed at a row's end,
// colours in plain text) is found the only sure way: the picture, without
// those Cells' own losses, is written as the format writes it, read back as
// its reader reads it, and compared.
#include "formats/losses.h"

#include <array>
#include <cstring>

#include "formats/png.h"
#include "formats/vorel.h"

namespace {

enum Kind : int { Column80, Wide, Control, Bright, Blink, Font, Palette, Colours, BlankEnds, Other, KINDS };

constexpr std::array<std::string_view, KINDS> WHAT = {
    "Cells in column 80, which the format has no room for",
    "Cells right of column 80, which the format has no room for",
    "control glyphs, written as look-alikes",
    "bright backgrounds",
    "blinking Cells",
    "Cells drawn in the file's own font",
    "Cells in colours of the file's own palette",
    "coloured Cells (plain text keeps no colours)",
    "coloured blanks at the ends of rows",
    "Cells that would read back otherwise",
};
constexpr std::string_view RECORD = "the SAUCE record";

constexpr uint8_t TEXT_ATTR = VorelOptions{}.attr;  // what plain text reads back in

bool blank_glyph(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Whether two Cells look alike on a screen: blanks by their background
// alone (bit 7 included with iCE on; a blinking blank shows nothing).
bool shows_same(Cell a, Cell b, bool ice)
{
    if (blank_glyph(a.ch) && blank_glyph(b.ch)) return (a.attr & (ice ? 0xF0 : 0x70)) == (b.attr & (ice ? 0xF0 : 0x70));
    return a == b;
}

// What a picture and the file it goes to are: the format, whether a record
// goes with it, and what the picture brings of its own.
struct Target {
    const Format &format;
    const Picture &pic;
    bool record;
    ImageLook look = image_look(pic);

    // Whether bit 7 keeps its meaning in the file.
    bool keeps_bit7() const
    {
        switch (format.bit7) {
        case Bit7::None: return false;
        case Bit7::Blink: return !pic.ice || record;
        case Bit7::Bright: return pic.ice;
        case Bit7::Either: return true;
        }
        return false;
    }

    // Whether the Cell looks otherwise for its bit 7 in the file: where the
    // bit shows, in the picture or in what the file makes of it (a
    // blinking blank shows nothing; a bright background does).
    bool loses_bit7(Cell c) const
    {
        if (!(c.attr & 0x80) || !format.colours || keeps_bit7()) return false;
        return pic.ice || !blank_glyph(c.ch) || format.bit7 == Bit7::Bright;
    }

    // Whether the Cell is drawn otherwise in the VGA's font than in the file's own.
    bool own_glyph(Cell c) const
    {
        if (pic.font.empty() || format.own_font) return false;
        if (look.font_height != 16) return true;
        int glyph = c.ch + (look.glyphs == 512 && (c.attr & 0x08) ? 256 : 0);
        return std::memcmp(look.font + glyph * look.font_height, vga_font[c.ch].data(), 16) != 0;
    }

    // Whether the Cell's colours are others in the file's own palette.
    bool own_colours(Cell c) const
    {
        if (pic.palette.size() != 16 || format.own_font) return false;
        int fg = attr_fg(c.attr), bg = attr_bg(c.attr, pic.ice);
        return pic.palette[bg] != vga_rgb[bg] || (!blank_glyph(c.ch) && pic.palette[fg] != vga_rgb[fg]);
    }

    // The loss of the Cell of its own at column x (from 1), or KINDS for none.
    int own_loss(Cell c, int x) const
    {
        if (format.columns && x > format.columns)
            return shows_same(c, BLANK_CELL, pic.ice) ? KINDS : x > SCREEN_W ? Wide : Column80;
        if (format.glyph && format.glyph(c.ch) != c.ch && c.ch != 0) return Control;
        if (loses_bit7(c)) return pic.ice ? Bright : Blink;
        if (own_glyph(c)) return Font;
        if (own_colours(c)) return Palette;
        return KINDS;
    }

    // The Cell as written once its own loss is taken: what the file can hold.
    Cell held(Cell c, int x) const
    {
        if (format.columns && x > format.columns) return BLANK_CELL;
        if (format.glyph) c.ch = format.glyph(c.ch);
        if (c.ch == 0) c.ch = ' ';
        if (loses_bit7(c)) c.attr &= 0x7F;
        return c;
    }
};

// Why a Cell the text around it changed reads back so: a colour the format
// cannot keep on a glyph that came back (plain text's colours, the Vorel
// format's blanks trimmed at a row's end); anything else would be a writer's
// fault, counted all the same.
Kind text_loss(const Format &format, Cell was, Cell now, bool ice)
{
    bool same_glyph = blank_glyph(was.ch) ? blank_glyph(now.ch) : was.ch == now.ch;
    if (!same_glyph) return Other;
    if (format.colours) return blank_glyph(was.ch) && (was.attr & 0x70) ? BlankEnds : Other;
    return shows_same(was, Cell{was.ch, TEXT_ATTR}, ice) ? Other : Colours;
}

// What the text of a flowing format changes besides the Cells' own losses.
void count_text(const Target &t, std::array<int, KINDS> &count)
{
    const Picture &pic = t.pic;
    Picture kept;
    kept.rows = pic.rows;
    for (int y = 0; y < pic.height(); y++)
        for (int x = 1; x <= SCREEN_W; x++) kept.rows[y][x - 1] = t.held(kept.rows[y][x - 1], x);
    int ignored = 0;
    Picture back = vorel_decode(t.format.write(kept, nullptr, ignored)).pic;
    for (int y = 0; y < pic.height(); y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            Cell was = pic.rows[y][x - 1], now = y < back.height() ? back.rows[y][x - 1] : BLANK_CELL;
            if (t.own_loss(was, x) < KINDS || shows_same(t.held(was, x), now, pic.ice)) continue;
            count[text_loss(t.format, t.held(was, x), now, pic.ice)]++;
        }
}

}  // namespace

std::vector<Loss> losses(const Format &format, const Picture &pic, bool record)
{
    if (!format.read) return {};
    Target t{format, pic, record};
    std::array<int, KINDS> count{};
    for (int y = 0; y < pic.height(); y++)
        for (int x = 1; x <= pic.width; x++)
            if (int own = t.own_loss(cell_at(pic, x - 1, y), x); own < KINDS) count[own]++;
    if (format.flows) count_text(t, count);
    std::vector<Loss> out;
    for (int k = 0; k < KINDS; k++)
        if (count[k]) out.push_back({WHAT[k], count[k]});
    if (pic.sauce && !format.has_sauce) out.push_back({RECORD, 0});
    return out;
}
