// dialog.h - what the save and load dialogs share on the bottom rows.
#pragma once

#include <string>

#include "screen/console.h"

// Colours the dialogs use, each on black.
namespace dialogcolour {
constexpr int Magenta = 5, LightRed = 12, LightMagenta = 13, White = 15;
}

// Makes fg on black current.
void dialogcolours(int fg);

// Clears the screen's last two rows (24 and 25, a row higher on a terminal
// of 24 rows): the cursor goes to the first of them and both are deleted.
void clearbottom();

class CoveredScreen;

// A message over the second-last row in light red, cut to fit it, held
// until a key; then the screen and the cursor are as before.
void holdnote(const std::string &text);

// Puts the screen a dialog covered back, and the cursor where it stood when
// the command's key was pressed.
void restorescreen(const CoveredScreen &cover);
