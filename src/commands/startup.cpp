// startup.cpp - start-up, the title box, the status line's position field
// and the main loop.
#include "commands/loop.h"
#include "editor/undo.h"
#include "commands/load.h"
#include "screen/console.h"
#include "commands/charsets.h"

// ---------------------------------------------------------- status line ---

// Canvas row first, then column; the trailing blank covers the last
// character of a field one character longer, so the field is never cleared.
static void showposition(int x, int y)
{
    cursorto(1, 1);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("(%d,%d) ", y - 1, x);
}

// ----------------------------------------------------------- main loop ---

void editinit()
{
    std::string file = std::move(E.current_file);
    E = EditorState{};
    E.current_file = std::move(file);
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("(1,1)");
    showset(E.current_set + 1);
    cursorto(E.cursor_x, E.cursor_y);
    showcolor();
    modecursor();
    con.wscroll = 0;
}

void editstep()
{
    // The one place the cursor is recorded: every command finds in E where
    // it stood when its key was pressed.
    E.cursor_x = wherex();
    E.cursor_y = wherey();
    dispatchkey(getkey());
    history_record();
    int x = wherex(), y = wherey();
    setcursorshape(0);
    showposition(x, y);
    textcolor(E.fg_color);
    textbackground(E.bg_color);
    cursorto(x, y);
    modecursor();
    // Commands that write longer texts turn wrapping on; editing relies on
    // it being off, so no command can leave it on by mistake.
    con.wscroll = 0;
}

// The history starts with the loop: the title box and the file named on
// the command line are not steps to take back.
void editloop()
{
    editinit();
    history_reset();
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
    E = EditorState{};
    console_keyboard_lost = editor_abort;
    titlebox();
    if (argc > 1) {
        loadfile(argv[1]);
        E.current_file = argv[1];
    }
    editloop();
}
