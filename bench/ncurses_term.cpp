// ncurses_term.cpp - ncurses on a pty, its bytes counted (see ncurses_term.h).
#include "ncurses_term.h"

#ifdef HAVE_NCURSES

#include <clocale>
#include <cwchar>
#include <string>

#include <ncursesw/curses.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "screen/cp437.h"
#include "screen/palette.h"

namespace {

// Reads what ncurses wrote, up to a mark written behind it.
size_t drain(int master, int slave)
{
    static const char mark[] = "\x1b[99999Z";  // no program sends this
    (void)!write(slave, mark, sizeof mark - 1);
    std::string seen;
    char buf[8192];
    for (;;) {
        pollfd pfd{master, POLLIN, 0};
        // Two seconds without a byte give up with 0, the same result as when nothing was written.
        if (poll(&pfd, 1, 2000) <= 0) return 0;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return 0;
        seen.append(buf, n);
        // A read may end in the middle of the mark, so the end of all bytes so far is compared,
        // not of this read. The mark's 8 bytes are taken off: 108 seen count as 100.
        if (seen.size() >= sizeof mark - 1 && seen.compare(seen.size() - (sizeof mark - 1), sizeof mark - 1, mark) == 0)
            return seen.size() - (sizeof mark - 1);
    }
}

}  // namespace

Curses::Curses(int rows)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = SCREEN_W;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
    termios t;
    tcgetattr(slave, &t);
    // Without raw mode the tty would turn each line feed into CR LF on output and the count would
    // be too high.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // The locale must be set before newterm, as ncurses takes its output encoding from it.
    std::setlocale(LC_ALL, "C.UTF-8");
    // Each stream gets its own duplicate, so fclose leaves slave open for drain's mark.
    out = fdopen(dup(slave), "w");
    in = fdopen(dup(slave), "r");
    SCREEN *s = newterm("xterm-256color", out, in);
    screen = s;
    set_term(s);
    raw();
    noecho();
    nonl();
    idlok(stdscr, TRUE);
    idcok(stdscr, TRUE);
    start_color();
    // Pair a + 1 is attribute a's colours, the PC's order turned ANSI.
    auto colour = [](int pc) { return static_cast<short>(ansi_of_pc[pc & 7] + (pc & 8 ? 8 : 0)); };
    // Pair 0 is reserved for the default colours, hence the shift by one: attribute 0x1E (30)
    // becomes pair 31, colour(14) on colour(1).
    for (int a = 0; a < 128; a++) init_pair(static_cast<short>(a + 1), colour(a & 15), colour(a >> 4));
    // Throws away what the setup wrote, so that the first show() counts only its own bytes.
    drain(master, slave);
}

Curses::~Curses()
{
    if (!screen) return;
    // endwin still writes to the terminal, so the streams and descriptors are closed after it.
    endwin();
    delscreen(static_cast<SCREEN *>(screen));
    fclose(out);
    fclose(in);
    close(slave);
    close(master);
}

size_t Curses::show(const Console &c)
{
    if (!screen) return 0;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            const Cell cell = c.cells[y * SCREEN_W + x];
            wchar_t wc[2] = {static_cast<wchar_t>(cp437_unicode[cell.ch]), 0};
            cchar_t cc;
            // Blink is a video attribute, not part of the pair: 0x9E gives A_BLINK with pair 31.
            setcchar(&cc, wc, cell.attr & 0x80 ? A_BLINK : A_NORMAL, static_cast<short>((cell.attr & 0x7F) + 1), nullptr);
            mvadd_wch(y, x, &cc);
        }
    // The Console counts from 1, ncurses from 0. This follows the loop because each mvadd_wch
    // moves the cursor.
    move(c.y - 1, c.x - 1);
    curs_set(c.shape == CursorShape::Hidden ? 0 : c.shape == CursorShape::Block ? 2 : 1);
    // Only the differences from the last refresh are sent, so the result is the cost of this one
    // update.
    refresh();
    return drain(master, slave);
}

#else

Curses::Curses(int) {}
Curses::~Curses() {}
size_t Curses::show(const Console &) { return 0; }

#endif
