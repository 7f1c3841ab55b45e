// export.cpp - Alt-E, the drawing as ANSI art or in the format its name
// gives.
#include "commands/export.h"

#include "editor/editor.h"
#include "editor/prompts.h"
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

static void exportdialog()
{
    std::string name = askfilename(with_extension(E.current_file, format_named("ans")->extensions[0]), true);
    if (name.empty()) return;
    // The format the name's extension gives; ANSI art for any other name.
    const Format *named = format_for_name(name);
    const Format &format = named ? *named : *format_named("ans");
    Sauce s;
    bool sauce = format.has_sauce && ask_sauce(s);
    Picture pic;
    pic.rows.assign(E.pic.rows.begin() + E.view_top - 1, E.pic.rows.begin() + view_bottom());
    pic.ice = E.ice;
    int replaced = 0;
    if (!write_picture(name.c_str(), format, pic, sauce ? &s : nullptr, &replaced).ok()) report_failure();
    else if (replaced) tell_replaced(replaced);
}

void exportdrawing()
{
    CoveredScreen cover;
    exportdialog();
    restorescreen(cover);
}
