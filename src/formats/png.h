// png.h - a picture as an image: the VGA's glyphs in its palette, written as
// PNG, laid out as the reference ANSI renderers draw a text screen.
#pragma once

#include <cstdint>
#include <string>

#include "formats/picture.h"
#include "formats/vgafont.h"
#include "screen/palette.h"

// How the Cells become pixels.
struct ImageLook {
    int cell = 8;       // pixels a column: 8, or 9 as a VGA text mode shows it
    bool ice = false;   // attribute bit 7 brightens the background; else it
                        // blinks, drawn as the dark background it blinks on
    // The glyphs: glyph ch's rows from font + ch * font_height, bit 7 the
    // leftmost pixel; the VGA's 8x16 glyphs unless a file brings its own.
    const uint8_t *font = vga_font[0].data();
    int font_height = 16;
    const uint32_t *palette = vga_rgb;  // 16 colours, 0xRRGGBB by PC number
};

// The largest image written, in Cells either way.
constexpr int IMAGE_MAX_CELLS = 10000;

// The picture as a PNG file's bytes, every row of it; false with the
// reason in why when it cannot be made.
bool png_bytes(const Picture &pic, const ImageLook &look, std::string &out, std::string &why);
