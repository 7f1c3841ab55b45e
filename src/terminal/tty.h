// tty.h - the real terminal behind backend.h.
//
// From tty_open on, term_key shows the screen before it waits (only what
// changed, in one write) and turns the terminal's bytes into keys; the
// terminal's modes, cursor and colours are given back at exit, on SIGTERM,
// SIGHUP and SIGINT (term_key then reports -1 so that the program can keep
// its work and end through term_exit; long work sees them sooner through
// term_stop_requested), on a fatal signal (before the
// program dies of it) and across a stop (SIGTSTP ... SIGCONT).
#pragma once

enum class TtyMode {
    FullScreen,  // the editor: alternate screen, raw keys, painted on every wait
};

// Takes the terminal (raw mode, the modes the editor needs) and starts the
// console with attribute 7. Without a terminal on standard input and output
// it says so on standard error and exits with status 1.
void tty_open(TtyMode mode);
