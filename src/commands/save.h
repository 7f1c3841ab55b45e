// save.h - the save command.
#pragma once

#include <string>

// Alt-S: asks how many rows, the name and the format, and writes the
// picture's rows from the view's top row down to the cursor's row.
void savedrawing();

// The number of canvas rows a save writes with the cursor on screen row
// cursor_row: those down to it, 1 to 24.
int savedrows(int cursor_row);

// The save dialog's questions for the name to write, on rows 23-25: the
// offered name (none when empty) when the user takes it, else a typed one,
// with the overwrite question for an existing file (for the offered one only
// when overwrite_offered is set). Empty when the user gave up or said no.
std::string askfilename(const std::string &offered, bool overwrite_offered);

// "Error Saving File!" until a key.
void report_failure();

// 1 when a regular file of that name exists, hidden or read-only files
// included; a name with "*" or "?" exists when any file matches it.
int fileexists(const char *name);
