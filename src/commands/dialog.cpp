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

void holdnote(const std::string &text)
{
    CoveredScreen cover;  // the note is no part of the drawing
    cursorto(1, bottom_row() - 1);
    dialogcolours(dialogcolour::LightRed);
    cleartoeol();
    cprintf("%s", text.substr(0, SCREEN_W - 1).c_str());  // a wrap would leave text in the drawing
    waitkey();
    cover.restore();
    showcursor();
}

void restorescreen(const CoveredScreen &cover)
{
    clearwindow();
    cover.restore();
    showcursor();
}
