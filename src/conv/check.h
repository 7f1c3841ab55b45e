// check.h - vconv --check and --fix: what a BBS terminal would get wrong in
// art, said a line a kind of problem, and a copy with it mended.
#pragma once

#include <span>

#include "conv/convert.h"

// Checks each file as c reads it: a line for each kind of problem found
// (NAME: KIND: what, where, how to mend it), then one with the file's bytes
// and their time at 2400 and 9600 bps, on standard output. Returns the exit
// status: 0 when no file has a problem, 1 when one has or cannot be read.
int check_files(const Conversion &c, std::span<const char *const> files);

// Writes out as the copy of in with what can be mended mended, saying what
// was and what was not. Returns the exit status: 0 when nothing is left to
// mend, 1 when something is or in cannot be read or out written.
int fix_file(const Conversion &c, const char *in, const char *out);

// The kinds of problem, a line each, for --help.
std::string problem_list();
