// viewer.h - vshow: prints a Vorel drawing in colour.
#pragma once

#include "formats/vorel.h"

// The program: the drawing named by the first argument, from where the
// cursor stands. Ends through term_exit, with status 1 in every case.
int vshow_main(int argc, char **argv);

// A Vorel file shown through the console from the cursor, in the current
// colours, as vshow shows it: a stream that scrolls. Cut when it went on
// below the row limit.
ReadEnd showvorel(PieceSource source);

// Called, when set, once the file is open and before its drawing is
// written: the backend tells the drawing from the messages by it.
extern void (*vshow_drawing_begins)();
