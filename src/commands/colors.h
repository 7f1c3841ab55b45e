// colors.h - the colour dialog, colour under the cursor, global recolouring.
//
// The dispatcher runs them with the whole screen as the window and
// `con.wscroll` 0; each leaves the drawing colours current and shown in the
// status line's colour sample.
#pragma once

#include "screen/console.h"

// The backgrounds one can draw with: 16 with iCE on (bit 7 of an attribute
// is the bright half of the background), else 8 (bit 7 is blink).
int background_count();

// Alt-N: iCE on or off; switched off, a bright drawing background becomes
// its dark half, since it would blink.
void toggleice();

// Alt-A: shows the 16 foregrounds and 8 backgrounds as numbered samples and
// asks for new numbers (16 backgrounds with iCE on); an empty or out-of-range
// answer keeps the colour.
void colordialog();

// Alt-U: the drawing colours become those of the Cell under the cursor,
// without blink (with iCE on, bit 7 is the bright background and is taken).
void colorunder();

// Alt-G: every Cell of the view whose attribute byte equals that of the
// Cell under the cursor with blink cleared (kept as the bright background
// with iCE on) takes the drawing colours; the
// drawing colours are the same afterwards.
void globalcolor();
