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

// A message over row 24 in light red, held until a key; then the drawing
// is whole again.
static void loadnote(const std::string &text)
{
    CoveredScreen cover;  // the note is no part of the drawing
    cursorto(1, bottom_row() - 1);
    dialogcolours(LightRed);
    cleartoeol();
    cprintf("%s", text.substr(0, SCREEN_W - 1).c_str());  // a wrap would leave text in the drawing
    waitkey();
    cover.restore();
    showcursor();
}

// What a load of a file cut at the row limit says; the readers stop at the
// first row below it, so how many more there were is not known.
static void cutnote(const std::string &name, ReadEnd end)
{
    constexpr int NOTE_ROOM = 79;
    if (end == ReadEnd::Cut) loadnote(cut_note(fitted_name(name, NOTE_ROOM - static_cast<int>(cut_note("").size()))));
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
    loadnote(fitted_name(name, 40) + ": " + s.why);
    return true;
}

// What a load that read the file says afterwards: that the reader mapped
// colours the PC does not have to the nearest of its 16.
static void loadnotes(const std::string &name, const Picture &pic)
{
    if (pic.approximated) loadnote(approximated_note(fitted_name(name, 40)));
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
            loadnote(fitted_name(name, 24) + ": " + file.refused);
            return Loaded::Refused;
        }
        left_out = pic.width - SCREEN_W;
        ansicanvas(std::move(pic));
    }
    E.current_file = name;
    E.file_cut = end == ReadEnd::Cut || left_out > 0;
    E.pic.sauce = file.sauce;
    cutnote(name, end);
    if (!file.note.empty()) loadnote(file.note);
    if (left_out > 0)
        loadnote(fitted_name(name, 24) + ": " + std::to_string(left_out) +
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
    loadnote(text);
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

static void drawentry(const std::vector<FoundFile> &files, int entry, int fg, int bg)
{
    const FoundFile &f = files[entry - 1];
    cursorto(PICKER_COLUMNS[(entry - 1) / PICKER_ROWS], (entry - 1) % PICKER_ROWS + 1);
    textcolor(fg);
    textbackground(bg);
    cprintf("%-12.12s %s\r\n", screen_name(f.name).c_str(), sizetext(f.size).c_str());
}

static void showfile(const std::vector<FoundFile> &files, int entry) { drawentry(files, entry, LightBlue, 0); }

static int shown_entries(const std::vector<FoundFile> &files)
{
    return std::min(static_cast<int>(files.size()), PICKER_MAX);
}

// The grid: all entries (at most 96) on a cleared screen.
static void showfiles(const std::vector<FoundFile> &files)
{
    dialogcolours(LightBlue);
    clearwindow();
    for (int p = 1; p <= shown_entries(files); p++) showfile(files, p);
}

// ----------------------------------------------------------- the picker ---

// The selection after an extended key; entries left by the highlight are
// drawn normal again.
static int movepick(const std::vector<FoundFile> &files, int n, int scan)
{
    int count = shown_entries(files);
    switch (scan) {
    case scan::Up: return n > 1 ? n - 1 : n;
    case scan::Down: return n < count ? n + 1 : n;
    case scan::Right:
        if (n + PICKER_ROWS > count) return n;
        showfile(files, n);
        return n + PICKER_ROWS;
    case scan::Left: showfile(files, n); return n > PICKER_ROWS ? n - PICKER_ROWS : n;
    case scan::PgDn: showfile(files, n); return count;
    case scan::PgUp: showfile(files, n); return 1;
    default: return n;
    }
}

// The entry under a click, -1 for none: an entry's place runs from its
// column's start to the next column.
static int clickedfile(const KeyEvent &k, int count)
{
    int x = k.x, y = k.y, column = 3;
    if (y < 1 || y > PICKER_ROWS || x > SCREEN_W) return -1;
    while (column > 0 && x < PICKER_COLUMNS[column]) column--;
    int entry = column * PICKER_ROWS + y;
    return entry <= count ? entry : -1;
}

std::string pickfile(const char *pattern)
{
    std::vector<FoundFile> files = findfiles(pattern, false);
    if (files.empty()) return {};
    int count = shown_entries(files);
    setcursorshape(0);
    showfiles(files);
    std::string chosen;
    for (int n = 1, clicked = -1;;) {
        if (n > 1) showfile(files, n - 1);
        drawentry(files, n, White, Blue);
        if (n < count) showfile(files, n + 1);
        KeyEvent k = wholekey();
        int hit = k.code == ext(scan::MouseLeft) ? clickedfile(k, count) : -1;
        ListClick click = listclick(hit, clicked);
        if (k.code == keych::Enter || click == ListClick::Pick) chosen = dir_part(pattern) + files[n - 1].name;
        if (!chosen.empty() || k.code == keych::Esc) break;
        if (click == ListClick::Highlight) {
            showfile(files, n);
            n = hit;
        } else if (k.code >= KEY_EXTENDED) {
            n = movepick(files, n, k.code - KEY_EXTENDED);
        }
    }
    modecursor();
    return chosen;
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
    loadnote(other_than_regular(name.c_str()) ? "Not a regular file!" : "File not found!");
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
