// colors.h - the colour dialog, colour under the cursor, global recolouring.
//
// The dispatcher runs them with the whole screen as the window and
// `con.wscroll` 0; each leaves the drawing colours current and shown in the
// status line's colour sample.
#pragma once

#include "screen/console.h"

// Alt-A: shows the 16 foregrounds and 8 backgrounds as numbered samples and
// asks for new numbers; an empty or out-of-range answer keeps the colour.
void colordialog();

// Alt-U: the drawing colours become those of the Cell under the cursor,
// without blink.
void colorunder();

// Alt-G: every Cell of the view whose attribute byte equals that of the
// Cell under the cursor with blink cleared takes the drawing colours; the
// drawing colours are the same afterwards.
void globalcolor();
