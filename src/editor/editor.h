// editor.h - the editor core: its state, whole keys, covered screens, the
// ending and the status line's helpers; everything the commands build on.
//
// The drawing is the screen itself (console.h): rows 2-25 are the canvas,
// row 1 the status line. What the editor remembers besides is below.
#pragma once

#include <string>

#include "screen/backend.h"
#include "screen/console.h"

// -------------------------------------------------------------- colours ---
// The PC text palette by name, for textcolor and textbackground (0-7 only).
namespace color {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
              DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
              LightMagenta = 13, Yellow = 14, White = 15;
}

// ---------------------------------------------------------------- state ---
// Everything the editor remembers besides the screen, with the values a run
// starts from. Only Alt-C (back to these but for the file name) and a load
// (set and typing mode) put values back.
struct EditorState {
    int fg_color = color::White;  // drawing foreground, 0-15
    int bg_color = color::Black;  // drawing background, 0-7
    int overwrite_flag = 1;       // 1 overwrite, 0 insert
    int current_set = 0;          // index 0-14 of the character set on F1-F10
    int cursor_x = 1;             // the cursor when the key being run was pressed, 1-80
    int cursor_y = 2;             // ... its row, 1-25
    std::string current_file;     // last loaded or named on the command line
};

extern EditorState E;

// ------------------------------------------------------- status fields ---

// The cursor shape of the typing mode: block for overwrite, underline for
// insert.
void modecursor();
// Redraws the colour sample on the status line; the drawing colours are
// current afterwards and the cursor stays.
void showcolor();

// --------------------------------------------------------------- ending ---
// When no key can ever come again (input ended, the terminal hung up, the
// program was told to stop) readkey reports -1. The editor must neither
// take that for a key (it would type byte 255 for ever) nor hang, and it
// must not lose the drawing. One handler covers every key reader, the main
// loop, the prompts and every tool's dialog alike: vsketch_main installs
// editor_abort as the console's console_keyboard_lost, so inside the editor
// readkey never returns -1. editor_abort keeps the drawing with
// rescuedrawing() and ends the program with status 1 through term_exit,
// which gives the terminal back.
//
// A dialog draws over the canvas, so at that moment the screen is not the
// drawing. A dialog that saved the whole screen before drawing declares the
// image with a CoveredScreen for as long as it covers the canvas; the abort
// puts that image back before the rescue, so what is kept is the drawing,
// not the dialog.

// The one reader of whole keys in the editor: an ordinary key's byte 1-255,
// or KEY_EXTENDED + scan code (backend.h) for an extended key, so that a
// scan code is never mistaken for the letter of the same number (Del is 83,
// "S"). Scan codes the PC never sends (a mouse click) pass through like any
// other. Never -1.
int wholekey();
constexpr int ext(int scancode) { return KEY_EXTENDED + scancode; }
// Waits for any one key, an extended one read whole.
void waitkey();

// Keeps the drawing and ends the program with status 1.
[[noreturn]] void editor_abort();

// Ends the program with the status; the only ways out are Alt-X (0) and
// editor_abort (1).
[[noreturn]] void editor_exit(int status);

// Whether a dialog covers the drawing at the moment (a CoveredScreen lives).
bool dialog_open();

// What a dialog does first: takes the whole screen as it finds it and, for
// its lifetime, declares that image the drawing. Nested dialogs keep the
// outermost image, which is the one that holds the drawing.
class CoveredScreen {
public:
    CoveredScreen();
    // Declares an image held elsewhere instead (the headless tests declare
    // the live screen, so that a dialog stays visible after the keys end).
    explicit CoveredScreen(const ScreenCells &whole);
    ~CoveredScreen();
    CoveredScreen(const CoveredScreen &) = delete;
    CoveredScreen &operator=(const CoveredScreen &) = delete;

    // Puts the whole screen back as it was taken.
    void restore() const { image.show(); }

    ScreenShot image;  // the screen when the dialog opened

private:
    bool outermost;  // this one registered the image and releases it
};
