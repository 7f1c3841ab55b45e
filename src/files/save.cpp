// save.cpp - the save command and the rescue of a drawing at a forced end.
#include "files/save.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "editor/editor.h"
#include "files/dialog.h"
#include "files/hostfs.h"
#include "files/vorel.h"
#include "screen/backend.h"
#include "screen/prompts.h"

using namespace dialogcolour;

constexpr int NAME_MAX_TYPED = 78;

// ------------------------------------------------------------- questions ---

static int ask_rows()
{
    dialogcolours(Magenta);
    clearbottom();
    cprintf("Save ");
    dialogcolours(White);
    cprintf("%d ", savedrows());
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
    cprintf("Current File: %s", fitted_name(current_file, 65).c_str());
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
static void savedialog(const ScreenImage *canvas)
{
    if (!ask_rows()) return;
    // The file being edited is saved over without a question.
    std::string name = askfilename(current_file, false);
    if (name.empty()) return;
    bool vorel = ask_format() == 'V';
    if (!(vorel ? writevorel : writeascii)(name.c_str(), canvas)) report_failure();
}

// ------------------------------------------------------------ commands ---

int savedrawing()
{
    // The canvas first, so that none of the dialog's texts reach the file.
    ScreenImage canvas[CANVAS_BYTES];
    readrect(1, 2, SCREEN_W, SCREEN_H, canvas);
    CoveredScreen cover;
    savedialog(canvas);
    restorescreen(cover.image);
    return 0;
}

int fileexists(const char *name)
{
    if (has_wildcards(name)) return !findfiles(name, true).empty();
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

// Tries base.save, base-1.save, ... in turn; the name written, or empty when
// the place cannot take a new file.
static std::string save_beside(const std::string &base, const std::string &data)
{
    for (int k = 0; k < 1000; k++) {
        std::string name = base + (k ? "-" + std::to_string(k) : "") + ".save";
        if (create_file(name.c_str(), data)) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

void rescuedrawing()
{
    ScreenImage canvas[CANVAS_BYTES];
    readrect(1, 2, SCREEN_W, SCREEN_H, canvas);
    std::string data = voreltext(canvas, SCREEN_H - 1);
    std::string places[3] = {current_file, "vsketch", ""};
    if (const char *home = std::getenv("HOME")) places[2] = std::string(home) + "/vsketch";
    for (const std::string &base : places) {
        if (base.empty()) continue;
        std::string name = save_beside(base, data);
        if (name.empty()) continue;
        term_note(("vsketch: the drawing was saved to " + name).c_str());
        return;
    }
    term_note("vsketch: the drawing could not be saved");
}
