// pngcheck.h - images compared with the reference renderer's: PNG files
// decoded to RGB, and the glyphs whose shapes its font draws otherwise than
// the VGA's.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ansi.h"

namespace pngcheck {

// The glyphs that ansilove's font draws otherwise than the IBM VGA ROM:
// a solid bar where the VGA's is broken, other accents and Greek letters.
// Found by drawing all 256 with both; their Cells are left out.
constexpr uint8_t ANSILOVE_OWN[] = {0x60, 0x66, 0x76, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B,
                                     0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xE0, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7,
                                     0xE8, 0xEA, 0xED, 0xEE, 0xF1, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE};
static_assert(sizeof ANSILOVE_OWN == 33);

inline bool own_glyph(uint8_t ch)
{
    for (uint8_t c : ANSILOVE_OWN)
        if (c == ch) return true;
    return false;
}

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // 3 bytes a pixel
};

inline Rgb decode(const std::string &bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgb out;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    image.format = PNG_FORMAT_RGB;
    out.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) return {};
    out.width = image.width;
    out.height = image.height;
    return out;
}

struct Look {
    const char *what;
    int cell;
    bool ice;
    bool stretched = false;  // the legacy aspect
};

// The export with a SAUCE record whose flags say the look.
inline std::string ansi_with_look(const Picture &p, const Look &look)
{
    Sauce s;
    s.title = "png";
    s.date = "20261217";
    std::string bytes = ansitext(p, &s).bytes;
    bytes[bytes.size() - SAUCE_BYTES + 105] =
        static_cast<char>((look.ice ? 1 : 0) | (look.cell == 9 ? 4 : 2) | (look.stretched ? 8 : 0));
    return bytes;
}

// Where our image and the reference differ outside the reference's own
// glyphs: the first such pixel, or "" when none. A pixel row of an image
// stretched to the legacy aspect blends the one or two Cell rows it covers.
inline std::string first_difference(const Picture &p, const Rgb &ours, const Rgb &ref, int cell)
{
    int64_t drawn = p.height() * 16;  // pixel rows unstretched
    for (int y = 0; y < ours.height; y++) {
        int top = static_cast<int>(y * drawn / ours.height / 16);
        int bottom = std::min(static_cast<int>(((y + 1) * drawn - 1) / ours.height / 16), p.height() - 1);
        for (int x = 0; x < ours.width; x++) {
            Cell c = cell_at(p, x / cell, top), below = cell_at(p, x / cell, bottom);
            size_t i = (static_cast<size_t>(y) * ours.width + x) * 3;
            if (!own_glyph(c.ch) && !own_glyph(below.ch) && !std::equal(&ours.px[i], &ours.px[i + 3], &ref.px[i]))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") glyph " + std::to_string(c.ch);
        }
    }
    return "";
}

// Where two images differ: their sizes or the first pixel; "" when alike.
inline std::string difference(const Rgb &a, const Rgb &b)
{
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) + "x" +
               std::to_string(b.height);
    auto at = std::mismatch(a.px.begin(), a.px.end(), b.px.begin()).first - a.px.begin();
    if (static_cast<size_t>(at) == a.px.size()) return "";
    return "pixel (" + std::to_string(at / 3 % a.width) + "," + std::to_string(at / 3 / a.width) + ")";
}

}  // namespace pngcheck

using namespace pngcheck;
