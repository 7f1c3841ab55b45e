// png.h - a picture as an image: the VGA's glyphs in its palette, written as
// PNG, laid out as the reference ANSI renderers draw a text screen.
#pragma once

#include <cstdint>
#include <string>

#include "formats/hostfs.h"
#include "formats/picture.h"
#include "formats/vgafont.h"
#include "screen/palette.h"

// How the Cells become pixels.
struct ImageLook {
    int cell = 8;       // pixels a column: 8, or 9 as a VGA text mode shows it
    bool ice = false;   // attribute bit 7 brightens the background; else it
                        // blinks, drawn as the dark background it blinks on
    // The legacy aspect: the image 1.35 times as high, as a 4:3 monitor
    // shows a VGA text screen, its rows blended as the reference renderer
    // scales them.
    bool stretched = false;
    // The glyphs: glyph ch's rows from font + ch * font_height, bit 7 the
    // leftmost pixel; the VGA's 8x16 glyphs unless a file brings its own.
    const uint8_t *font = vga_font[0].data();
    int font_height = 16;
    // With 512 glyphs attribute bit 3 takes the second 256; the foreground
    // keeps all 16 colours, as the reference renderer draws it.
    int glyphs = 256;
    const uint32_t *palette = vga_rgb;  // 16 colours, 0xRRGGBB by PC number
};

// How a picture is drawn by default: its font and palette, if its file
// brought them, its iCE switch, and the cell width and aspect that it (or
// its SAUCE record) asks for.
ImageLook image_look(const Picture &pic);

// The largest image written, in Cells either way.
constexpr int IMAGE_MAX_CELLS = 10000;

// Why the picture cannot be an image (no rows, or more than
// IMAGE_MAX_CELLS either way), or "".
std::string image_refusal(const Picture &pic);

// The picture as a PNG file, every row and column of it, its bytes handed
// to out as they are made: memory for a row of pixels, whatever the
// image's size. false with the reason in why when it cannot be made; when
// out took no more, errno says why, and it is EINTR when the program was
// told to stop (term_stop_requested, asked between rows).
bool png_write(const Picture &pic, const ImageLook &look, ByteSink out, std::string &why);

// The same held whole in out.
bool png_bytes(const Picture &pic, const ImageLook &look, std::string &out, std::string &why);

// The table's writers: the picture as image_look draws it, handed to out
// (false with the reason in errno), or whole (nothing when it cannot be;
// image_refusal says why beforehand).
bool write_png_to(const Picture &pic, const Sauce *sauce, ByteSink out);
std::string write_png(const Picture &pic, const Sauce *sauce, int &replaced);
