// save.cpp - the save command.
#include "commands/save.h"

#include <algorithm>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "commands/dialog.h"
#include "formats/formats.h"
#include "formats/hostfs.h"
#include "formats/losses.h"
#include "formats/vorel.h"

using namespace dialogcolour;

constexpr int NAME_MAX_TYPED = 78;

// ------------------------------------------------------------- questions ---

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
    cursorto(1, bottom_row() - 1);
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
    cursorto(1, bottom_row() - 2);
    cleartoeol();
    cprintf("Current File: %s", fitted_name(E.current_file, 65).c_str());
    for (int y : {bottom_row() - 1, bottom_row()}) {  // the answer's row too: the drawing may show there
        cursorto(1, y);
        cleartoeol();
    }
    cursorto(1, bottom_row() - 1);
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
    cursorto(1, bottom_row() - 1);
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

// The rows of the named file on disk as a load would give them (with the
// height its SAUCE record gives, when more), and whether it goes on past
// the row limit; 0 rows when it is no regular file or cannot be read.
static int diskrows(const std::string &name, bool &cut)
{
    Picture pic;
    ReadEnd end = ReadEnd::Whole;
    cut = false;
    if (!fileexists(name.c_str()) || has_wildcards(name.c_str()) || !read_picture(name.c_str(), pic, nullptr, nullptr, &end).ok()) return 0;
    cut = end == ReadEnd::Cut;
    return std::max(pic.height(), pic.sauce ? pic.sauce->rows : 0);
}

bool keeps_rows(const std::string &name, int rows)
{
    bool cut;
    int had = diskrows(name, cut);
    if (!cut && had <= rows) return true;
    clearbottom();
    dialogcolours(White);
    cprintf("%s", fitted_name(name, 30).c_str());
    dialogcolours(LightMagenta);
    cprintf(cut ? " has over %d lines, Save only %d? " : " has %d lines, Save only %d? ", cut ? MAX_PICTURE_ROWS : had, rows);
    return askyesno();
}

void report_failure()
{
    clearbottom();
    dialogcolours(Magenta);
    cprintf("Error Saving File!");
    waitkey();
}

// Plain text chosen is the colours dropped on purpose: what else it loses is
// counted on the picture in the colours it reads back in.
static Picture uncoloured(Picture pic)
{
    for (PictureRow &row : pic.rows)
        for (Cell &c : row) c.attr = VorelOptions{}.attr;
    return pic;
}

// When the format cannot hold all of the picture: what it would lose and in
// how many Cells, each kind on a row above the question, and whether to save
// all the same (Esc and Enter say no). True when nothing is lost.
static bool accept_losses(const Format &format, const Picture &pic)
{
    std::vector<Loss> lost = losses(format, pic);
    if (lost.empty()) return true;
    int top = 23 - static_cast<int>(lost.size());
    for (int y = top; y <= SCREEN_H; y++) {
        cursorto(1, y);
        cleartoeol();
    }
    cursorto(1, top);
    dialogcolours(Magenta);
    cprintf("Saving as %s loses:", format.name == "vor" ? "Vorel" : "plain text");
    for (const Loss &l : lost) {
        cursorto(3, ++top);
        dialogcolours(White);
        cprintf("%d ", l.cells);
        dialogcolours(Magenta);
        cprintf("%.*s", static_cast<int>(l.what.size()), l.what.data());
    }
    cursorto(1, 24);
    cprintf("Save anyway? ");
    return askyesno(true);
}

// The dialog itself; every way out leaves the restoring to the caller.
static void savedialog()
{
    int rows = E.cursor_y;
    if (!ask_rows(rows)) return;
    // The file being edited is saved over without a question; but a Vorel
    // drawing under a name read as art (ANSI, BBS codes) would not load
    // back as drawn.
    const Format *read_as = format_of_file(E.current_file.c_str());
    bool ansi = read_as && !read_as->flows;
    std::string offered = ansi ? with_extension(E.current_file, format_named("vor")->extensions[0]) : E.current_file;
    if (E.file_cut && offered == E.current_file) offered.clear();  // it holds more than the picture
    std::string name = askfilename(offered, ansi);
    if (name.empty() || !keeps_rows(name, rows)) return;
    const Format &format = *format_named(ask_format() == 'V' ? "vor" : "txt");
    Picture saved;
    saved.rows.assign(E.pic.rows.begin(), E.pic.rows.begin() + rows);
    saved.ice = E.ice;
    if (!accept_losses(format, format.name == "txt" ? uncoloured(saved) : saved)) return;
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
