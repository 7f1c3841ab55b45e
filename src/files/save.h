// save.h - the save command.
#pragma once

// Alt-S: asks how many rows, the name and the format, and writes the canvas
// rows down to the cursor's row. Returns 0.
int savedrawing();

// 1 when a regular file of that name exists, hidden or read-only files
// included; a name with "*" or "?" exists when any file matches it.
int fileexists(const char *name);

// When the editor must end without Alt-X (hang-up, end of input, SIGTERM),
// keeps the whole canvas in the Vorel format in a new file, NAME.save beside
// the current file when that is a regular file (or a new name), else
// vsketch.save in the current directory, and tells the user where with
// term_note.
void rescuedrawing();
