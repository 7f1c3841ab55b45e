// dispatch.cpp - extended keys: cursor movement, the editing commands, the
// colour and set keys, clear and exit, and the commands of the tools.
#include "commands/loop.h"
#include "editor/prompts.h"
#include "editor/undo.h"
#include "commands/export.h"
#include "commands/load.h"
#include "commands/recorddialog.h"
#include "commands/save.h"
#include "screen/console.h"
#include "commands/block.h"
#include "commands/charsets.h"
#include "commands/colors.h"
#include "commands/height.h"
#include "commands/help.h"
#include "commands/lettering.h"
#include "commands/tools.h"
#include "editor/drawing.h"

// ------------------------------------------------------------- helpers ---

// Makes the drawing colours current.
static void drawingcolors()
{
    textattr(drawing_attr());
}

// The drawing foreground on black: what the edits that close up a row or
// the canvas leave in the freed Cells.
static uint8_t fg_on_black() { return static_cast<uint8_t>(E.fg_color); }

// ---------------------------------------------------------- the edits ---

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
    showcursor();
    drawingcolors();
}

// The row right of the cursor closes up; the freed column 80 is blanked in
// the drawing foreground on black.
static void deletechar()
{
    int x = E.cursor_x, y = E.cursor_y;
    move_cells(x + 1, y, SCREEN_W, y, x, y);
    blank_cells(SCREEN_W, y, SCREEN_W, y, fg_on_black());
}

static void cyclecolor(int code)
{
    switch (code) {
    case scan::CtrlUp: E.fg_color = (E.fg_color + 1) % 16; break;
    case scan::CtrlDown: E.fg_color = (E.fg_color + 15) % 16; break;
    case scan::CtrlRight: E.bg_color = (E.bg_color + 1) % background_count(); break;
    case scan::CtrlLeft: E.bg_color = (E.bg_color + background_count() - 1) % background_count(); break;
    }
    showcolor();
}

// Alt-Backspace and Alt-R: the bell when there is nothing to take back or
// to do again. A load or the SAUCE dialog taken back or done again may
// switch iCE: the colours and the status line follow.
static void undoredo(bool (*step)())
{
    if (!step()) return term_bell();
    E.bg_color %= background_count();
    showcolor();
}

static void selectset(int index)
{
    E.current_set = index;
    showset(E.current_set + 1);
}

// Blanks column x of the picture. A shift of the whole picture uses the
// full drawing colours; a shift of part of it the drawing foreground on
// black.
static void blankcolumn(int x, bool whole)
{
    blank_cells(x, 1, x, E.pic.height(), whole ? drawing_attr() : fg_on_black());
}

// Alt-Left: the picture left of the cursor, cursor column included, moves
// one column left; at either edge the whole picture does.
static void shiftleft()
{
    int x = E.cursor_x;
    bool whole = x == 1 || x == SCREEN_W;
    int right = whole ? SCREEN_W : x;
    turn_columns(1, right, RowTurn::Left);
    blankcolumn(right, whole);
}

// Alt-Right: a blank column at the cursor; in column 80 the whole picture
// moves right and the blank column is column 1.
static void shiftright()
{
    int x = E.cursor_x;
    bool whole = x == SCREEN_W;
    int left = whole ? 1 : x;
    turn_columns(left, SCREEN_W, RowTurn::Right);
    blankcolumn(left, whole);
}

// Alt-Y: the rows below the cursor's move up; the last row comes blank.
static void deleterow() { delete_row(E.cursor_y, E.pic.height(), drawing_attr()); }

// Alt-I: the rows from the cursor's down move down over a blank one. A last
// row that shows anything is not pushed off: the picture grows by a row,
// unless it is as tall as a picture may be.
static void insertrow()
{
    if (row_used(E.pic.height()) && E.pic.height() < MAX_PICTURE_ROWS) set_height(E.pic.height() + 1);
    insert_row(E.cursor_y, E.pic.height(), drawing_attr());
}

// A notch of the wheel scrolls the view by this many rows.
constexpr int WHEEL_ROWS = 3;

// ------------------------------------------------------- confirmations ---

// Asks the question on rows 24-25 over the drawing. On no the screen and
// the cursor are put back exactly; on yes the question stays, in light red
// on black, for the caller to clear.
static int confirm(const char *question)
{
    CoveredScreen cover;
    textcolor(color::LightRed);
    textbackground(color::Black);
    cursorto(1, bottom_row() - 1);
    deleteline();
    deleteline();
    cprintf("%s", question);
    if (askyesno()) return 1;
    textcolor(color::White);
    textbackground(color::Black);
    clearwindow();
    cover.restore();
    showcursor();
    return 0;
}

// The new drawing is blank in the colours the question was asked in.
static void clearscreen()
{
    if (!confirm("Clear Screen? ")) return;
    clearwindow();
    replace_picture(blank_picture(PICTURE_MIN_ROWS, con.attr), 1);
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

// The block editor draws its own status line; row 1 is put back after it.
static void blockcmd()
{
    StatusLineImage status;
    status.take();
    blockedit();
    status.show();
}

// The loader writes its messages with wrapping on.
static void loadcmd()
{
    con.wscroll = 1;
    loaddrawing();
    con.wscroll = 0;
}

// --------------------------------------------------------- dispatcher ---

// The commands of the single scan codes; any other code does nothing.
static void runcommand(const KeyEvent &k)
{
    switch (int code = k.code - KEY_EXTENDED) {
    case scan::Up: case scan::Down: case scan::Left: case scan::Right: case scan::Home: case scan::End:
    case scan::PgUp: case scan::PgDn: case scan::CtrlHome: case scan::CtrlEnd: move_cursor(code); break;
    case scan::WheelUp: scroll_view(-WHEEL_ROWS); break;
    case scan::WheelDown: scroll_view(WHEEL_ROWS); break;
    case scan::Ins: togglemode(); break;
    case scan::Del: deletechar(); break;
    case scan::CtrlUp: case scan::CtrlDown: case scan::CtrlLeft: case scan::CtrlRight: cyclecolor(code); break;
    case scan::AltY: deleterow(); break;
    case scan::AltI: insertrow(); break;
    case scan::AltH: askheight(); break;
    case scan::AltLeft: shiftleft(); break;
    case scan::AltRight: shiftright(); break;
    case scan::AltC: clearscreen(); break;
    case scan::AltX: exitprogram(); break;
    case scan::AltA: colordialog(); break;
    case scan::AltU: colorunder(); break;
    case scan::AltG: globalcolor(); break;
    case scan::AltF: chooseset(); break;
    case scan::AltB: blockcmd(); break;
    case scan::AltZ: showhelp(); break;
    case scan::AltS: savedrawing(); break;
    case scan::AltL: loadcmd(); break;
    case scan::AltBackspace: undoredo(history_undo); break;
    case scan::AltR: undoredo(history_redo); break;
    case scan::MouseLeft: clickcursor(k); break;
    case scan::AltE: exportdrawing(); break;
    case scan::AltN: toggleice(); break;
    case scan::AltD: choosetool(); break;
    case scan::AltT: lettering(); break;
    case scan::AltQ: recorddialog(); break;
    }
}

void dispatchkey(const KeyEvent &k)
{
    int code = k.code - KEY_EXTENDED;
    if (code >= scan::F1 && code <= scan::F10)
        typechar(char_sets[E.current_set][code - scan::F1]);
    else if (code >= scan::AltF1 && code <= scan::AltF10)
        selectset(code - scan::AltF1);
    else if (code >= scan::Alt1 && code <= scan::Alt5)
        selectset(10 + code - scan::Alt1);
    else
        runcommand(k);
}
