// state.cpp - the editor core: its state, the whole-key reader, the covered
// screen of an open dialog, the ending, and the status line's colour field.
#include "editor/editor.h"
#include "formats/rescue.h"
#include "screen/backend.h"
#include "screen/console.h"

EditorState E;

// ------------------------------------------------------- lost keyboard ---

// The whole screen as the outermost open dialog found it, or none.
static const ScreenCells *covered;

CoveredScreen::CoveredScreen() : outermost(covered == nullptr)
{
    image.take();
    if (outermost) covered = &image.cells;
}

CoveredScreen::CoveredScreen(const ScreenCells &whole) : outermost(covered == nullptr)
{
    if (outermost) covered = &whole;
}

CoveredScreen::~CoveredScreen()
{
    if (outermost) covered = nullptr;
}

bool dialog_open() { return covered != nullptr; }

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
        if (covered) con.cells = *covered;
        CanvasImage canvas;
        canvas.take();
        rescuedrawing(canvas, E.current_file);
    }
    aborting = false;
    editor_exit(1);
}

// ---------------------------------------------------------------- keys ---

// readkey for editor code: a byte 0-255, never -1, also where the handler
// is not installed (a tool's code run on its own).
static int editkey()
{
    int k = readkey();
    if (k < 0) editor_abort();
    return k;
}

int wholekey()
{
    int c = editkey();
    return c != 0 ? c : ext(editkey());
}

void waitkey() { wholekey(); }

// --------------------------------------------------------------- mouse ---

bool clickcursor()
{
    int x = con.mouse_x, y = con.mouse_y;
    if (x < 1 || x > SCREEN_W || y < 2 || y > SCREEN_H) return false;
    cursorto(x, y);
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

void showcolor()
{
    int x = wherex(), y = wherey();
    cursorto(12, 1);
    textcolor(E.fg_color);
    textbackground(E.bg_color);
    cprintf("Color");
    cursorto(x, y);
}
