// charsets.h - the 15 character sets on F1-F10, the set line, the chooser.
#pragma once

#include <array>
#include <cstdint>

// Row n-1 is set n; F-key k gives byte k-1 of the current set's row.
extern const std::array<std::array<uint8_t, 10>, 15> char_sets;

// Draws the set line for set n (1-15) from column 30 of row 1; the cursor
// stays and the drawing colours are current afterwards.
void showset(int n);
// The full-screen list of the sets; Enter makes the highlighted one current,
// Esc leaves everything as it was.
void chooseset();
