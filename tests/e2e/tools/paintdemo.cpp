// paintdemo - shows every CP437 glyph and every attribute on the real
// terminal, and echoes each key it gets, for the end-to-end checks.
//
// Screen: rows 1-16 hold bytes 16*r .. 16*r+15 in columns 1-16 (attribute
// 7) and the attributes 16*r .. 16*r+15 in columns 21-36 (character 'X').
// Row 20 shows "ready" and the process id; row 25 the last key as "key N"
// (N as term_key gives it), and with PAINTDEMO_LOG set each key is also
// appended to that file, one number a line.
// Keys: q quits with status 0, b rings the bell, 0/1/2 set the cursor
// shape, s dies of SIGSEGV, n adds an exit note; when input ends (or on
// SIGTERM/SIGHUP) it exits with status 3.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "screen/backend.h"
#include "screen/console.h"
#include "terminal/tty.h"

static void draw()
{
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            cell_at(1 + c, 1 + r) = Cell{static_cast<uint8_t>(16 * r + c), 7};
            cell_at(21 + c, 1 + r) = Cell{'X', static_cast<uint8_t>(16 * r + c)};
        }
}

int main()
{
    tty_open(TtyMode::FullScreen);
    draw();
    cursorto(1, 20);
    cprintf("ready %d", static_cast<int>(getpid()));
    FILE *log = getenv("PAINTDEMO_LOG") ? std::fopen(getenv("PAINTDEMO_LOG"), "a") : nullptr;
    for (;;) {
        int k = term_key().code;
        if (log) std::fprintf(log, "%d\n", k), std::fflush(log);
        if (k < 0) {
            term_note("paintdemo: input ended");
            term_exit(3);
        }
        cursorto(1, 25);
        textattr(7);
        cleartoeol();
        cprintf("key %d", k);
        switch (k) {
        case 'q': term_exit(0);
        case 'b': putch(7); break;
        case '0': case '1': case '2': setcursorshape(k - '0'); break;
        case 's': std::raise(SIGSEGV); break;
        case 'n': term_note("paintdemo: a note for after the exit"); break;
        }
    }
}
