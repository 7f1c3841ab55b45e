// startup.cpp - start-up, the title box, the editor's state, the status
// line's position and colour fields, and the main loop.
#include "editor/editor.h"
#include "files/load.h"
#include "files/save.h"
#include "screen/backend.h"
#include "screen/console.h"
#include "tools/charsets.h"

// ---------------------------------------------------------------- state ---

int fg_color = 15;
int bg_color = 0;
int overwrite_flag = 1;
int current_set = 0;
int cursor_x = 1;
int cursor_y = 2;
std::string current_file;

// ------------------------------------------------------- lost keyboard ---

// The whole-screen image of the outermost open dialog, or none.
static const ScreenImage *covered;

CoveredScreen::CoveredScreen() : outermost(covered == nullptr)
{
    readrect(1, 1, SCREEN_W, SCREEN_H, image);
    if (outermost) covered = image;
}

CoveredScreen::CoveredScreen(const ScreenImage *whole) : outermost(covered == nullptr)
{
    if (outermost) covered = whole;
}

void CoveredScreen::restore() const { writerect(1, 1, SCREEN_W, SCREEN_H, image); }

CoveredScreen::~CoveredScreen()
{
    if (outermost) covered = nullptr;
}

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
        if (covered) writerect(1, 1, SCREEN_W, SCREEN_H, covered);
        rescuedrawing();
    }
    aborting = false;
    editor_exit(1);
}

int editkey()
{
    int k = readkey();
    if (k < 0) editor_abort();
    return k;
}

void waitkey()
{
    if (editkey() == 0) editkey();
}

// ------------------------------------------------------ status fields ---

void modecursor() { setcursorshape(overwrite_flag ? 1 : 2); }

void showcolor()
{
    cursor_x = wherex();
    cursor_y = wherey();
    cursorto(12, 1);
    textcolor(fg_color);
    textbackground(bg_color);
    cprintf("Color");
    cursorto(cursor_x, cursor_y);
}

// Canvas row first, then column; the trailing blank covers the last
// character of a field one character longer, so the field is never cleared.
static void showposition()
{
    cursorto(1, 1);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("(%d,%d) ", cursor_y - 1, cursor_x);
}

// ----------------------------------------------------------- main loop ---

void editinit()
{
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("(1,1)");
    current_set = 0;
    showset(1);
    cursorto(1, 2);
    fg_color = color::White;
    bg_color = color::Black;
    showcolor();
    overwrite_flag = 1;
    setcursorshape(1);
    _wscroll = 0;
}

void editstep()
{
    dispatchkey(getkey());
    cursor_x = wherex();
    cursor_y = wherey();
    setcursorshape(0);
    showposition();
    textcolor(fg_color);
    textbackground(bg_color);
    cursorto(cursor_x, cursor_y);
    modecursor();
    // Commands that write longer texts turn wrapping on; editing relies on
    // it being off, so no command can leave it on by mistake.
    _wscroll = 0;
}

void editloop()
{
    editinit();
    for (;;) editstep();
}

// ------------------------------------------------------------ start-up ---

static void titlebox()
{
    textcolor(color::White);
    textbackground(color::Black);
    clearwindow();
    // Ending while the box is up keeps the empty drawing, not the box.
    CoveredScreen cover;
    setwindow(30, 10, 58, 15);
    textbackground(color::Red);
    setcursorshape(0);
    cprintf("\xD5%s\xB8\r\n", std::string(24, '\xCD').c_str());
    cprintf("\xB3   %s   \xB3\r\n", VERSION_TEXT);
    cprintf("\xD4%s\xBE\r\n", std::string(24, '\xCD').c_str());
    waitkey();
    textbackground(color::Black);
    clearwindow();
    setwindow(1, 1, SCREEN_W, SCREEN_H);
}

int vsketch_main(int argc, char **argv)
{
    fg_color = color::White;
    bg_color = color::Black;
    overwrite_flag = 1;
    current_set = 0;
    cursor_x = 1;
    cursor_y = 2;
    current_file.clear();
    console_keyboard_lost = editor_abort;
    titlebox();
    if (argc > 1) {
        loadfile(argv[1]);
        current_file = argv[1];
    }
    editloop();
}
