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

#include <string>
#include <utility>

#include "screen/console.h"
#include "screen/present.h"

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

// The painter and ncurses side by side, each shown the same screens from
// the first (which they are shown when made).
struct SideBySide {
    Painter painter;
    Curses curses;
    std::string out;  // the painter's bytes of the last screen

    explicit SideBySide(const TermCaps &caps, int rows = SCREEN_H) : curses(rows)
    {
        painter_reset(painter, caps);
        show();
    }

    // Shows the console to both: the painter's bytes, and ncurses'.
    std::pair<size_t, size_t> show()
    {
        out.clear();
        paint(painter, con, out);
        return {out.size(), curses.show(con)};
    }
};
