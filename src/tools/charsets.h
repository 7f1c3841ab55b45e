// charsets.h - the 15 character sets on F1-F10, the set line, the chooser.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::array<uint8_t, 10>, 15> char_sets;

int showset(int n);
void chooseset();
