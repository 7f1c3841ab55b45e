// dialog.cpp - the bottom-row helpers of the file dialogs.
#include "commands/dialog.h"

#include "editor/editor.h"

void dialogcolours(int fg)
{
    textcolor(fg);
    textbackground(0);
}

void clearbottom()
{
    cursorto(1, bottom_row() - 1);
    deleteline();
    cursorto(1, bottom_row() - 1);
    deleteline();
}

void restorescreen(const CoveredScreen &cover)
{
    clearwindow();
    cover.restore();
    showcursor();
}
