// save.h - the save command.
#pragma once

// Alt-S: asks how many rows, the name and the format, and writes the canvas
// rows down to the cursor's row.
void savedrawing();

// The number of canvas rows a save writes with the cursor on screen row
// cursor_row: those down to it, 1 to 24.
int savedrows(int cursor_row);

// 1 when a regular file of that name exists, hidden or read-only files
// included; a name with "*" or "?" exists when any file matches it.
int fileexists(const char *name);
