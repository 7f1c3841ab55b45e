// state.cpp - the editor core: its state, the whole-key reader, the covered
// screen of an open dialog, the ending, and the status line's colour field.
#include "editor/editor.h"
#include "editor/drawing.h"
#include "formats/rescue.h"
#include "screen/backend.h"
#include "screen/console.h"

EditorState E;

void showcursor()
{
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    cursorto(E.cursor_x, screen_row(E.cursor_y));
}

// ------------------------------------------------------- lost keyboard ---

CoveredScreen::CoveredScreen() : outermost(E.covered == nullptr)
{
    image.take();
    if (outermost) E.covered = &image.cells;
}

CoveredScreen::CoveredScreen(const ScreenCells &whole) : outermost(E.covered == nullptr)
{
    if (outermost) E.covered = &whole;
}

CoveredScreen::~CoveredScreen()
{
    if (outermost) E.covered = nullptr;
}

bool dialog_open() { return E.covered != nullptr; }

void editor_exit(int status)
{
    // A test process goes on reading keys once the editor has ended.
    console_keyboard_lost = nullptr;
    term_exit(status);
}

void editor_abort()
{
    // The rescue itself must not come back here if something in it waits.
    static bool aborting;
    if (!aborting) {
        aborting = true;
        if (E.covered) con.cells = *E.covered;
        E.pic.ice = E.ice;  // the switch goes into the file
        rescuedrawing(E.pic, E.current_file);
    }
    aborting = false;
    editor_exit(1);
}

// ---------------------------------------------------------------- keys ---

KeyEvent loopkey()
{
    KeyEvent k = readkey();
    if (k.code < 0) editor_abort();
    return k;
}

KeyEvent wholekey()
{
    for (;;) {
        KeyEvent k = loopkey();
        if (k.code != ext(scan::MouseRight) && k.code != ext(scan::MouseDrag) && k.code != ext(scan::MouseRelease)) return k;
    }
}

void waitkey()
{
    while (wholekey().code == ext(scan::Resize)) {
    }
}

// --------------------------------------------------------------- mouse ---

bool clickcursor(const KeyEvent &k)
{
    int x = k.x, y = k.y;
    if (k.code != ext(scan::MouseLeft) || x < 1 || x > SCREEN_W || y < VIEW_SCREEN_TOP || y > SCREEN_H) return false;
    E.cursor_x = x;
    E.cursor_y = E.view_top + y - VIEW_SCREEN_TOP;
    return true;
}

ListClick listclick(int hit, int &last)
{
    bool twice = hit >= 0 && hit == last;
    last = hit;
    if (hit < 0) return ListClick::None;
    return twice ? ListClick::Pick : ListClick::Highlight;
}

// ------------------------------------------------------ status fields ---

void modecursor() { setcursorshape(E.overwrite_flag ? 1 : 2); }

// The iCE mark stands between the mode field and the set line.
constexpr int ICE_COLUMN = 27;
constexpr uint8_t ICE_ATTR = color::LightCyan;

void showcolor()
{
    int x = wherex(), y = wherey();
    cursorto(ICE_COLUMN, 1);
    // Off, blanks in the colours of the free column before the mark, which
    // the last clearing of the row left there: the row stays as it was.
    textattr(E.ice ? ICE_ATTR : cell_at(ICE_COLUMN - 1, 1).attr);
    cprintf(E.ice ? "iCE" : "   ");
    cursorto(12, 1);
    textattr(drawing_attr());
    cprintf("Color");
    cursorto(x, y);
}
