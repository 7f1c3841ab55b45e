// rescue.h - keeping a drawing when the editor must end without Alt-X.
#pragma once

#include <string>

#include "screen/console.h"

// Keeps the canvas in the Vorel format in a new file, NAME.save beside the
// current file when that is a regular file (or a new name), else
// vsketch.save in the current directory, and tells the user where with
// term_note.
void rescuedrawing(const CanvasImage &canvas, const std::string &current_file);
