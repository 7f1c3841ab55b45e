// batch.h - vconv's batch: many files into one directory, on every core.
#pragma once

#include <string>
#include <vector>

#include "conv/convert.h"

struct Batch {
    Conversion c;                     // what each file asks; c.to is what every file becomes
    std::string dir;                  // where the results go
    std::vector<const char *> files;  // the inputs, in the order given
    int jobs = 0;                     // workers at once; 0: one a core
};

// The name a file gets in dir: its own name without the directory, its
// last extension replaced by the format's.
std::string batch_output(const std::string &dir, const char *file, const Format &to);

// Converts every file, reporting a file that fails as "NAME: reason" on
// standard error and going on with the rest; on a terminal a progress bar
// shows the files done and left and the time left. Returns the exit
// status: 0, or 1 when any file failed.
int run_batch(const Batch &b);
