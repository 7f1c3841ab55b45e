// viewer.h - vshow: prints a Vorel drawing in colour.
#pragma once

#include <cstdint>

#include <string>

#include "formats/vorel.h"

// The command line: the file (the argument that is no option; none or "-"
// for standard input) and how art is laid out; or, for --help, --version
// and a wrong call (an unknown option, a second file, no file with the
// terminal as standard input), what to print, where, and the exit status
// (0, 0, 2).
struct VshowArgs {
    const char *file = nullptr;
    Wrap wrap = Wrap::Guess;
    int64_t baud = 0;         // --baud: bits per second of a modem's line; 0 as fast as it goes
    int answered = -1;        // the exit status when the answer is all
    std::string answer;       // ... what to print
    bool to_stderr = false;   // ... on standard error (the usage after a mistake)
};
VshowArgs vshow_args(int argc, char **argv);

// The program: the drawing named by the argument (or standard input), from
// where the cursor stands. Ends through term_exit: status 0 once it is
// shown (and for --help and --version), 1 when it cannot be, 2 for a wrong
// call. Messages go to standard error.
int vshow_main(int argc, char **argv);

// A Vorel file shown through the console from the cursor, in the current
// colours, as vshow shows it: a stream that scrolls. Cut when it went on
// below the row limit.
ReadEnd showvorel(PieceSource source);

// Called, when set, once the file is open and before its drawing is
// written: the backend tells the drawing from the messages by it.
extern void (*vshow_drawing_begins)();

// Called, when set, with the drawing's steps in place of writing them
// through the console: by a backend that would only get the same steps
// back from it.
extern void (*vshow_steps)(Echo e, const uint8_t *run, size_t n, uint8_t attr);

// Called, when set, with each row of laid-out art up to its last Cell that
// shows, in place of a step for each run of one colour in it.
extern void (*vshow_cells)(const Cell *cells, size_t n);
