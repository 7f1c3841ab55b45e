// stream.h - vshow's backend: the console's output as a stream of SGR
// colours and UTF-8 on standard output.
#pragma once

// Starts the console in its start state (attribute 7) at the column where
// the terminal's cursor stands, and streams every output event from then on.
void stream_open();
