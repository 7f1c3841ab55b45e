// export.cpp - Alt-E, the drawing as ANSI art.
#include "commands/export.h"

#include <algorithm>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"
#include "formats/ansi.h"
#include "commands/dialog.h"
#include "formats/formats.h"
#include "formats/hostfs.h"
#include "commands/save.h"

using namespace dialogcolour;

// One SAUCE field: its name on row 24, the answer typed on row 25.
static std::string ask_field(const char *what, size_t room)
{
    clearbottom();
    dialogcolours(Magenta);
    cprintf("%s:\r\n:", what);
    dialogcolours(LightMagenta);
    char typed[SAUCE_TITLE + 1] = "";
    inputtext(typed, static_cast<int>(room));
    return typed;
}

// The record's texts; false when all three are left empty.
static bool ask_sauce(Sauce &s)
{
    cursorto(1, bottom_row() - 2);
    dialogcolours(White);
    cleartoeol();
    cprintf("SAUCE record: leave all three empty for none");
    s.title = ask_field("Title", SAUCE_TITLE);
    s.author = ask_field("Author", SAUCE_AUTHOR);
    s.group = ask_field("Group", SAUCE_GROUP);
    s.date = sauce_today();
    return !(s.title.empty() && s.author.empty() && s.group.empty());
}

static void tell_replaced(int n)
{
    clearbottom();
    dialogcolours(Magenta);
    cprintf("%d control glyph%s written as look-alike%s", n, n == 1 ? "" : "s", n == 1 ? "" : "s");
    waitkey();
}

// Every row down to the last that shows anything; down to the height the
// picture's own SAUCE record gave, when more, as blank last rows are then
// part of the art.
static int exportrows()
{
    int rows = E.pic.height();
    while (rows > 1 && !row_used(rows)) rows--;
    int said = E.pic.sauce ? std::min(E.pic.sauce->rows, E.pic.height()) : 0;
    return std::max(rows, said);
}

static void exportdialog()
{
    std::string name = askfilename(with_extension(E.current_file, format_named("ans")->extensions[0]), true);
    int rows = exportrows();
    if (name.empty() || !keeps_rows(name, rows)) return;
    Sauce s;
    bool sauce = ask_sauce(s);
    s.rows = rows;
    Picture pic;
    pic.rows.assign(E.pic.rows.begin(), E.pic.rows.begin() + rows);
    pic.ice = E.ice;
    AnsiText t = ansitext(pic, sauce ? &s : nullptr);
    if (!replace_file(name.c_str(), t.bytes)) report_failure();
    else if (t.replaced) tell_replaced(t.replaced);
}

void exportdrawing()
{
    CoveredScreen cover;
    exportdialog();
    restorescreen(cover);
}
