// dialog.cpp - the bottom-row helpers of the file dialogs.
#include "files/dialog.h"

#include "editor/editor.h"

void dialogcolours(int fg)
{
    textcolor(fg);
    textbackground(0);
}

void clearbottom()
{
    cursorto(1, 24);
    deleteline();
    cursorto(1, 24);
    deleteline();
}

void restorescreen(const ScreenImage *saved)
{
    clearwindow();
    writerect(1, 1, SCREEN_W, SCREEN_H, saved);
    cursorto(cursor_x, cursor_y);
}
