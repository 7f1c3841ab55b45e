// cp437.h - the PC character set and Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

extern const std::array<char32_t, 256> cp437_unicode;

// Writes the UTF-8 form of a CP437 byte into out (at most 3 bytes); returns
// its length.
int cp437_utf8(uint8_t b, char *out);

// The CP437 byte for a typed or pasted code point, or -1 when it has none.
// Printable ASCII maps to itself; the control-range glyphs map to 1-31.
int unicode_cp437(char32_t c);

// A CP437 string as UTF-8, for messages and test expectations.
std::string cp437_to_utf8(std::string_view bytes);
