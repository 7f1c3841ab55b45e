// lettering.cpp - a text drawn in a TheDraw font as a picture of its own.
#include "formats/lettering.h"

#include <algorithm>
#include <vector>

namespace {

// A letter of the text and where it goes.
struct Placed {
    int x;
    Letter letter;
};

// The text's letters laid out from column 1; the columns they and its
// spaces take into width.
std::vector<Placed> lay_out(const TdfFont &f, std::string_view text, const LetterPen &pen, TextPicture &out,
                            int &width)
{
    std::vector<Placed> placed;
    int x = 1;
    width = 0;
    for (unsigned char ch : text) {
        if (x > TEXT_MAX_WIDTH) {  // nothing more would show
            out.cut = true;
            break;
        }
        Letter l;
        if (ch == ' ') {
            width = std::max(width, x + space_width(f) - 1);
            x += space_width(f);
        } else if (font_letter(f, ch, pen, l)) {
            width = std::max(width, x + l.width - 1);
            int next = x + letter_advance(f, l);
            placed.push_back({x, std::move(l)});
            x = next;
        } else if (out.missing.find(static_cast<char>(ch)) == std::string::npos) {
            out.missing += static_cast<char>(ch);
        }
    }
    return placed;
}

}  // namespace

TextPicture text_picture(const TdfFont &f, std::string_view text, const LetterPen &pen)
{
    TextPicture out;
    int width = 0;
    std::vector<Placed> placed = lay_out(f, text, pen, out, width);
    out.cut = out.cut || width > TEXT_MAX_WIDTH;
    Picture &pic = out.pic;
    pic.width = std::clamp(width, SCREEN_W, TEXT_MAX_WIDTH);
    int height = 0;
    for (const Placed &p : placed) height = std::max(height, p.letter.height);
    grow_picture(pic, height);
    for (const Placed &p : placed) {
        place_letter(p.letter, p.x, 1, pic.width, height, [&](int x, int y, Cell c) { cell_at(pic, x - 1, y - 1) = c; });
        pic.ice = pic.ice || p.letter.bright;
    }
    return out;
}
