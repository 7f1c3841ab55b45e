// dispatch.cpp - extended keys: cursor movement, the editing commands, the
// colour and set keys, clear and exit, and the commands of the tools.
#include "commands/loop.h"
#include "editor/prompts.h"
#include "editor/undo.h"
#include "commands/export.h"
#include "commands/load.h"
#include "commands/save.h"
#include "screen/console.h"
#include "commands/block.h"
#include "commands/charsets.h"
#include "commands/colors.h"
#include "commands/help.h"

// ------------------------------------------------------------- helpers ---

// Makes the drawing colours current.
static void drawingcolors()
{
    textcolor(E.fg_color);
    textbackground(E.bg_color);
}

// One blank at (x, y) in the current colours; the cursor is left wherever
// the write put it.
static void blankat(int x, int y)
{
    cursorto(x, y);
    putch(' ');
}

// ---------------------------------------------------------- the edits ---

// Up stops at row 2 itself so that the cursor never reaches the status
// line; every other edge is cursorto refusing a target off the screen.
static void cursormove(int code)
{
    int x = E.cursor_x, y = E.cursor_y;
    switch (code) {
    case scan::Up: if (y != 2) cursorto(x, y - 1); break;
    case scan::Down: cursorto(x, y + 1); break;
    case scan::Left: cursorto(x - 1, y); break;
    case scan::Right: cursorto(x + 1, y); break;
    case scan::Home: cursorto(1, y); break;
    case scan::End: cursorto(SCREEN_W, y); break;
    case scan::PgUp: cursorto(x, 2); break;
    case scan::PgDn: cursorto(x, SCREEN_H); break;
    }
}

static void togglemode()
{
    cursorto(20, 1);
    textcolor(color::LightGreen);
    textbackground(color::Black);
    if (E.overwrite_flag) {
        cprintf("Insert");
        setcursorshape(2);
    } else {
        cprintf("      ");
        setcursorshape(1);
    }
    E.overwrite_flag = !E.overwrite_flag;
    cursorto(E.cursor_x, E.cursor_y);
    drawingcolors();
}

// The row right of the cursor closes up; the freed column 80 is blanked in
// the drawing foreground on black, on row 25 too, where leaving it would
// show its character twice.
static void deletechar()
{
    int x = E.cursor_x, y = E.cursor_y;
    moverect(x + 1, y, SCREEN_W, y, x, y);
    textbackground(color::Black);
    blankat(SCREEN_W, y);
    textbackground(E.bg_color);
    cursorto(x, y);
}

static void cyclecolor(int code)
{
    switch (code) {
    case scan::CtrlUp: E.fg_color = (E.fg_color + 1) % 16; break;
    case scan::CtrlDown: E.fg_color = (E.fg_color + 15) % 16; break;
    case scan::CtrlRight: E.bg_color = (E.bg_color + 1) % 8; break;
    case scan::CtrlLeft: E.bg_color = (E.bg_color + 7) % 8; break;
    }
    showcolor();
}

// Alt-Backspace and Alt-R: the bell when there is nothing to take back or
// to do again.
static void undo()
{
    if (!history_undo()) term_bell();
}

static void redo()
{
    if (!history_redo()) term_bell();
}

static void selectset(int index)
{
    E.current_set = index;
    showset(E.current_set + 1);
}

// Blanks column x of the canvas. A shift of the whole canvas uses the full
// drawing colours; a shift of part of it the drawing foreground on black.
static void blankcolumn(int x, bool whole)
{
    if (!whole) textbackground(color::Black);
    for (int y = 2; y <= SCREEN_H; y++) blankat(x, y);
    textbackground(E.bg_color);
}

// Alt-Left: the canvas left of the cursor, cursor column included, moves
// one column left; at either edge the whole canvas does.
static void shiftleft()
{
    int x = E.cursor_x;
    bool whole = x == 1 || x == SCREEN_W;
    int right = whole ? SCREEN_W : x;
    setcursorshape(0);
    moverect(2, 2, right, SCREEN_H, 1, 2);
    blankcolumn(right, whole);
    cursorto(E.cursor_x, E.cursor_y);
    modecursor();
}

// Alt-Right: a blank column at the cursor; in column 80 the whole canvas
// moves right and the blank column is column 1.
static void shiftright()
{
    int x = E.cursor_x;
    bool whole = x == SCREEN_W;
    int left = whole ? 1 : x;
    setcursorshape(0);
    moverect(left, 2, SCREEN_W - 1, SCREEN_H, left + 1, 2);
    blankcolumn(left, whole);
    cursorto(E.cursor_x, E.cursor_y);
    modecursor();
}

// ------------------------------------------------------- confirmations ---

// Asks the question on rows 24-25 over the drawing. On no the screen and
// the cursor are put back exactly; on yes the question stays, in light red
// on black, for the caller to clear.
static int confirm(const char *question)
{
    CoveredScreen cover;
    textcolor(color::LightRed);
    textbackground(color::Black);
    cursorto(1, 24);
    deleteline();
    deleteline();
    cprintf("%s", question);
    if (askyesno()) return 1;
    textcolor(color::White);
    textbackground(color::Black);
    clearwindow();
    cover.restore();
    cursorto(E.cursor_x, E.cursor_y);
    return 0;
}

static void clearscreen()
{
    if (!confirm("Clear Screen? ")) return;
    clearwindow();
    editinit();
}

static void exitprogram()
{
    if (!confirm("Exit VorelSketch? ")) return;
    clearwindow();
    setcursorshape(2);
    editor_exit(0);
}

// ------------------------------------------------- the tools' commands ---

static void globalcolorcmd()
{
    CanvasImage canvas;
    canvas.take();
    globalcolor(canvas);
}

// The block editor draws its own status line; row 1 is put back after it.
static void blockcmd()
{
    StatusLineImage status;
    status.take();
    blockedit();
    status.show();
}

// The loader writes its messages and the drawing with wrapping on.
static void loadcmd()
{
    con.wscroll = 1;
    loaddrawing();
    con.wscroll = 0;
}

// --------------------------------------------------------- dispatcher ---

// The commands of the single scan codes; any other code does nothing.
static void runcommand(int code)
{
    switch (code) {
    case scan::Up: case scan::Down: case scan::Left: case scan::Right:
    case scan::Home: case scan::End: case scan::PgUp: case scan::PgDn: cursormove(code); break;
    case scan::Ins: togglemode(); break;
    case scan::Del: deletechar(); break;
    case scan::CtrlUp: case scan::CtrlDown: case scan::CtrlLeft: case scan::CtrlRight: cyclecolor(code); break;
    case scan::AltY: deleteline(); break;
    case scan::AltI: insertline(); break;
    case scan::AltLeft: shiftleft(); break;
    case scan::AltRight: shiftright(); break;
    case scan::AltC: clearscreen(); break;
    case scan::AltX: exitprogram(); break;
    case scan::AltA: colordialog(); break;
    case scan::AltU: colorunder(); break;
    case scan::AltG: globalcolorcmd(); break;
    case scan::AltF: chooseset(); break;
    case scan::AltB: blockcmd(); break;
    case scan::AltZ: showhelp(); break;
    case scan::AltS: savedrawing(); break;
    case scan::AltL: loadcmd(); break;
    case scan::AltBackspace: undo(); break;
    case scan::AltR: redo(); break;
    case scan::MouseLeft: clickcursor(); break;
    case scan::AltE: exportdrawing(); break;
    case scan::AltN: con.ice = !con.ice; break;  // the Cells stay; only how bit 7 shows changes
    }
}

void dispatchkey(int code)
{
    if (code >= scan::F1 && code <= scan::F10)
        typechar(char_sets[E.current_set][code - scan::F1]);
    else if (code >= scan::AltF1 && code <= scan::AltF10)
        selectset(code - scan::AltF1);
    else if (code >= scan::Alt1 && code <= scan::Alt5)
        selectset(10 + code - scan::Alt1);
    else
        runcommand(code);
}
