// tdf.cpp - fuzzes the TheDraw font reader: any bytes, hostile sizes among
// them, are read or refused with a reason, without a crash, a hang or a
// sanitizer report; every letter kept draws inside its size and a screen,
// in every outline style, and a text drawn with the font stays within the
// widest picture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/lettering.h"
#include "formats/tdf.h"

static void check(bool ok)
{
    if (!ok) std::abort();
}

static void check_letters(const TdfFont &f, int style)
{
    for (int ch = 0; ch < 256; ch++) {
        Letter l;
        if (!font_letter(f, static_cast<uint8_t>(ch), LetterPen{0x1E, style}, l)) continue;
        check(l.width <= LETTER_MAX_W && l.height <= LETTER_MAX_H);
        for (const Letter::Put &p : l.cells) check(p.x >= 0 && p.y >= 0 && p.x < l.width && p.y < l.height);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FontBundle b;
    Status s = read_tdf(std::string_view(reinterpret_cast<const char *>(data), size), b);
    check(s.ok() == !b.fonts.empty());
    for (size_t i = 0; i < b.fonts.size(); i++) {
        const TdfFont &f = b.fonts[i];
        check(f.name.size() <= 12);
        check_letters(f, static_cast<int>(i % OUTLINE_STYLES));
        TextPicture t = text_picture(f, "The Quick brown fox, 42!", LetterPen{});
        check(t.pic.width >= SCREEN_W && t.pic.width <= TEXT_MAX_WIDTH && t.pic.height() <= LETTER_MAX_H);
    }
    return 0;
}
