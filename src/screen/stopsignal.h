// stopsignal.h - SIGTERM, SIGHUP and SIGINT in the programs that read and
// write streams (vshow, vconv).
//
// The signal only sets a flag, so that a read or a write that waits returns
// at once (no SA_RESTART); the reader gives up at its next piece
// (term_stop_requested), the program tidies up (no half-written file, the
// terminal's colours back) and then dies of the signal, as the shell
// expects of a program that was interrupted.
#pragma once

void catch_stop_signals();

// The signal that arrived, 0 while none has.
int stop_signal();

// Once a stop signal has arrived: dies of it. Otherwise returns.
void die_if_stopped();
