// startup.cpp - start-up, the title box, the status line's position field
// and the main loop.
#include "commands/loop.h"

#include <cstdio>

#include "editor/undo.h"
#include "commands/lettering.h"
#include "commands/load.h"
#include "screen/console.h"
#include "commands/charsets.h"
#include "commands/tools.h"
#include "editor/drawing.h"

// ---------------------------------------------------------- status line ---

// The row in the picture first, then the column, blanks behind it up to the
// colour sample, so that what a longer field showed is covered.
static void showposition()
{
    constexpr int FIELD = 11;  // "(10000,80) "
    char field[24];
    std::snprintf(field, sizeof field, "(%d,%d)", E.cursor_y, E.cursor_x);
    cursorto(1, 1);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("%-*s", FIELD, field);
}

// ----------------------------------------------------------- main loop ---

void editinit()
{
    const EditorState start;
    E.fg_color = start.fg_color;
    E.bg_color = start.bg_color;
    E.overwrite_flag = start.overwrite_flag;
    E.current_set = start.current_set;
    toolinit();
    E.lettering.on = false;
    E.cursor_x = 1;
    E.cursor_y = E.view_top;
    render_view();
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    textcolor(color::LightRed);
    textbackground(color::Black);
    cprintf("(1,1)");
    showset(E.current_set + 1);
    showcursor();
    showcolor();
    modecursor();
    con.wscroll = 0;
}

void editstep()
{
    runkey(loopkey());
    follow_cursor();
    history_record();
    render_view();
    showtool();
    setcursorshape(0);
    showposition();
    if (E.lettering.on) showlettering();
    textattr(drawing_attr());
    showcursor();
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

// The box stands on a screen cleared white on black, which is the new
// drawing too.
static void titlebox()
{
    textcolor(color::White);
    textbackground(color::Black);
    clearwindow();
    E.pic = blank_picture(PICTURE_MIN_ROWS, con.attr);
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
    // A dialog open around the whole run stays registered (the headless
    // tests' frozen screen).
    const ScreenCells *covered = E.covered;
    E = EditorState{};
    E.covered = covered;
    console_keyboard_lost = editor_abort;
    titlebox();
    if (argc > 1) {
        if (loadfile(argv[1])) E.current_file = argv[1];
    }
    editloop();
}
