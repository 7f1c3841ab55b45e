// stream.h - vshow's backend: the console's output as a stream of SGR
// colours and UTF-8 on standard output.
#pragma once

// Starts the console in its start state (attribute 7) at the column where
// the terminal's cursor stands, and streams every output event from then on.
// SIGINT, SIGTERM and SIGHUP stop the reading; term_exit then puts the
// terminal's colours back and vshow dies of the signal.
void stream_open();

// From here on the console's output is the drawing: its colours are sent.
// Before, it is one of vshow's messages, in the terminal's own colours.
void stream_drawing_begins();
