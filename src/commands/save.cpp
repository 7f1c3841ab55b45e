// save.cpp - the save command.
#include "commands/save.h"

#include <string>
#include <sys/stat.h>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "commands/dialog.h"
#include "formats/formats.h"
#include "formats/hostfs.h"

using namespace dialogcolour;

constexpr int NAME_MAX_TYPED = 78;

// ------------------------------------------------------------- questions ---

int savedrows(int cursor_row) { return cursor_row < 2 ? 1 : cursor_row > SCREEN_H ? SCREEN_H - 1 : cursor_row - 1; }

static int ask_rows(int rows)
{
    dialogcolours(Magenta);
    clearbottom();
    cprintf("Save ");
    dialogcolours(White);
    cprintf("%d ", rows);
    dialogcolours(Magenta);
    cprintf("lines? ");
    return askyesno();
}

// "Save file as: NAME ?"; room is left for the answer behind it.
static int ask_offered_name(const std::string &offered)
{
    dialogcolours(Magenta);
    cursorto(1, 24);
    cleartoeol();
    cprintf("Save file as:");
    dialogcolours(White);
    cprintf(" %s ? ", fitted_name(offered, 56).c_str());
    dialogcolours(Magenta);
    return askyesno();
}

// The typed name, empty when the user gave up; fills typed with the name as
// it stands on the screen.
static std::string ask_new_name(char (&typed)[NAME_MAX_TYPED + 1])
{
    dialogcolours(White);
    cursorto(1, 23);
    cleartoeol();
    cprintf("Current File: %s", fitted_name(E.current_file, 65).c_str());
    cursorto(1, 24);
    cleartoeol();
    dialogcolours(Magenta);
    cprintf("Filename:\r\n:");
    dialogcolours(LightMagenta);
    typed[0] = 0;
    inputtext(typed, NAME_MAX_TYPED);
    return host_name(typed);
}

static int ask_overwrite(const char *typed)
{
    clearbottom();
    dialogcolours(White);
    cprintf("%s", fitted(typed, 53).c_str());
    dialogcolours(LightMagenta);
    cprintf(" Exists, Overwrite? ");
    return askyesno();
}

static int ask_format()
{
    cursorto(1, 24);
    deleteline();
    dialogcolours(LightMagenta);
    cprintf("Which Format: (V)orel, Asci(I) : ");
    return pickletter("VI");
}

std::string askfilename(const std::string &offered, bool overwrite_offered)
{
    if (!offered.empty() && ask_offered_name(offered)) {
        if (overwrite_offered && fileexists(offered.c_str()) && !ask_overwrite(screen_name(offered).c_str())) return {};
        return offered;
    }
    char typed[NAME_MAX_TYPED + 1];
    std::string name = ask_new_name(typed);
    if (!name.empty() && fileexists(name.c_str()) && !ask_overwrite(typed)) return {};
    return name;
}

void report_failure()
{
    clearbottom();
    dialogcolours(Magenta);
    cprintf("Error Saving File!");
    waitkey();
}

// The dialog itself; every way out leaves the restoring to the caller.
static void savedialog()
{
    int rows = savedrows(screen_row(E.cursor_y));
    if (!ask_rows(rows)) return;
    // The file being edited is saved over without a question; but a Vorel
    // drawing under a name read as art (ANSI, BBS codes) would not load
    // back as drawn.
    const Format *read_as = format_of_file(E.current_file.c_str());
    bool ansi = read_as && !read_as->flows;
    std::string name = askfilename(ansi ? with_extension(E.current_file, format_named("vor")->extensions[0]) : E.current_file, ansi);
    if (name.empty()) return;
    const Format &format = *format_named(ask_format() == 'V' ? "vor" : "txt");
    auto first = E.pic.rows.begin() + (E.view_top - 1);
    Picture saved;
    saved.rows.assign(first, first + rows);
    if (!write_picture(name.c_str(), format, saved).ok()) report_failure();
}

// ------------------------------------------------------------ commands ---

void savedrawing()
{
    CoveredScreen cover;
    savedialog();
    restorescreen(cover);
}

int fileexists(const char *name)
{
    if (has_wildcards(name)) return !findfiles(name, true).empty();
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}
