// dialog.cpp - the bottom-row helpers of the file dialogs.
#include "commands/dialog.h"

#include <algorithm>

#include "editor/editor.h"
#include "formats/hostfs.h"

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

// A note's row, but its last Cell: a wrap would leave text in the drawing.
constexpr int NOTE_ROOM = SCREEN_W - 1;
constexpr int NAME_ROOM = 16;  // the least a note's file name is shortened to

// The text as the row holds it: whole, or cut at the end of a word with
// "..." behind (mid-word only where one word is longer than the row).
static std::string wordfit(const std::string &text)
{
    if (static_cast<int>(text.size()) <= NOTE_ROOM) return text;
    size_t end = text.rfind(' ', NOTE_ROOM - 3);
    if (end == std::string::npos || end == 0) end = NOTE_ROOM - 3;
    return text.substr(0, end) + "...";
}

void holdnote(const std::string &text)
{
    CoveredScreen cover;  // the note is no part of the drawing
    cursorto(1, bottom_row() - 1);
    dialogcolours(dialogcolour::LightRed);
    cleartoeol();
    cprintf("%s", wordfit(text).c_str());
    waitkey();
    cover.restore();
    showcursor();
}

void holdnote(std::string_view name, std::string_view what)
{
    int room = std::max(NAME_ROOM, NOTE_ROOM - 2 - static_cast<int>(what.size()));
    holdnote(fitted_name(name, room) + ": " + std::string(what));
}

void restorescreen(const CoveredScreen &cover)
{
    clearwindow();
    cover.restore();
    showcursor();
}
