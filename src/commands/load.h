// load.h - loading a drawing by name or from the file picker.
#pragma once

#include <string>

// Start-up: loads the named file onto the canvas, or says that it cannot.
// False when the file was refused as another kind of file: its name is then
// not the drawing's.
bool loadfile(const char *name);

// Alt-L: asks for a name; one with "*" opens the picker.
void loaddrawing();

// The picker over the files that match pattern: the chosen path (the
// pattern's directory part and the whole name), or an empty string when
// nothing matches or the user gave up.
std::string pickfile(const char *pattern);
