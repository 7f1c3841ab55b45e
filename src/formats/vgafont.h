// vgafont.h - the IBM VGA's 8x16 glyphs, for drawing pictures as images.
#pragma once

#include <array>
#include <cstdint>

// Glyph ch's 16 pixel rows from the top, bit 7 the leftmost of 8 columns.
// Made at build time from the font of the Debian package fonts-pc
// (tools/fontgen).
using VgaFont = std::array<std::array<uint8_t, 16>, 256>;
extern const VgaFont vga_font;
