// text.cpp - text in TheDraw fonts, and the fonts of a file listed.
#include "conv/text.h"

#include <cstdio>

#include "formats/lettering.h"
#include "formats/tdf.h"
#include "screen/cp437.h"

namespace {

// The file's fonts, and that the font asked for is among them; what a
// damaged file lost is said.
bool read_fonts(const FontCall &call, FontBundle &b, std::string &said)
{
    if (Status s = read_font_file(call.file.c_str(), b); !s.ok())
        return failed(said, "cannot read " + call.file + ": " + s.why);
    if (!b.note.empty()) say(said, call.file + ": " + b.note);
    size_t count = b.fonts.size();
    if (static_cast<size_t>(call.number) > count)
        return failed(said, call.file + " has " + std::to_string(count) + (count == 1 ? " font" : " fonts") +
                                ": there is no font " + std::to_string(call.number));
    return true;
}

// "font 2 (Blocky)".
std::string font_named(const TdfFont &f, int number)
{
    return "font " + std::to_string(number) + " (" + cp437_to_utf8(f.name) + ")";
}

// The letters as the user typed them, a space between each.
std::string spaced(std::string_view letters)
{
    std::string s;
    for (char ch : letters) s += (s.empty() ? "" : " ") + cp437_to_utf8(std::string(1, ch));
    return s;
}

// What the call's options do not do for this font.
void say_unused(const FontCall &call, const TdfFont &f, int number, std::string &said)
{
    if (call.style >= 0 && f.type != FontType::Outline)
        say(said, "--outline is for outline fonts; " + font_named(f, number) + " is a " +
                      std::string(type_name(f.type)) + " font");
    if ((call.fg >= 0 || call.bg >= 0) && f.type == FontType::Colour)
        say(said, font_named(f, number) + " draws in its own colours: --fg and --bg do nothing");
}

// The picture one blank column wider: a BIN file's width is even.
Picture widened(const Picture &p)
{
    Picture w;
    w.width = p.width + 1;
    w.ice = p.ice;
    grow_picture(w, p.height());
    for (int y = 0; y < p.height(); y++)
        for (int x = 0; x < p.width; x++) cell_at(w, x, y) = cell_at(p, x, y);
    return w;
}

}  // namespace

bool list_fonts(const FontCall &call, std::string &said)
{
    FontBundle b;
    if (!read_fonts(call, b, said)) return false;
    for (size_t i = 0; i < b.fonts.size(); i++) {
        const TdfFont &f = b.fonts[i];
        if (call.number && static_cast<size_t>(call.number) != i + 1) continue;
        std::string name = cp437_to_utf8(f.name) + std::string(12 - f.name.size(), ' ');
        std::printf("%2zu  %s  %-7s  spacing %d  %s\n", i + 1, name.c_str(), std::string(type_name(f.type)).c_str(),
                    f.spacing, letters_text(f).c_str());
    }
    return true;
}

bool write_text(const FontCall &call, const Conversion &c, const char *out, std::string &said)
{
    FontBundle b;
    if (!read_fonts(call, b, said)) return false;
    int number = call.number ? call.number : 1;
    const TdfFont &f = b.fonts[static_cast<size_t>(number - 1)];
    say_unused(call, f, number, said);
    LetterPen pen{static_cast<uint8_t>((call.bg >= 0 ? call.bg : 0) << 4 | (call.fg >= 0 ? call.fg : 7)),
                  call.style >= 0 ? call.style : 0};
    TextPicture t = text_picture(f, *call.text, pen);
    if (!t.missing.empty()) say(said, font_named(f, number) + " has no letter for " + spaced(t.missing));
    if (t.pic.height() == 0) return failed(said, "none of the text's letters is in " + font_named(f, number));
    if (t.cut) say(said, "the text is cut at " + std::to_string(TEXT_MAX_WIDTH) + " columns, the widest picture");
    if (c.to->name == "bin" && t.pic.width % 2) t.pic = widened(t.pic);
    return write_output(c, t.pic, out, said);
}
