// ncurses_term.h - ncurses drawing the console's Cells on a pty of its own, for
// the benchmarks to count its bytes beside the painter's.
//
// TERM=xterm-256color, colour pairs for the PC attributes, and ncurses' own
// optimisation with the terminal's scroll region and insert/delete line and
// character turned on. Without the ncurses headers at build time (no
// HAVE_NCURSES) show() counts nothing and CURSES_BUILT is false.
#pragma once

#include <cstddef>
#include <cstdio>

#include "screen/console.h"

#ifdef HAVE_NCURSES
constexpr bool CURSES_BUILT = true;
#else
constexpr bool CURSES_BUILT = false;
#endif

struct Curses {
    // An ncurses screen on a fresh pty of 80 columns and rows rows.
    explicit Curses(int rows = SCREEN_H);
    ~Curses();
    Curses(const Curses &) = delete;
    Curses &operator=(const Curses &) = delete;

    // The bytes ncurses sends to show c (its first 25 rows on a taller pty).
    size_t show(const Console &c);

    int master = -1, slave = -1;
    FILE *out = nullptr, *in = nullptr;
    void *screen = nullptr;  // ncurses' SCREEN
};
