/*
 * Supplies a zeroed 61 * 16 * 2 = 1952-byte image; showhelp returns without drawing it.
 */
#include "tools/help.h"
const std::array<uint8_t, HELP_W * HELP_H * 2> help_image = {};
void showhelp() {}
