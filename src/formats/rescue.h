// rescue.h - keeping a drawing when the editor must end without Alt-X.
#pragma once

#include <string>

#include "formats/picture.h"

// Keeps the picture whole (every row and column, its iCE flag, font and
// SAUCE record) as an XBin file, which vsketch reads back as it was, in a
// new file: NAME.save beside the current file when that is a regular file
// (or a new name), else vsketch.save in the current directory, and tells
// the user where with term_note.
void rescuedrawing(const Picture &pic, const std::string &current_file);
