// help.h - the key summary shown over the drawing.
#pragma once

#include <array>
#include <cstdint>

constexpr int HELP_W = 61, HELP_H = 16;
extern const std::array<uint8_t, HELP_W * HELP_H * 2> help_image;

void showhelp();
