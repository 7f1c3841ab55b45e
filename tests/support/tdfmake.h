// tdfmake.h - TheDraw font files made by the tests, byte for byte as the
// format lays them out: no font file from elsewhere is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdfmake {

constexpr int OUTLINE = 0, BLOCK = 1, COLOUR = 2;

// A letter: its header's width and height, and its rows' bytes as the
// file holds them (Cells, "\r" between rows), without the ending 0.
struct Glyph {
    char ch;
    int width, height;
    std::string rows;
};

struct Font {
    std::string name;
    int type = BLOCK;
    int spacing = 1;
    std::vector<Glyph> glyphs;
};

// A colour font's row: each glyph with the attribute behind it.
inline std::string coloured(const std::string &glyphs, uint8_t attr)
{
    std::string s;
    for (char c : glyphs) s += std::string{c, static_cast<char>(attr)};
    return s;
}

inline std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }

// The glyph block and the 94 offsets of a font's letters.
inline std::string record(const Font &f)
{
    std::string block, places;
    for (int ch = '!'; ch <= '~'; ch++) {
        int at = 0xFFFF;
        for (const Glyph &g : f.glyphs)
            if (g.ch == ch) {
                at = static_cast<int>(block.size());
                block += std::string{static_cast<char>(g.width), static_cast<char>(g.height)} + g.rows + '\0';
            }
        places += le16(at);
    }
    std::string name = f.name.substr(0, 12);
    std::string r = std::string("\x55\xAA\x00\xFF", 4) + static_cast<char>(name.size()) + name +
                    std::string(12 - name.size(), '\0') + std::string(4, '\0') + static_cast<char>(f.type) +
                    static_cast<char>(f.spacing) + le16(static_cast<int>(block.size())) + places;
    return r + block;
}

inline const std::string MARK{"\x13TheDraw FONTS file\x1A", 20};

// A bundle of the fonts, with the 0 that ends it unless told otherwise.
inline std::string file(const std::vector<Font> &fonts, bool ended = true)
{
    std::string s = MARK;
    for (const Font &f : fonts) s += record(f);
    return ended ? s + '\0' : s;
}

// ------------------------------------------------------- the samples ---

// A block font: letters of two and three rows, short rows, a transparent
// Cell, a hard blank, "&" and what follows it; an i a space is as wide as.
inline const Font BLOCKY{"Blocky", BLOCK, 1,
                         {{'A', 3, 2, "\xDB\xDF\xDB\r\xDB \xDB"},
                          {'B', 4, 3, "\xDB\xDB\r\xFF&\xDB\xDB\r\xDB \xDB\xDB"},
                          {'i', 2, 1, "\xDB\xDB"}}};
// A colour font without spacing: H in yellow on blue over a hard blank in
// white on red, I on a bright background.
inline const Font COLOURS{"Colours", COLOUR, 0,
                          {{'H', 2, 2, coloured("\xDB\xDB", 0x1E) + "\r" + coloured(" \xFF", 0x4F)},
                           {'I', 1, 1, coloured("\xDC", 0xC9)}}};
// An outline font: a ring of line pieces round a hole, and a piece of
// letter round its inside.
inline const Font OUTLINED{"Outlined", OUTLINE, 2, {{'O', 3, 3, "EAF\rCOD\rIBJ"}, {'@', 3, 1, "C@D"}}};

}  // namespace tdfmake
