// save.h - the save command.
#pragma once

#include <string>

// Alt-S: asks how many rows, the name and the format, and writes the
// picture's rows from its first down to the cursor's row.
void savedrawing();

// Whether rows may be written over the named file: yes when it has no more
// rows than that on disk, else (and for a file that went on past the row
// limit) as the user answers the question on rows 24-25.
bool keeps_rows(const std::string &name, int rows);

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
