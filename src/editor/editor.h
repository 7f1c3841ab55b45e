// editor.h - the editor core: its state, whole keys, covered screens, the
// ending and the status line's helpers; everything the commands build on.
//
// The drawing is a Picture (formats/picture.h) of 1 to 10,000 rows held in
// the editor's state; the screen is a view of it. Row 1 of the screen is the
// status line, rows 2-25 show 24 rows of the picture from the view's top row
// on (drawing.h renders them there); on a terminal of 24 rows the view has
// 23, and what the screen shows on its last three rows sits a row higher
// (bottom_row). The cursor may stand on any row of the
// picture; the view follows it. Commands change the picture; dialogs draw on
// the screen only and put it back.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/undo.h"
#include "formats/picture.h"
#include "formats/tdf.h"
#include "screen/backend.h"
#include "screen/console.h"

// -------------------------------------------------------------- colours ---
// The PC text palette by name, for textcolor and textbackground (0-7 only).
namespace color {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
              DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
              LightMagenta = 13, Yellow = 14, White = 15;
}

// --------------------------------------------------------------- view ---

constexpr int VIEW_ROWS = SCREEN_H - 1;   // picture rows a screen of 25 rows shows
constexpr int VIEW_SCREEN_TOP = 2;        // the screen row of the view's top row
// A new drawing's height, and the least that Alt-H gives; pictures read
// from shorter files are made as tall.
constexpr int PICTURE_MIN_ROWS = VIEW_ROWS;

// The picture rows the view shows: one fewer than the terminal's rows.
inline int view_rows() { return con.rows - 1; }
// The screen's last row (25, or 24 on a terminal of 24 rows): the dialogs
// that ask on the bottom rows count from it.
inline int bottom_row() { return con.rows; }

// A picture of rows blank Cells of the attribute.
Picture blank_picture(int rows, uint8_t attr);

// ------------------------------------------------------------ lettering ---

// A letter drawn while lettering, as Backspace takes it back: where it
// stood, what its Cells covered (the rectangle of its size inside the
// picture, row by row; none for a space), and where the pen was.
struct DrawnLetter {
    int x, y;              // its top-left Cell
    int width, height;     // the rectangle kept in under
    std::vector<Cell> under;
};

// Alt-T: typed characters drawn as the letters of a TheDraw font.
struct Lettering {
    bool on = false;             // typed characters are letters
    TdfFont font;                // the font they are drawn in
    std::string file;            // the font's file, its number there (from 1; 0: none chosen yet)
    int number = 0;              // ... and the outline style: the next Alt-T offers them again
    int style = 0;
    int left = 1, top = 1;       // where the line being lettered starts; Enter goes the font's height below
    int pen = 1;                 // the column of the next letter: past the picture's edge once the line ran off it
    std::vector<DrawnLetter> drawn;  // the letters Backspace takes back, the last one last
    std::string said;            // what the status line adds for one key ("no letter x"), or ""
};

// ---------------------------------------------------------------- state ---
// Everything the editor holds, with the values a run starts from. Alt-C
// puts the pen, mode, set and cursor back (editinit) over a cleared picture;
// a load puts back set and typing mode.
struct EditorState {
    Picture pic = blank_picture(VIEW_ROWS, BLANK_CELL.attr);  // the document
    int view_top = 1;             // the picture row shown on screen row 2
    int cursor_x = 1;             // the cursor's column, 1-80
    int cursor_y = 1;             // ... and its picture row
    int fg_color = color::White;  // drawing foreground, 0-15
    int bg_color = color::Black;  // drawing background, 0-7; 0-15 with iCE on
    int overwrite_flag = 1;       // 1 overwrite, 0 insert
    int current_set = 0;          // index 0-14 of the character set on F1-F10
    bool ice = false;             // attribute bit 7 shows as a bright background, not blink
    bool sauce_dated = false;     // the record's date was given in Alt-Q: exports write it, not today's
    std::string current_file;     // last loaded or named on the command line
    bool file_cut = false;        // ... but not read whole: no save offers to write over it
    History history;              // undo and redo (undo.h)
    Lettering lettering;          // Alt-T: big letters from a font (off at the start)
    // The whole screen as the outermost open dialog found it, or none; the
    // ending puts it back so that the last screen shown is the drawing.
    const ScreenCells *covered = nullptr;
};

extern EditorState E;

// The picture row on the view's bottom screen row.
inline int view_bottom() { return E.view_top + view_rows() - 1; }
// The highest view top the picture allows.
inline int last_view_top() { return std::max(1, E.pic.height() - view_rows() + 1); }
// Scrolls the view as little as it takes to show the cursor's row.
void follow_cursor();
// The screen row of a picture row.
inline int screen_row(int y) { return y - E.view_top + VIEW_SCREEN_TOP; }
// The console's cursor on the editor's cursor, in the window of the whole
// screen.
void showcursor();

// ------------------------------------------------------- status fields ---

// The cursor shape of the typing mode: block for overwrite, underline for
// insert.
void modecursor();
// Redraws the colour sample on the status line, and "iCE" in columns 26-28
// while bright backgrounds are on (blanks while off); the drawing colours
// are current afterwards and the cursor stays.
void showcolor();

// --------------------------------------------------------------- ending ---
// When no key can ever come again (input ended, the terminal hung up, the
// program was told to stop) readkey reports -1. The editor must neither
// take that for a key nor hang, and it must not lose the drawing. One
// handler covers every key reader, the main loop, the prompts and every
// tool's dialog alike: vsketch_main installs editor_abort as the console's
// console_keyboard_lost, so inside the editor readkey never returns -1.
// editor_abort keeps the picture with rescuedrawing() and ends the program
// with status 1 through term_exit, which gives the terminal back. Dialogs
// never write the picture, so what is kept is the drawing, not a dialog.

// The one reader of whole keys in the editor: an ordinary key's byte 1-255,
// or KEY_EXTENDED + scan code (backend.h) for an extended key, so that a
// scan code is never mistaken for the letter of the same number (Del is 83,
// "S"); a click carries its Cell. Scan codes the PC never sends pass
// through like any other. Never -1.
KeyEvent wholekey();
constexpr int ext(int scancode) { return KEY_EXTENDED + scancode; }
// The main loop's reader: wholekey's keys and the mouse reports only
// drawing takes (the right button, drags, releases), which wholekey passes
// over so that no dialog takes them for a key.
KeyEvent loopkey();
// Waits for any one key, an extended one read whole; a resize of the
// terminal is no key.
void waitkey();

// Keeps the drawing and ends the program with status 1.
[[noreturn]] void editor_abort();

// Ends the program with the status; the only ways out are Alt-X (0) and
// editor_abort (1).
[[noreturn]] void editor_exit(int status);

// ---------------------------------------------------------------- mouse ---
// A left click arrives as the key ext(scan::MouseLeft) with its Cell.

// A click on the view moves the editor's cursor to the picture Cell under
// it; false for any other key or a click elsewhere, which does nothing.
bool clickcursor(const KeyEvent &k);

// Clicks in a list of entries (the file picker, the META lists): a click on
// an entry highlights it, a second click on the same entry with no key in
// between picks it, as Enter does. hit is the entry the key clicked, -1 if
// the key was no click on an entry; last is kept by the list between keys.
enum class ListClick : uint8_t { None, Highlight, Pick };
ListClick listclick(int hit, int &last);

// Whether a dialog covers the view at the moment (a CoveredScreen lives).
bool dialog_open();

// What a dialog does first: takes the whole screen as it finds it, to put
// it back when it closes, and registers it in E.covered for as long as it
// lives. Nested dialogs keep the outermost image.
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
