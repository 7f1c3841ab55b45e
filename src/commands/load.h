// load.h - loading a drawing by name or from the file picker.
#pragma once

#include <string>
#include <vector>

#include "formats/hostfs.h"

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

// The picker's grid over the files (their names and sizes), the entry
// start (from 0) highlighted first: the index of the one chosen, or -1 when
// there are none or the user gave up. Only the first most are shown; past
// 96 they are shown a page of 96 at a time, PgDn and PgUp turning them.
int pickentry(const std::vector<FoundFile> &files, int most, int start);
