// export.cpp - Alt-E, the drawing as ANSI art or in the format its name
// gives.
#include "commands/export.h"

#include <algorithm>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"
#include "commands/dialog.h"
#include "formats/boardcheck.h"
#include "formats/formats.h"
#include "formats/hostfs.h"
#include "commands/save.h"

using namespace dialogcolour;

// One SAUCE field: its name on row 24, the answer on row 25, offered as
// it stands.
static void ask_field(const char *what, size_t room, std::string &text)
{
    clearbottom();
    dialogcolours(Magenta);
    cprintf("%s:\r\n:", what);
    dialogcolours(LightMagenta);
    char typed[SAUCE_TITLE + 1] = "";
    text.copy(typed, room);
    inputoffered(typed, static_cast<int>(room));
    text = typed;
}

// The record: the loaded file's (its flags, font and comments kept) with the
// texts asked for, offered as they stand, and today's date. False when none
// is to be written: no record came with the file, the iCE colours need
// none in the format, and all three texts were left empty.
static bool ask_sauce(Sauce &s, const Format &format, const Picture &pic)
{
    bool kept = E.pic.sauce.has_value(), needed = kept || needs_record(format, pic);
    if (kept) s = *E.pic.sauce;
    cursorto(1, bottom_row() - 2);
    dialogcolours(White);
    cleartoeol();
    cprintf(kept ? "SAUCE record of the file: Enter keeps a text, Ctrl-X clears it"
            : needed ? "SAUCE record, written for the iCE colours: the texts may stay empty"
                     : "SAUCE record: leave all three empty for none");
    ask_field("Title", SAUCE_TITLE, s.title);
    ask_field("Author", SAUCE_AUTHOR, s.author);
    ask_field("Group", SAUCE_GROUP, s.group);
    // The day of the export, unless a date was given in Alt-Q.
    if (!(kept && E.sauce_dated)) s.date = sauce_today();
    return needed || !(s.title.empty() && s.author.empty() && s.group.empty());
}

// What the export says when it is done, held until a key: how many glyphs
// became look-alikes, and the kinds of problem a board would have with the
// file (vconv --check says more of them).
static void tell_written(int replaced, const std::vector<Found> &problems)
{
    if (!replaced && problems.empty()) return;
    clearbottom();
    if (replaced) {
        dialogcolours(Magenta);
        cprintf("%d control glyph%s written as look-alike%s", replaced, replaced == 1 ? "" : "s", replaced == 1 ? "" : "s");
        cursorto(1, bottom_row());
    }
    std::string kinds;
    for (const Found &f : problems) kinds += (kinds.empty() ? "" : ", ") + std::string(problem_kind(f.kind).name);
    dialogcolours(LightRed);
    if (!kinds.empty()) cprintf("%.79s", ("A board would show otherwise: " + kinds + " (vconv --check says why)").c_str());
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
    // The format the name's extension gives; ANSI art for any other name.
    const Format *named = format_for_name(name);
    const Format &format = named ? *named : *format_named("ans");
    Picture pic;
    pic.rows.assign(E.pic.rows.begin(), E.pic.rows.begin() + rows);
    pic.ice = E.ice;
    Sauce s;
    bool sauce = format.has_sauce && ask_sauce(s, format, pic);
    // ANSI art is checked as it is about to be written, for what a board
    // would get wrong.
    std::vector<Found> problems = format.name == "ans" ? export_problems(pic, sauce ? &s : nullptr) : std::vector<Found>{};
    int replaced = 0;
    if (!write_picture(name.c_str(), format, pic, sauce ? &s : nullptr, &replaced).ok()) report_failure();
    else tell_written(replaced, problems);
}

void exportdrawing()
{
    CoveredScreen cover;
    exportdialog();
    restorescreen(cover);
}
