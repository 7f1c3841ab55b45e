// typing.cpp - ordinary keys: characters in overwrite and insert mode,
// Backspace, Enter, Tab and Esc.
#include "commands/loop.h"
#include "editor/undo.h"
#include "commands/meta.h"
#include "screen/console.h"

// Writes c at the cursor in the current colours and moves on; after column
// 80 the cursor goes to the start of the next row. `con.wscroll` is 0, so on
// row 25 it stays in column 1 of that row and nothing scrolls.
static void putadvance(int c)
{
    int x = wherex(), y = wherey();
    outchr(c);
    if (x == SCREEN_W && y != SCREEN_H) cursorto(1, y + 1);
}

static void backspace()
{
    if (E.cursor_x == 1 && E.cursor_y == 2) return;
    if (E.cursor_x == 1)
        cursorto(SCREEN_W, E.cursor_y - 1);
    else
        cursorto(E.cursor_x - 1, E.cursor_y);
    int x = wherex(), y = wherey();
    putch(' ');
    cursorto(x, y);
}

// Five blanks typed over whatever is there, in either mode, going on to the
// next row past column 80 as typing does. Without a next row it does nothing
// rather than write part of the blanks.
static void tab()
{
    constexpr int TAB_WIDTH = 5;
    if (E.cursor_x + TAB_WIDTH > SCREEN_W && E.cursor_y == SCREEN_H) return;
    for (int i = 0; i < TAB_WIDTH; i++) putadvance(' ');
}

static void typekey(int c)
{
    switch (c) {
    case keych::Backspace: backspace(); break;
    case keych::Enter: cursorto(1, E.cursor_y + 1); break;
    case keych::Esc: metabrowser(); break;
    case keych::Tab: tab(); break;
    default: typechar(c);
    }
}

// Bell and line feed are not characters to the console writer. They are not
// put in the row, so insert mode makes no room for them; a line feed on the
// bottom row would scroll the status line away and the canvas's top row
// with it, so there it does nothing.
static void controlbyte(int c)
{
    if (c == '\n' && E.cursor_y == SCREEN_H) return;
    putch(c);
}

void typechar(int c)
{
    if (c == '\a' || c == '\n') {
        controlbyte(c);
        return;
    }
    history_typed();
    if (!E.overwrite_flag) moverect(E.cursor_x, E.cursor_y, SCREEN_W - 1, E.cursor_y, E.cursor_x + 1, E.cursor_y);
    putadvance(c);
}

int getkey()
{
    int k = wholekey();
    if (k < KEY_EXTENDED) {
        typekey(k);
        return 1;
    }
    return k - KEY_EXTENDED;
}
