// fontgen - the IBM VGA 8x16 glyphs as a C++ table, made at build time.
//
//     fontgen Px_IBM_VGA8.ttf vga_font.cpp
//
// The font of the Debian package fonts-pc is the VGA ROM's, drawn as square
// pixels in an outline font. Rasterised by FreeType at 16 pixels with
// monochrome hinting it gives back the ROM's bitmaps exactly: 8 columns,
// rows 0-15 with the baseline under row 12. The programs then need no font
// at run time. Each CP437 code takes the glyph of its Unicode code point.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdlib>

#include "screen/cp437.h"

namespace {

constexpr int GLYPH_ROWS = 16, ASCENDER = 12;
using Glyph = std::array<unsigned, GLYPH_ROWS>;

[[noreturn]] void fail(const char *what, const char *name)
{
    std::fprintf(stderr, "fontgen: %s: %s\n", name, what);
    std::exit(1);
}

// The glyph's rows as bytes, bit 7 the leftmost column.
Glyph rasterise(FT_Face face, char32_t code, const char *name)
{
    Glyph g{};
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return g;  // no glyph: a blank, as the PC shows NUL
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
        fail("cannot render a glyph", name);
    const FT_Bitmap &b = face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) fail("glyphs are not monochrome", name);
    int top = ASCENDER - face->glyph->bitmap_top, left = face->glyph->bitmap_left;
    for (unsigned y = 0; y < b.rows; y++)
        for (unsigned x = 0; x < b.width; x++) {
            int row = top + static_cast<int>(y), col = left + static_cast<int>(x);
            bool on = b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8));
            if (on && row >= 0 && row < GLYPH_ROWS && col >= 0 && col < 8) g[row] |= 0x80u >> col;
        }
    return g;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONT.ttf OUT.cpp\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) fail("cannot start FreeType", argv[1]);
    if (FT_New_Face(lib, argv[1], 0, &face)) fail("cannot open the font", argv[1]);
    if (FT_Set_Pixel_Sizes(face, 0, GLYPH_ROWS)) fail("has no 16-pixel size", argv[1]);
    FILE *out = std::fopen(argv[2], "w");
    if (!out) fail("cannot be written", argv[2]);
    std::fprintf(out, "// Made by tools/fontgen from %s; do not edit.\n", argv[1]);
    std::fprintf(out, "#include \"formats/vgafont.h\"\n\nconst VgaFont vga_font = {{\n");
    for (int ch = 0; ch < 256; ch++) {
        Glyph g = ch == 0 ? Glyph{} : rasterise(face, cp437_unicode[ch], argv[1]);
        std::fprintf(out, "    {");
        for (int y = 0; y < GLYPH_ROWS; y++) std::fprintf(out, "0x%02X%s", g[y], y + 1 < GLYPH_ROWS ? ", " : "");
        std::fprintf(out, "},  // %02X\n", ch);
    }
    std::fprintf(out, "}};\n");
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return std::fclose(out) == 0 ? 0 : 1;
}
