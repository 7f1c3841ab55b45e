// losses.h - what a picture loses in a format that cannot hold all of it,
// counted before a save or a conversion so that the user can be told.
#pragma once

#include <string_view>
#include <vector>

#include "formats/formats.h"

// One kind of loss and the Cells it changes.
struct Loss {
    std::string_view what;  // reads after the count: "12 bright backgrounds"
    int cells;              // 0 for what is no Cells (the SAUCE record)
};

// What writing pic in the format and reading the file back would change,
// kind by kind, each Cell counted once under the first kind that takes it;
// empty when the file gives back the picture as it shows (a blank counts by
// its background alone, a NUL is the blank it shows). record: whether a
// SAUCE record goes with the file, where the format has one. A format that
// is written only (an image) loses nothing here.
std::vector<Loss> losses(const Format &format, const Picture &pic, bool record = false);
