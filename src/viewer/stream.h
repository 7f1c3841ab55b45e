// stream.h - vshow's backend: the console's output as a stream of SGR
// colours and UTF-8 on standard output.
#pragma once

#include <cstdint>

#include "screen/console.h"

// Starts the console in its start state (attribute 7) at the column where
// the terminal's cursor stands, and streams every output event from then on.
// SIGINT, SIGTERM and SIGHUP stop the reading; term_exit then puts the
// terminal's colours back and vshow dies of the signal. On a terminal,
// SIGTSTP (Ctrl-Z) puts its colours back before vshow stops, and the
// drawing's again when it goes on.
void stream_open();

// From here on the console's output is the drawing: its colours are sent.
// Before, it is one of vshow's messages, in the terminal's own colours.
void stream_drawing_begins();

// From here on the output goes no faster than that many bits per second (10
// a byte), as over a modem; 0 as fast as it is taken.
void stream_pace(int64_t bits_per_second);

// One output event of the console as the stream writes it (the console's
// echo); vshow hands its drawing's steps here directly.
void stream_echo(Echo e, const uint8_t *run, size_t n, uint8_t attr);

// Cells, each in its own colours, as the console would echo them written a
// run of one colour at a time: the rows of laid-out art go so.
void stream_cells(const Cell *cells, size_t n);
