// script.h - the headless backend: keys from a queue, the screen read back.
//
// Tests and benchmarks link this instead of the terminal. The real program
// code runs unchanged; when it ends (term_exit) the run unwinds back to
// script_run with the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"

// Puts the console in its start state (the given attribute under the cursor)
// and empties the key queue and the bell count.
void script_reset(uint8_t attr = 7);

// Appends keys in the notation of keynames.h, and mouse reports on the
// screen's Cell (x, y): "<Click x,y>" a press of the left button,
// "<RClick x,y>" of the right one, "<Drag x,y>" the pointer moved with a
// button held, "<Release x,y>" a button let go; each may end in " upper" or
// " lower", the half of the Cell a terminal that reports pixels gives. A
// bad notation aborts the test process with a message, since the script
// itself is wrong.
void script_keys(std::string_view notation);

// A source asked for the next key once the queue is empty (-1: no more
// keys); none after a reset. It gives keys as the queue holds them: a whole
// key's code, or script_mouse's value for a mouse report (scan::MouseLeft
// and the others).
int script_mouse(int scan, int x, int y, Half half = Half::Unknown);
void script_source(int (*next)());

// From now until the reset the program has been told to stop, as by
// SIGTERM: term_stop_requested says so (the keys still queued come all the
// same, so that a test can reach the work that is to notice it).
void script_stop();

// Keys still queued, and bells sounded since the reset.
size_t script_left();
int script_bells();
// The lines given to term_note since the reset, each ending in a newline.
const std::string &script_notes();

// Runs a program's entry with argv[0] and the arguments until it ends, and
// returns its exit status. When the queue runs dry term_key reports -1.
int script_run(int (*entry)(int, char **), const std::vector<std::string> &args);

// A row's characters from x1 to x2 as UTF-8 (the glyphs a user sees), and
// the same as raw CP437 bytes.
std::string row_text(int y, int x1 = 1, int x2 = SCREEN_W);
std::string row_bytes(int y, int x1 = 1, int x2 = SCREEN_W);

// The attribute of one Cell.
inline uint8_t attr_at(int x, int y) { return cell_at(x, y).attr; }

// Whole-screen snapshot for "nothing changed" checks.
std::vector<Cell> screen_snapshot();
