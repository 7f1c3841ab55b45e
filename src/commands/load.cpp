// load.cpp - the start-up load, the load command and the file picker.
#include "commands/load.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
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

// The words of a note the formats make about a file ("NAME: words"), for
// holdnote to put the name before as the row has room for it.
static std::string_view notewords(std::string_view note) { return note.substr(2); }

// What a load of a file cut at the row limit says; the readers stop at the
// first row below it, so how many more there were is not known.
static void cutnote(const std::string &name, ReadEnd end)
{
    if (end == ReadEnd::Cut) holdnote(name, notewords(cut_note("")));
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
    holdnote(name, s.why);
    return true;
}

// What a load that read the file says afterwards: that the reader mapped
// colours the PC does not have to the nearest of its 16.
static void loadnotes(const std::string &name, const Picture &pic)
{
    if (pic.approximated) holdnote(name, notewords(approximated_note("")));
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
            holdnote(name, file.refused);
            return Loaded::Refused;
        }
        left_out = pic.width - SCREEN_W;
        ansicanvas(std::move(pic));
    }
    E.current_file = name;
    E.file_cut = end == ReadEnd::Cut || left_out > 0;
    E.pic.sauce = file.sauce;
    cutnote(name, end);
    if (!file.note.empty()) holdnote(name, file.note);
    if (left_out > 0) holdnote(name, std::to_string(left_out) + " columns right of column 80 left out (the file stays as it is)");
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

// Four columns of entries over every row but the last, which is the
// grid's frame: the highlighted entry's whole name and, past one page, the
// page shown. A page is 96 entries on a screen of 25 rows.
constexpr int PICKER_COLUMNS[] = {1, 20, 40, 60};  // where each column of entries starts
constexpr int NAME_CELLS = 12;  // an entry's name, then its size
// What a shortened name keeps of its end: the extension and the character
// before it, where the names of a series differ.
constexpr int NAME_TAIL = 5;
constexpr int LightBlue = 9, Blue = 1;

static int gridrows() { return bottom_row() - 1; }
static int pagesize() { return 4 * gridrows(); }
// The first entry of the page that shows entry.
static int pagestart(int entry) { return (entry - 1) / pagesize() * pagesize() + 1; }

// The files and their names as the grid shows them.
struct Grid {
    const std::vector<FoundFile> &files;
    std::vector<std::string> names;
    int count() const { return static_cast<int>(files.size()); }
};

// The name cut to NAME_CELLS with the mark between its start and its last
// NAME_TAIL characters.
static std::string marked(const std::string &name, const std::string &mark)
{
    int size = static_cast<int>(name.size()), tail = std::min(NAME_TAIL, size);
    int head = std::clamp(NAME_CELLS - tail - static_cast<int>(mark.size()), 0, size - tail);
    return name.substr(0, static_cast<size_t>(head)) + mark + name.substr(static_cast<size_t>(size - tail));
}

// Every name as the screen can show it, one longer than its place
// shortened with "~". Where two would still look the same (long names of a
// series, characters the screen has no glyph for) they are numbered
// instead, "~1", "~2", with a number no other entry shows; a name shown
// whole yields only to another shown whole.
static std::vector<std::string> gridnames(const std::vector<FoundFile> &files)
{
    std::vector<std::string> names;
    std::vector<bool> cut;
    std::map<std::string, int> uses, whole;
    for (const FoundFile &f : files) {
        std::string s = screen_name(f.name);
        cut.push_back(static_cast<int>(s.size()) > NAME_CELLS);
        names.push_back(cut.back() ? marked(s, "~") : s);
        uses[names.back()]++;
        if (!cut.back()) whole[names.back()]++;
    }
    for (size_t i = 0; i < files.size(); i++) {
        if (uses[names[i]] < 2 || (!cut[i] && whole[names[i]] < 2)) continue;
        std::string s = screen_name(files[i].name), numbered;
        for (int n = 1; uses.contains(numbered = marked(s, "~" + std::to_string(n))); n++) {
        }
        uses[numbered] = 1;
        names[i] = numbered;
    }
    return names;
}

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

static void drawentry(const Grid &g, int entry, int fg, int bg)
{
    int place = entry - pagestart(entry);
    cursorto(PICKER_COLUMNS[place / gridrows()], place % gridrows() + 1);
    textcolor(fg);
    textbackground(bg);
    cprintf("%-*s %s\r\n", NAME_CELLS, g.names[static_cast<size_t>(entry - 1)].c_str(),
            sizetext(g.files[static_cast<size_t>(entry - 1)].size).c_str());
}

static void showfile(const Grid &g, int entry) { drawentry(g, entry, LightBlue, 0); }

// The frame under the grid: a line with the whole name of entry, the one
// highlighted, and where there are more pages than one, which is shown
// and the keys that turn them.
static void showframe(const Grid &g, int entry)
{
    int pages = (g.count() - 1) / pagesize() + 1;
    std::string turn;
    if (pages > 1)
        turn = " Page " + std::to_string((entry - 1) / pagesize() + 1) + " of " + std::to_string(pages) + ": PgUp PgDn ";
    std::string name = " " + fitted_name(g.files[static_cast<size_t>(entry - 1)].name, SCREEN_W - 8 - static_cast<int>(turn.size())) + " ";
    int wrap = con.wscroll;
    con.wscroll = 0;  // the row's last Cell is written: no wrap may scroll the screen
    cursorto(1, bottom_row());
    dialogcolours(LightBlue);
    cprintf("%s", std::string(SCREEN_W, '\xC4').c_str());
    dialogcolours(White);
    cursorto(3, bottom_row());
    cprintf("%s", name.c_str());
    cursorto(SCREEN_W - 1 - static_cast<int>(turn.size()), bottom_row());
    cprintf("%s", turn.c_str());
    con.wscroll = wrap;
}

// The page that shows entry on a cleared screen, and its frame.
static void showfiles(const Grid &g, int entry)
{
    dialogcolours(LightBlue);
    clearwindow();
    for (int p = pagestart(entry); p <= std::min(g.count(), pagestart(entry) + pagesize() - 1); p++) showfile(g, p);
}

// ----------------------------------------------------------- the picker ---

// The selection after an extended key, of count entries. Up and Down run
// on through the pages, Left and Right keep to the page; PgDn and PgUp go
// to the last or first entry of the page, and from there to the next or
// previous page's.
static int movepick(int n, int count, int scan)
{
    int first = pagestart(n), last = std::min(count, first + pagesize() - 1);
    switch (scan) {
    case scan::Up: return n > 1 ? n - 1 : n;
    case scan::Down: return n < count ? n + 1 : n;
    case scan::Right: return n + gridrows() > last ? n : n + gridrows();
    case scan::Left: return n - gridrows() < first ? n : n - gridrows();
    case scan::PgDn: return n < last ? last : std::min(count, last + pagesize());
    case scan::PgUp: return n > first ? first : std::max(1, first - pagesize());
    default: return n;
    }
}

// The entry under a click on the page that shows n, -1 for none: an
// entry's place runs from its column's start to the next column.
static int clickedfile(const KeyEvent &k, int n, int count)
{
    int x = k.x, y = k.y, column = 3;
    if (y < 1 || y > gridrows() || x > SCREEN_W) return -1;
    while (column > 0 && x < PICKER_COLUMNS[column]) column--;
    int entry = pagestart(n) + column * gridrows() + y - 1;
    return entry <= count ? entry : -1;
}

int pickentry(const std::vector<FoundFile> &files, int start)
{
    const Grid g{files, gridnames(files)};
    if (g.count() == 0) return -1;
    setcursorshape(0);
    int n = std::clamp(start + 1, 1, g.count()), chosen = -1;
    showfiles(g, n);
    for (int clicked = -1;;) {
        drawentry(g, n, White, Blue);
        showframe(g, n);
        KeyEvent k = wholekey();
        int hit = k.code == ext(scan::MouseLeft) ? clickedfile(k, n, g.count()) : -1;
        ListClick click = listclick(hit, clicked);
        if (k.code == keych::Enter || click == ListClick::Pick) chosen = n - 1;
        if (chosen >= 0 || k.code == keych::Esc) break;
        int to = click == ListClick::Highlight ? hit : k.code >= KEY_EXTENDED ? movepick(n, g.count(), k.code - KEY_EXTENDED) : n;
        // A terminal of another height lays the pages out anew.
        if (pagestart(to) != pagestart(n) || k.code == ext(scan::Resize)) showfiles(g, to);
        else showfile(g, n);
        n = to;
    }
    modecursor();
    return chosen;
}

std::string pickfile(const char *pattern)
{
    std::vector<FoundFile> files = findfiles(pattern, false);
    int chosen = pickentry(files, 0);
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
