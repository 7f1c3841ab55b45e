// help.h - the key summary shown over the drawing.
#pragma once

#include <array>
#include <cstdint>

// The box: 61x16 Cells, shown at columns 10-70, rows 4-19.
constexpr int HELP_W = 61, HELP_H = 16;
extern const std::array<uint8_t, HELP_W * HELP_H * 2> help_image;

// Alt-Z: the box over the drawing until any key, then the screen as before.
void showhelp();
