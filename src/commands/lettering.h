// lettering.h - Alt-T: big letters in TheDraw fonts typed into the picture.
//
// The state is E.lettering (editor.h). While lettering is on, the main loop
// hands every key to letterkey first, and the status line's set line says
// so and in which font.
#pragma once

#include "screen/backend.h"

// Alt-T: ends lettering while it is on. Otherwise offers the font files
// (.tdf) of the current file's folder, of ~/.local/share/vsketch/fonts and
// of the folder $VSKETCH_FONTS names in the picker, then the fonts of the
// one chosen in a list (the last font chosen highlighted in both), and
// starts lettering at the cursor in the font chosen.
void lettering();

// A key while lettering: a typed character is drawn as a letter at the
// cursor, which moves on past it; Backspace takes the last letter back,
// Enter starts a line the font's height lower at the column where the
// first began, Esc ends lettering. True when the key was lettering's; any
// other key ends the letters that Backspace takes back (but the colour
// keys) and runs as ever.
bool letterkey(const KeyEvent &k);

// The status line's set line while lettering: the font, and what the last
// key did when it did not draw (a letter the font lacks, a line cut at the
// edge).
void showlettering();
