// load.cpp - the start-up load, the load command and the file picker.
#include "commands/load.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>
#include <sys/stat.h>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"
#include "formats/ansi.h"
#include "commands/dialog.h"
#include "formats/hostfs.h"
#include "formats/vorel.h"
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

// The open Vorel file drawn from the view's top-left Cell of a screen
// cleared white on black, as a load has always shown it: rows beyond the
// view scroll the first ones away, a last row that fills column 80 scrolls
// once more. The view's rows as the screen shows them. A stop asked for
// while it is read ends the editor with the picture as it was before.
static Picture drawvorel(DrawingFile &f, ReadEnd &end)
{
    int wrap = con.wscroll;
    con.wscroll = 1;  // long lines go on in the next row, as at start-up
    dialogcolours(White);
    clearwindow();
    cursorto(1, 2);
    end = readdrawing(f, LastLineEnd::Held);
    if (end == ReadEnd::Stopped) editor_abort();
    f.close();
    con.wscroll = wrap;
    CanvasImage canvas;
    canvas.take();
    return image_picture(canvas.bytes(), VIEW_ROWS);
}

// The rows of the named Vorel file that scroll away above the view when it
// is drawn (wrapped: its last row went on to the next), nearest the view
// last, so many that the picture stays within MAX_PICTURE_ROWS. None for a
// file too large to decode whole, which keeps memory bounded (decoding
// holds 160 bytes for a row that can take two bytes of the file), and none
// for what is no regular file: a pipe cannot be read twice.
static std::vector<PictureRow> rows_above(const std::string &name, bool wrapped)
{
    constexpr off_t DECODE_MAX_BYTES = 1 << 20;
    struct stat st;
    auto again = std::make_unique<DrawingFile>();
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > DECODE_MAX_BYTES || !again->open(name.c_str()))
        return {};
    Picture whole = vorelpicture(*again);
    int used = whole.height() + (wrapped && whole.height() > 0 ? 1 : 0);
    int scrolled = std::max(0, used - VIEW_ROWS);
    int kept = std::min(scrolled, MAX_PICTURE_ROWS - VIEW_ROWS);
    return {whole.rows.begin() + (scrolled - kept), whole.rows.begin() + scrolled};
}

// Replaces the picture with the Vorel file open in f: the view on the rows
// the screen shows, which come from drawing the file on the screen with the
// screen's blanks, and the rows above from the file decoded whole.
static ReadEnd readcanvas(const std::string &name, DrawingFile &f)
{
    ReadEnd end;
    Picture view = drawvorel(f, end);
    // After the last row the cursor stands in column 1 only when that row
    // filled column 80 and went on to the next.
    bool wrapped = wherex() == 1;
    Picture pic;
    // A drawing that ended above the bottom row scrolled nothing away.
    if (wherey() == SCREEN_H) pic.rows = rows_above(name, wrapped);
    int top = pic.height() + 1;
    pic.rows.insert(pic.rows.end(), view.rows.begin(), view.rows.end());
    replace_picture(std::move(pic), top);
    newstatus();
    return end;
}

// A message on row 24 in light red, held until a key, then the row is gone.
static void holdmessage(const char *text)
{
    CoveredScreen cover;  // the message is no part of the drawing
    cursorto(1, 24);
    dialogcolours(LightRed);
    cprintf("%s", text);
    waitkey();
    cursorto(1, 24);
    deleteline();
}

// A note over row 24 of a loaded drawing, held until a key; then the
// drawing is whole again.
static void loadnote(const std::string &text)
{
    CoveredScreen cover;  // the note is no part of the drawing
    cursorto(1, 24);
    dialogcolours(LightRed);
    cleartoeol();
    cprintf("%s", text.c_str());
    waitkey();
    cover.restore();
    showcursor();
}

// Replaces the picture with the first rows of ANSI art, on blanks white on
// black below it; its SAUCE iCE flag switches bright backgrounds on. Rows
// beyond are told of, never scrolled in.
static void ansicanvas(const AnsiFile &art)
{
    constexpr int CANVAS_ROWS = VIEW_ROWS;
    const Picture &pic = art.pic;
    Picture shown = blank_picture(CANVAS_ROWS, 0x0F);
    int rows = std::min(pic.height(), CANVAS_ROWS);
    std::copy(pic.rows.begin(), pic.rows.begin() + rows, shown.rows.begin());
    replace_picture(std::move(shown), 1);
    if (pic.ice) E.ice = true;
    dialogcolours(White);
    newstatus();
    if (pic.height() <= CANVAS_ROWS) return;
    // Art cut at the row limit had more rows than were read.
    std::string left = (art.end == ReadEnd::Cut ? "over " : "") + std::to_string(pic.height() - CANVAS_ROWS);
    loadnote("Only the first " + std::to_string(CANVAS_ROWS) + " rows fit: " + left +
             " more left out (the file stays as it is)");
}

// Loads the named file onto the canvas, as ANSI art or as a Vorel drawing;
// false when it cannot be read (nothing changed then). Only a regular file
// is read: a FIFO or a device could block the editor or never end. A stop
// asked for while the file is read ends the editor with the drawing as it
// was before, and the file name it had.
static bool loadnamed(const std::string &name)
{
    if (ansi_named(name.c_str())) {
        AnsiFile art;
        if (!readansifile(name.c_str(), true, art)) return false;
        if (art.end == ReadEnd::Stopped) editor_abort();
        E.current_file = name;
        ansicanvas(art);
        return true;
    }
    DrawingFile f;
    if (!f.open(name.c_str(), true)) return false;
    ReadEnd end = readcanvas(name, f);
    E.current_file = name;
    if (end == ReadEnd::Cut)
        loadnote("Only the first " + std::to_string(MAX_PICTURE_ROWS) + " rows were read (the file stays as it is)");
    return true;
}

void loadfile(const char *name)
{
    if (loadnamed(name)) return;
    // The row must not wrap: what stayed on row 25 would be in the drawing.
    std::string text = other_than_regular(name) ? "Error Opening File " + fitted_name(name, 39) + ": not a regular file!"
                                                : "Error Opening File " + fitted_name(name, 59) + "!";
    holdmessage(text.c_str());
    showcursor();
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
        return !chosen.empty() && loadnamed(chosen);
    }
    if (loadnamed(name)) return 1;
    holdmessage(other_than_regular(name.c_str()) ? "Not a regular file!" : "File not found!");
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
