// typing.cpp - ordinary keys: characters in overwrite and insert mode,
// Backspace, Enter, Tab and Esc.
#include "commands/loop.h"
#include "commands/lettering.h"
#include "commands/meta.h"
#include "commands/tools.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "screen/console.h"

// Writes c at the cursor in the drawing colours and moves on; after column
// 80 the cursor goes to the start of the next row, but on the picture's last
// row to the start of that same row.
static void putadvance(int c)
{
    put_cell(E.cursor_x, E.cursor_y, Cell{static_cast<uint8_t>(c), drawing_attr()});
    if (E.cursor_x < SCREEN_W) {
        E.cursor_x++;
        return;
    }
    E.cursor_x = 1;
    if (E.cursor_y != E.pic.height()) E.cursor_y++;
}

// Back one Cell, to column 80 of the row above from column 1, and a blank
// in the drawing colours there; nothing on the picture's top-left Cell.
static void backspace()
{
    if (E.cursor_x == 1 && E.cursor_y == 1) return;
    if (E.cursor_x == 1) {
        E.cursor_x = SCREEN_W;
        E.cursor_y--;
    } else {
        E.cursor_x--;
    }
    put_cell(E.cursor_x, E.cursor_y, Cell{' ', drawing_attr()});
}

// Five blanks typed over whatever is there, in either mode, going on to the
// next row past column 80 as typing does. Without a next row it does nothing
// rather than write part of the blanks.
static void tab()
{
    constexpr int TAB_WIDTH = 5;
    if (E.cursor_x + TAB_WIDTH > SCREEN_W && E.cursor_y == E.pic.height()) return;
    for (int i = 0; i < TAB_WIDTH; i++) putadvance(' ');
}

static void enter()
{
    if (E.cursor_y == E.pic.height()) return;
    E.cursor_x = 1;
    E.cursor_y++;
}

static void typekey(int c)
{
    switch (c) {
    case keych::Backspace: backspace(); break;
    case keych::Enter: enter(); break;
    case keych::Esc: metabrowser(); break;
    case keych::Tab: tab(); break;
    default: typechar(c);
    }
}

// Bell and line feed are not characters. They are not put in the row, so
// insert mode makes no room for them: the bell rings, the line feed moves
// the cursor down one row in its column, but not off the picture's last row.
static void controlbyte(int c)
{
    if (c == '\a')
        term_bell();
    else if (E.cursor_y != E.pic.height())
        E.cursor_y++;
}

void typechar(int c)
{
    if (c == '\a' || c == '\n') {
        controlbyte(c);
        return;
    }
    history_typed();
    if (!E.overwrite_flag) move_cells(E.cursor_x, E.cursor_y, SCREEN_W - 1, E.cursor_y, E.cursor_x + 1, E.cursor_y);
    putadvance(c);
}

void runkey(const KeyEvent &k)
{
    if (E.lettering.on && letterkey(k)) return;
    if (toolkey(k)) return;
    if (k.code < KEY_EXTENDED)
        typekey(k.code);
    else
        dispatchkey(k);
}
