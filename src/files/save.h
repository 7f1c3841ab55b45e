// save.h - the save command.
#pragma once

int savedrawing();
int fileexists(const char *name);

// When the editor must end without Alt-X (hang-up, end of input, SIGTERM),
// keeps the canvas in a file of its own so that no work is lost.
void rescuedrawing();
