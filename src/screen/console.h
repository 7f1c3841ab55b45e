// console.h - the text screen of 80x25 Cells and the keyboard.
//
// The screen array below is what the terminal shows. Every operation acts
// on it; a backend (backend.h) shows it on a real
// terminal when the program waits for a key, or a test reads it back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/backend.h"

// ---------------------------------------------------------------- model ---

constexpr int SCREEN_W = 80;
constexpr int SCREEN_H = 25;

struct Cell {
    uint8_t ch;    // CP437 character code; every value 0-255 has a glyph
    uint8_t attr;  // bits 0-3 foreground, 4-6 background, 7 blink
    bool operator==(const Cell &) const = default;
};
static_assert(sizeof(Cell) == 2, "a Cell is its two bytes, character first");

// A rectangle's Cells, row by row, two bytes a Cell (character, attribute).
// Callers own the buffer; the whole screen takes 4000 bytes.
using ScreenImage = uint8_t;
constexpr int SCREEN_BYTES = SCREEN_W * SCREEN_H * 2;
constexpr int CANVAS_BYTES = SCREEN_W * (SCREEN_H - 1) * 2;

struct Window {
    int left, top, right, bottom;  // screen coordinates, inclusive
};

enum class CursorShape : uint8_t { Hidden = 0, Block = 1, Underline = 2 };

// The whole console state; one instance per program.
struct Console {
    std::array<Cell, SCREEN_W * SCREEN_H> cells;  // row-major, (1,1) first
    Window win;          // output, clearing and relative positions refer to it
    uint8_t attr;        // given to every character written and Cell blanked
    int x, y;            // the one cursor, screen coordinates, 1-based
    CursorShape shape;   // as last set with setcursorshape
    bool ice;            // attribute bit 7 shows as a bright background, not blink
    int wscroll;         // 1: output past the window's right edge goes to the next row
    // The rows the terminal shows: SCREEN_H, or one fewer on a terminal of
    // 24 rows, which then never shows the last row of the Cells.
    int rows;
};

extern Console con;

// Resets the console to its start state: whole-screen window, blank Cells,
// cursor at (1,1), `con.wscroll` 1, the given attribute (bit 7 cleared), all
// SCREEN_H rows shown.
void console_init(uint8_t attr = 7);

inline Cell &cell_at(int x, int y) { return con.cells[(y - 1) * SCREEN_W + (x - 1)]; }

// --------------------------------------------------------- operations ---

void textcolor(int c);
void textbackground(int c);
void textattr(int a);

void setwindow(int left, int top, int right, int bottom);
void cursorto(int x, int y);  // window-relative; a target outside is ignored
int wherex();
int wherey();

int cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int putch(int c);
int outchr(int c);

void clearwindow();
void cleartoeol();
void insertline();
void deleteline();

int readrect(int left, int top, int right, int bottom, ScreenImage *image);
int writerect(int left, int top, int right, int bottom, const ScreenImage *image);
int moverect(int left, int top, int right, int bottom, int destleft, int desttop);

// ------------------------------------------------------------ images ---
// Whole-width bands of screen rows that know their place and size, for the
// commands that keep part of the screen to put it back or to read it: the
// whole screen, the canvas (rows 2-25), the status line.
using ScreenCells = std::array<Cell, SCREEN_W * SCREEN_H>;

template <int Top, int Rows>
struct RowsImage {
    static constexpr int TOP = Top, BOTTOM = Top + Rows - 1;
    std::array<Cell, SCREEN_W * Rows> cells;

    // The image as readrect's bytes, from screen row y on.
    const ScreenImage *row(int y) const { return reinterpret_cast<const ScreenImage *>(&cells[(y - Top) * SCREEN_W]); }
    ScreenImage *row(int y) { return reinterpret_cast<ScreenImage *>(&cells[(y - Top) * SCREEN_W]); }
    const ScreenImage *bytes() const { return row(Top); }
    ScreenImage *bytes() { return row(Top); }

    void take() { readrect(1, Top, SCREEN_W, BOTTOM, bytes()); }
    void show() const { writerect(1, Top, SCREEN_W, BOTTOM, bytes()); }
};

using ScreenShot = RowsImage<1, SCREEN_H>;
using CanvasImage = RowsImage<2, SCREEN_H - 1>;
using StatusLineImage = RowsImage<1, 1>;
static_assert(sizeof(CanvasImage) == CANVAS_BYTES, "an image is readrect's bytes and nothing else");

void setcursorshape(int n);

// The next whole key (backend.h): an ordinary key's byte, KEY_EXTENDED +
// scan code, a click with its Cell; code -1 when the keyboard cannot be
// read (input ended, the terminal hung up, the program was told to stop).
KeyEvent readkey();

// Called by readkey, when set, before it reports -1. A program whose every
// key reader would otherwise need a case for the lost keyboard (the editor:
// its loop, prompts and dialogs) ends here instead, in one place.
extern void (*console_keyboard_lost)();

// ---------------------------------------------------- standard output ---
// The teletype road: writes at the same cursor, ignores the window and
// `con.wscroll`. 13 goes to column 1, 8 one column left without erasing, 10 is
// sent as 13 10, on row 25 a line feed scrolls the whole screen; any other
// byte is shown in the current attribute and the cursor moves right.
void stdout_putc(int c);
void stdout_puts(const char *s);

// -------------------------------------------------------- stream echo ---
// The viewer streams what the console does rather than painting a screen:
// when set, this hook hears every event of both output roads, in order.
enum class Echo : uint8_t {
    Glyph,      // run[0..n) written at the cursor in attr, cursor n columns right
    Return,     // cursor to the window's left edge (column 1 on screen)
    LineFeed,   // cursor one row down (the screen may scroll)
    Backspace,  // cursor one column left, nothing erased
    Wrap,       // cursor past column 80 went on at the start of the next row
    Bell,
};
// run and n describe the characters of a Glyph event; other events give
// nullptr and 0. A run never crosses a wrap.
extern void (*console_echo)(Echo e, const uint8_t *run, size_t n, uint8_t attr);

// Writes n bytes with the console writer's rules, exactly as n calls of
// putch would; a reader with a whole run of characters at hand (a drawing
// file) spares the calls.
void putrun(const uint8_t *s, size_t n);

// The same for Cells' characters, where every byte is a glyph: 7, 8, 10
// and 13 included. Wraps and scrolls as the writer does.
void putglyphs(const uint8_t *s, size_t n);

// -------------------------------------------------------------- keys ---
// Scan codes of the extended keys the programs act on (0 comes first).
namespace scan {
constexpr int AltBackspace = 14, AltQ = 16, AltE = 18, AltR = 19, AltT = 20;
constexpr int AltY = 21, AltU = 22, AltI = 23, AltA = 30, AltS = 31, AltD = 32, AltF = 33,
              AltG = 34, AltH = 35, AltL = 38, AltZ = 44, AltX = 45, AltC = 46, AltB = 48, AltN = 49;
constexpr int F1 = 59, F10 = 68;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
              Down = 80, PgDn = 81, Ins = 82, Del = 83;
constexpr int AltF1 = 104, AltF10 = 113;
constexpr int CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlHome = 119;
constexpr int Alt1 = 120, Alt5 = 124;
constexpr int CtrlUp = 141, CtrlDown = 145;
constexpr int AltLeft = 155, AltRight = 157;
// A plain press of the left mouse button: no PC key sends this code. The
// key's event carries where the click landed.
constexpr int MouseLeft = 240;
// A notch of the mouse wheel up or down, with the Cell under the pointer;
// no PC key sends these codes either.
constexpr int WheelUp = 241, WheelDown = 242;
// Not a key: the terminal changed between 24 and 25 rows (con.rows), and
// the program lays its screen out anew, as after any key.
constexpr int Resize = 243;
// A plain press of the right button; the pointer moved with the left or
// right button held (a drag); a button let go. Each with its Cell. Only the
// editor's main loop reads them (drawing); wholekey() passes them over.
constexpr int MouseRight = 244, MouseDrag = 245, MouseRelease = 246;
}  // namespace scan

namespace keych {
constexpr int Backspace = 8, Tab = 9, Enter = 13, CtrlN = 14, CtrlX = 24, Esc = 27;
}
