// palette.cpp - attributes as SGR.
#include "screen/palette.h"

const uint32_t vga_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

struct Writer {
    char *p;
    bool first = true;

    void sep()
    {
        if (!first) *p++ = ';';
        first = false;
    }
    void num(unsigned n)
    {
        char buf[4];
        int len = 0;
        do buf[len++] = static_cast<char>('0' + n % 10);
        while ((n /= 10) != 0);
        while (len) *p++ = buf[--len];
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
        num((fg ? 30 : 40) + (c & 8 ? 60 : 0) + ansi_of_pc[c & 7]);
    }
};

}  // namespace

int sgr_change(char *out, int from, uint8_t to, SgrMode mode)
{
    if (from == to) return 0;
    Writer w{out + 2};
    out[0] = '\x1b';
    out[1] = '[';
    bool ice = mode.ice;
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
