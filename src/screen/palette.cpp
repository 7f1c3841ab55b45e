// palette.cpp - attributes as SGR.
#include "screen/palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

const uint32_t vga_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The decimal digits of 0-255, each padded to four bytes with its length
// last, so that a number is one copy: an SGR is written for every colour
// change of vshow's art, where a digit at a time was felt.
struct Decimal {
    char d[4];
};
constexpr std::array<Decimal, 256> DECIMALS = [] {
    std::array<Decimal, 256> t{};
    for (int n = 0; n < 256; n++) {
        int len = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        for (int i = len - 1, v = n; i >= 0; i--, v /= 10) t[n].d[i] = static_cast<char>('0' + v % 10);
        t[n].d[3] = static_cast<char>(len);
    }
    return t;
}();

// The SGR code of colour c as a foreground (base 30) or a background (40).
constexpr std::string_view colour_code(int base, int c)
{
    const Decimal &d = DECIMALS[base + (c & 8 ? 60 : 0) + ansi_of_pc[c & 7]];
    return {d.d, static_cast<size_t>(d.d[3])};
}

struct Writer {
    char *p;
    bool first = true;

    void sep()
    {
        if (!first) *p++ = ';';
        first = false;
    }
    void num(unsigned n)  // 0-255
    {
        std::memcpy(p, DECIMALS[n].d, 3);
        p += DECIMALS[n].d[3];
    }
    // One colour: 30-37/90-97 or 40-47/100-107, or 38;2 / 48;2 and the RGB.
    void colour(int c, bool fg, bool truecolor)
    {
        sep();
        if (truecolor) {
            uint32_t rgb = vga_rgb[c];
            num(fg ? 38 : 48);
            for (unsigned v : {2u, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}) *p++ = ';', num(v);
            return;
        }
        std::string_view code = colour_code(fg ? 30 : 40, c);
        p = std::copy(code.begin(), code.end(), p);
    }
};


}  // namespace

// (Made at compile time: the lambda is a constant expression.)
const std::array<ColourSgr, 3 * 256> COLOUR_SGR = [] {
    std::array<ColourSgr, 3 * 256> t{};
    for (int which = 1; which <= 3; which++)
        for (int fg = 0; fg < 16; fg++)
            for (int bg = 0; bg < 16; bg++) {
                ColourSgr &e = t[static_cast<size_t>((which - 1) * 256 + fg * 16 + bg)];
                size_t n = 0;
                auto put = [&](std::string_view part) {
                    for (char c : part) e.bytes[n++] = c;
                };
                put("\x1b[");
                if (which & 1) put(colour_code(30, fg));
                if (which == 3) put(";");
                if (which & 2) put(colour_code(40, bg));
                put("m");
                e.bytes[sizeof e.bytes - 1] = static_cast<char>(n);
            }
    return t;
}();

int sgr_whole_change(char *out, int from, uint8_t to, SgrMode mode)
{
    bool ice = mode.ice;
    Writer w{out + 2};
    out[0] = '\x1b';
    out[1] = '[';
    if (from < 0) {
        w.sep(), w.num(0);
        if (attr_blinks(to, ice)) w.sep(), w.num(5);
    } else if (attr_blinks(from, ice) != attr_blinks(to, ice)) {
        w.sep(), w.num(attr_blinks(to, ice) ? 5 : 25);
    }
    if (from < 0 || attr_fg(from) != attr_fg(to)) w.colour(attr_fg(to), true, mode.truecolor);
    if (from < 0 || attr_bg(from, ice) != attr_bg(to, ice)) w.colour(attr_bg(to, ice), false, mode.truecolor);
    *w.p++ = 'm';
    return static_cast<int>(w.p - out);
}

void append_sgr(std::string &out, int from, uint8_t to, SgrMode mode)
{
    char buf[SGR_MAX];
    out.append(buf, sgr_change(buf, from, to, mode));
}
