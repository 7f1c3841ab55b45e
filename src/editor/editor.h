// editor.h - the editor's state and its core operations.
//
// The drawing is the screen itself (console.h): rows 2-25 are the canvas,
// row 1 the status line. What the editor remembers besides is below.
#pragma once

#include <string>

extern int fg_color;        // drawing foreground, 0-15
extern int bg_color;        // drawing background, 0-7
extern int overwrite_flag;  // 1 overwrite, 0 insert
extern int current_set;     // index 0-14 of the character set on F1-F10
extern int cursor_x;        // cursor column recorded after every key, 1-80
extern int cursor_y;        // cursor row recorded after every key, 1-25
extern std::string current_file;  // last loaded or named on the command line

// The program: title box, command-line load, then the editor's loop.
int vsketch_main(int argc, char **argv);

[[noreturn]] void editloop();
void waitkey();
void modecursor();
void showcolor();

int getkey();
void typekey(int c);
void typechar(int c);
void dispatchkey(int code);
