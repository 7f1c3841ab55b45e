/*
 * Reads and discards keys until readkey goes negative, then ends the program with status 1.
 */
#include "editor/editor.h"
#include "screen/backend.h"
#include "screen/console.h"
int fg_color = 15, bg_color = 0, overwrite_flag = 1, current_set = 0, cursor_x = 1, cursor_y = 2;
std::string current_file;
int vsketch_main(int, char **) { editloop(); }
void editloop() { for (;;) { if (readkey() < 0) term_exit(1); } }
// A zero is the first half of an extended key; its scan code must not reach the next reader.
void waitkey() { if (readkey() == 0) readkey(); }
void modecursor() { setcursorshape(overwrite_flag ? 1 : 2); }
void showcolor() {}
int getkey() { return 1; }
void typekey(int) {}
void typechar(int) {}
void dispatchkey(int) {}
