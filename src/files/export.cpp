// export.cpp - Alt-E, the drawing as ANSI art.
#include "files/export.h"

#include <strings.h>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "files/ansi.h"
#include "files/dialog.h"
#include "files/hostfs.h"
#include "files/save.h"

using namespace dialogcolour;

std::string ansi_name(const std::string &name)
{
    if (name.empty()) return {};
    size_t dot = name.rfind('.'), slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
    if (strcasecmp(name.c_str() + dot, ".ans") == 0) return name;
    return name.substr(0, dot) + ".ans";
}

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
    cursorto(1, 23);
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

static void exportdialog(const CanvasImage &canvas)
{
    std::string name = askfilename(ansi_name(E.current_file), true);
    if (name.empty()) return;
    Sauce s;
    bool sauce = ask_sauce(s);
    Picture pic = image_picture(canvas.bytes(), CanvasImage::BOTTOM - CanvasImage::TOP + 1);
    pic.ice = con.ice;
    AnsiText t = ansitext(pic, sauce ? &s : nullptr);
    if (!replace_file(name.c_str(), t.bytes)) report_failure();
    else if (t.replaced) tell_replaced(t.replaced);
}

void exportdrawing()
{
    // The canvas first, so that none of the dialog's texts reach the file.
    CanvasImage canvas;
    canvas.take();
    CoveredScreen cover;
    exportdialog(canvas);
    restorescreen(cover);
}
