// loop.h - the program vsketch: start-up, the main loop and the commands'
// entry points. This is the commands' layer, above the editor core.
#pragma once

#include "editor/editor.h"

// The product's name and version as the title box shows it (CP437: the last
// byte is ß); `vsketch --version` prints it too.
constexpr const char VERSION_TEXT[] = "VorelSketch v1.02\xE1";

// The program: title box, command-line load, then the editor's loop. Every
// run starts from the same state whatever an earlier run in the same
// process left behind.
int vsketch_main(int argc, char **argv);

// Runs editinit, starts the history of undo and redo, then editstep forever.
[[noreturn]] void editloop();
// The loop's initialisation: pen, mode, set, tool and cursor back to their
// start values (the picture, the view, the file name and the history stay), the
// status line, the view rendered with the cursor on the view's top-left
// Cell, `con.wscroll` 0. Alt-C runs it again after clearing.
void editinit();
// One turn of the main loop: reads a key and runs it, records what it
// changed in the history, renders the view, then rewrites the position
// field and makes the drawing colours and the cursor shape current again.
void editstep();

// Runs a key of the loop: the current tool takes it first (tools.h); else an
// ordinary key is typed, an extended one goes to dispatchkey.
void runkey(const KeyEvent &k);
// Types one character at the cursor in the drawing colours and mode.
void typechar(int c);
// Runs the command of an extended key; any other key does nothing.
void dispatchkey(const KeyEvent &k);
