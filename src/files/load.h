// load.h - loading a drawing by name or from the file picker.
#pragma once

#include <string>

void loadfile(const char *name);
void loaddrawing();
// The chosen path, or an empty string when nothing was chosen.
std::string pickfile(const char *pattern);
void showfiles(const char *pattern);
void showfile(const char *pattern, int entry);
