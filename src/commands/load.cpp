// load.cpp - the start-up load, the load command and the file picker.
#include "commands/load.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"
#include "commands/dialog.h"
#include "formats/formats.h"
#include "formats/hostfs.h"
#include "formats/vorel.h"
#include "screen/backend.h"
#include "commands/charsets.h"

using namespace dialogcolour;

constexpr int NAME_MAX_TYPED = 64;
constexpr int PICKER_MAX = 96;     // four columns of 24
constexpr int PICKER_ROWS = 24;
constexpr int PICKER_COLUMNS[] = {1, 20, 40, 60};  // where each column of entries starts
constexpr int LightBlue = 9, Blue = 1;

// ------------------------------------------------------ into the picture ---

// After a load: the picture in the view, the status line rebuilt; the
// cursor on the view's top-left Cell in overwrite mode with set 1.
static void newstatus()
{
    render_view();
    cursorto(1, 1);
    dialogcolours(White);
    cleartoeol();
    E.cursor_x = 1;
    E.cursor_y = E.view_top;
    showcursor();
    showcolor();
    // A loaded drawing is typed on afresh: the start's set and typing mode.
    const EditorState start;
    E.current_set = start.current_set;
    E.overwrite_flag = start.overwrite_flag;
    showset(E.current_set + 1);
    modecursor();
}

// What a load of a file cut at the row limit says; the readers stop at the
// first row below it, so how many more there were is not known.
static void cutnote(const std::string &name, ReadEnd end)
{
    constexpr int NOTE_ROOM = 79;
    if (end == ReadEnd::Cut) holdnote(cut_note(fitted_name(name, NOTE_ROOM - static_cast<int>(cut_note("").size()))));
}

// Replaces the picture with a Vorel file as a load has always drawn it:
// from the top-left Cell of a cleared screen of 24 rows, rows beyond them
// scrolling in below, so that every row the file draws is in the picture.
// The view shows its top: a drawing is looked at from its first row, as it
// is written and read. A stop asked for while it is read ends the editor
// with the picture as it was before.
static ReadEnd readcanvas(FileStream &file)
{
    VorelDecoded d = vorel_decode({next_piece, &file}, {.last = LastLineEnd::Held, .rows = VorelRows::Canvas, .canvas_rows = PICTURE_MIN_ROWS});
    if (file.stopped) editor_abort();
    replace_picture(std::move(d.pic), 1);
    for (int i = 0; i < d.bells; i++) term_bell();
    newstatus();
    return d.end;
}

// Replaces the picture with ANSI art: every row it draws, down to the
// height its SAUCE record gives when that is more (blank last rows are part
// of the art), and at least 24, on blanks white on black; its SAUCE iCE
// flag switches bright backgrounds on. The view shows its top.
static void ansicanvas(Picture pic)
{
    int said = pic.sauce ? std::min(pic.sauce->rows, MAX_PICTURE_ROWS) : 0;
    pic.rows.resize(static_cast<size_t>(std::max({pic.height(), said, PICTURE_MIN_ROWS})), blank_picture(1, 0x0F).rows[0]);
    pic.width = SCREEN_W;
    pic.beyond.clear();
    replace_picture(std::move(pic), 1);
    if (E.pic.ice) E.ice = true;
    dialogcolours(White);
    newstatus();
}

// A file that says it is a kind no reader takes is refused, the drawing
// staying as it is; true when it was.
static bool refused(const std::string &name, const FileStream &file)
{
    Status s = readable(file);
    if (s.ok()) return false;
    holdnote(fitted_name(name, 40) + ": " + s.why);
    return true;
}

// What a load that read the file says afterwards: that the reader mapped
// colours the PC does not have to the nearest of its 16.
static void loadnotes(const std::string &name, const Picture &pic)
{
    if (pic.approximated) holdnote(approximated_note(fitted_name(name, 40)));
}

// Loads the named file onto the canvas, as ANSI art or as a Vorel drawing;
// NotRead when it cannot be read, Refused when it says it is another kind
// of file (the user has been told), nothing changed either way. Only a
// regular file is read: a FIFO or a device could block the editor or never
// end. A stop asked for while the file is read ends the editor with the
// drawing as it was before, and the file name it had.
enum class Loaded : uint8_t { Yes, NotRead, Refused };
static Loaded loadnamed(const std::string &name)
{
    FileStream file;
    Picture pic;
    if (!open_stream(name.c_str(), file, true).ok()) return Loaded::NotRead;
    if (refused(name, file)) return Loaded::Refused;
    const Format &format = format_for_load(name, file.piece, file.sauce ? &*file.sauce : nullptr);
    ReadEnd end = ReadEnd::Whole;
    int left_out = 0;  // columns right of column 80, which the editor has not
    if (format.flows) {
        end = readcanvas(file);
    } else {
        end = read_stream(file, format, pic);
        if (end == ReadEnd::Stopped) editor_abort();
        if (!file.refused.empty()) {  // the drawing stays as it was
            holdnote(fitted_name(name, 24) + ": " + file.refused);
            return Loaded::Refused;
        }
        left_out = pic.width - SCREEN_W;
        ansicanvas(std::move(pic));
    }
    E.current_file = name;
    E.file_cut = end == ReadEnd::Cut || left_out > 0;
    E.pic.sauce = file.sauce;
    cutnote(name, end);
    if (!file.note.empty()) holdnote(file.note);
    if (left_out > 0)
        holdnote(fitted_name(name, 24) + ": " + std::to_string(left_out) +
                 " columns right of column 80 left out (the file stays as it is)");
    loadnotes(name, E.pic);
    return Loaded::Yes;
}

bool loadfile(const char *name)
{
    Loaded loaded = loadnamed(name);
    if (loaded != Loaded::NotRead) return loaded == Loaded::Yes;
    // The row must not wrap: what stayed on row 25 would be in the drawing.
    std::string text = other_than_regular(name) ? "Error Opening File " + fitted_name(name, 39) + ": not a regular file!"
                                                : "Error Opening File " + fitted_name(name, 59) + "!";
    holdnote(text);
    return true;
}

// ------------------------------------------------------------- the grid ---

// "%2ldk" as the grid shows sizes; beyond 99999k the unit grows, so that an
// entry never runs into the next column.
static std::string sizetext(int64_t bytes)
{
    int64_t n = bytes < 1024 ? 1 : bytes / 1024;
    const char *unit = "kMGT";
    while (n > 99999 && unit[1]) {
        n /= 1024;
        unit++;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%2" PRId64 "%c", n, *unit);
    return buf;
}

// The first entry of the page (of 96) that shows entry.
static int pagestart(int entry) { return (entry - 1) / PICKER_MAX * PICKER_MAX + 1; }

static void drawentry(const std::vector<FoundFile> &files, int entry, int fg, int bg)
{
    const FoundFile &f = files[entry - 1];
    int place = entry - pagestart(entry);
    cursorto(PICKER_COLUMNS[place / PICKER_ROWS], place % PICKER_ROWS + 1);
    textcolor(fg);
    textbackground(bg);
    cprintf("%-12.12s %s\r\n", screen_name(f.name).c_str(), sizetext(f.size).c_str());
}

static void showfile(const std::vector<FoundFile> &files, int entry) { drawentry(files, entry, LightBlue, 0); }

// The grid: the page of entries (96 at most) that shows entry, of count,
// on a cleared screen.
static void showfiles(const std::vector<FoundFile> &files, int entry, int count)
{
    dialogcolours(LightBlue);
    clearwindow();
    for (int p = pagestart(entry); p <= std::min(count, pagestart(entry) + PICKER_MAX - 1); p++) showfile(files, p);
}

// ----------------------------------------------------------- the picker ---

// The selection after an extended key, of count entries. PgDn and PgUp go
// to the last or first entry of the page, and from there to the next or
// previous page's.
static int movepick(int n, int count, int scan)
{
    int first = pagestart(n), last = std::min(count, first + PICKER_MAX - 1);
    switch (scan) {
    case scan::Up: return n > 1 ? n - 1 : n;
    case scan::Down: return n < count ? n + 1 : n;
    case scan::Right: return n + PICKER_ROWS > count ? n : n + PICKER_ROWS;
    case scan::Left: return n > PICKER_ROWS ? n - PICKER_ROWS : n;
    case scan::PgDn: return n < last ? last : std::min(count, last + PICKER_MAX);
    case scan::PgUp: return n > first ? first : std::max(1, first - PICKER_MAX);
    default: return n;
    }
}

// The entry under a click on the page that shows n, -1 for none: an
// entry's place runs from its column's start to the next column.
static int clickedfile(const KeyEvent &k, int n, int count)
{
    int x = k.x, y = k.y, column = 3;
    if (y < 1 || y > PICKER_ROWS || x > SCREEN_W) return -1;
    while (column > 0 && x < PICKER_COLUMNS[column]) column--;
    int entry = pagestart(n) + column * PICKER_ROWS + y - 1;
    return entry <= count ? entry : -1;
}

int pickentry(const std::vector<FoundFile> &files, int most, int start)
{
    int count = std::min(static_cast<int>(files.size()), most);
    if (count == 0) return -1;
    setcursorshape(0);
    int n = std::clamp(start + 1, 1, count), chosen = -1;
    showfiles(files, n, count);
    for (int clicked = -1;;) {
        drawentry(files, n, White, Blue);
        KeyEvent k = wholekey();
        int hit = k.code == ext(scan::MouseLeft) ? clickedfile(k, n, count) : -1;
        ListClick click = listclick(hit, clicked);
        if (k.code == keych::Enter || click == ListClick::Pick) chosen = n - 1;
        if (chosen >= 0 || k.code == keych::Esc) break;
        int to = click == ListClick::Highlight ? hit : k.code >= KEY_EXTENDED ? movepick(n, count, k.code - KEY_EXTENDED) : n;
        if (pagestart(to) != pagestart(n)) showfiles(files, to, count);
        else showfile(files, n);
        n = to;
    }
    modecursor();
    return chosen;
}

std::string pickfile(const char *pattern)
{
    std::vector<FoundFile> files = findfiles(pattern, false);
    int chosen = pickentry(files, PICKER_MAX, 0);
    return chosen < 0 ? std::string() : dir_part(pattern) + files[static_cast<size_t>(chosen)].name;
}

// ------------------------------------------------------- the load command ---

// Loads the typed name, or the picker's choice for a pattern; 0 when
// nothing was loaded (the user has been told if he should be).
static int loadchosen(const std::string &name)
{
    if (name.find('*') != std::string::npos) {
        std::string chosen = pickfile(name.c_str());
        return !chosen.empty() && loadnamed(chosen) == Loaded::Yes;
    }
    Loaded loaded = loadnamed(name);
    if (loaded != Loaded::NotRead) return loaded == Loaded::Yes;
    holdnote(other_than_regular(name.c_str()) ? "Not a regular file!" : "File not found!");
    return 0;
}

void loaddrawing()
{
    CoveredScreen cover;

    dialogcolours(LightRed);
    clearbottom();
    cprintf("Filename:\r\n:");
    char typed[NAME_MAX_TYPED + 1] = "";
    inputtext(typed, NAME_MAX_TYPED);
    std::string name = typed[0] ? host_name(typed) : "*.*";
    clearbottom();

    if (!loadchosen(name)) restorescreen(cover);
}
