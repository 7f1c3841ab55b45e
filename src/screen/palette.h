// palette.h - the PC's 16 text colours on a terminal: the one palette, the
// one PC-to-ANSI colour order, and the SGR that takes a terminal from one
// attribute to another. The painter and vshow's stream both speak through it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// The PC text palette, as the VGA shows it (0xRRGGBB), for 24-bit terminals.
extern const uint32_t vga_rgb[16];

// The ANSI colour order is red-green-blue from bit 0; the PC's is blue first.
// The table is its own inverse: it maps ANSI numbers back to PC ones too.
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How attributes become SGR on one terminal.
struct SgrMode {
    bool truecolor = false;  // the exact VGA colours as 38;2 / 48;2
    bool ice = false;        // bit 7 is a bright background (100-107), not blink
};

// The longest SGR append_sgr writes: reset, two 24-bit colours, blink.
constexpr int SGR_MAX = 48;

// An attribute's parts as the terminal shows them: in iCE colours bit 7
// brightens the background, else it blinks.
constexpr int attr_fg(uint8_t a) { return a & 0x0F; }
constexpr int attr_bg(uint8_t a, bool ice) { return (a >> 4) & (ice ? 15 : 7); }
constexpr bool attr_blinks(uint8_t a, bool ice) { return !ice && (a & 0x80); }

// The SGR of a change of colours alone, "ESC[" fg ";" bg "m" with either
// left out when it stays, for every pair of colours and which of them
// change (1 the foreground, 2 the background, 3 both): its bytes, the last
// of the 16 its length.
struct ColourSgr {
    char bytes[16];
};
extern const std::array<ColourSgr, 3 * 256> COLOUR_SGR;

// sgr_change for a change of more than colours or from an unknown state.
int sgr_whole_change(char *out, int from, uint8_t to, SgrMode mode);

// Writes into out the SGR ("ESC [ ... m") that takes a terminal from
// attribute `from` to `to` with only what differs (foreground, background,
// blink); from -1 means the terminal's state is unknown and starts with a
// reset. Nothing when they are the same. Returns the length; out has room
// for SGR_MAX bytes, which may all be written over. The change of most of
// all, the colours alone, is one copy from a table here inline, as art
// changes colours with every few glyphs vshow shows.
inline int sgr_change(char *out, int from, uint8_t to, SgrMode mode)
{
    if (from == to) return 0;
    bool ice = mode.ice;
    auto was = static_cast<uint8_t>(from);
    if (from < 0 || mode.truecolor || attr_blinks(was, ice) != attr_blinks(to, ice))
        return sgr_whole_change(out, from, to, mode);
    int fg = attr_fg(to), bg = attr_bg(to, ice);
    int which = (fg != attr_fg(was)) | (bg != attr_bg(was, ice)) << 1;  // not 0: they differ and blink alike
    const ColourSgr &e = COLOUR_SGR[static_cast<size_t>((which - 1) * 256 + fg * 16 + bg)];
    std::memcpy(out, e.bytes, sizeof e.bytes);
    return e.bytes[sizeof e.bytes - 1];
}

// The same, appended to a string.
void append_sgr(std::string &out, int from, uint8_t to, SgrMode mode);


