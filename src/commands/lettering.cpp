// lettering.cpp - Alt-T: choosing a TheDraw font, and typing in it.
//
// A letter is drawn through the picture operations, so that each one is a
// step of the history of its own; what its Cells covered is kept besides,
// so that Backspace can take it back while the user goes on lettering.
#include "commands/lettering.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "commands/charsets.h"
#include "commands/dialog.h"
#include "commands/load.h"
#include "editor/drawing.h"
#include "editor/editor.h"
#include "formats/hostfs.h"
#include "formats/lettering.h"

using namespace dialogcolour;

namespace {

// ------------------------------------------------------------ the files ---

// The folders fonts are looked for in: the current file's, the user's own
// and the one $VSKETCH_FONTS names ("" is the working folder).
std::vector<std::string> font_folders()
{
    std::vector<std::string> dirs{dir_part(E.current_file)};
    if (const char *home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.local/share/vsketch/fonts/");
    if (const char *own = std::getenv("VSKETCH_FONTS"); own && *own) dirs.push_back(std::string(own) + "/");
    return dirs;
}

// The font files of those folders, folder after folder, each by name; a
// folder named twice is looked in once, and a name found in an earlier
// folder hides the same name in a later one. paths: where each one is.
std::vector<FoundFile> font_files(std::vector<std::string> &paths)
{
    std::vector<FoundFile> files;
    std::set<std::string> folders, names;
    for (const std::string &dir : font_folders()) {
        char *real = realpath(dir.empty() ? "." : dir.c_str(), nullptr);
        bool seen = !real || !folders.insert(real).second;
        std::free(real);
        if (seen) continue;
        for (FoundFile &f : findfiles(dir + "*.tdf", false)) {
            if (!names.insert(f.name).second) continue;
            paths.push_back(dir + f.name);
            files.push_back(std::move(f));
        }
    }
    return files;
}

// ------------------------------------------------------- the font list ---

constexpr int LIST_TOP = 3;    // the screen row of the list's first entry
constexpr int LIST_ROWS = 8;   // entries shown at once; the list scrolls through more
constexpr int LightBlue = 9, Blue = 1;

struct FontList {
    const FontBundle &bundle;
    std::string title;  // the file's name
    int at;             // the highlighted font (from 0)
    int first = 0;      // the font on the list's first row
    int style;          // the outline style offered
};

int shown_rows(const FontList &l) { return std::min(static_cast<int>(l.bundle.fonts.size()), LIST_ROWS); }

// "  1  Blocky        block    spacing 1", and an outline font's style
// with its corners and lines.
std::string entry_text(const FontList &l, int i)
{
    const TdfFont &f = l.bundle.fonts[static_cast<size_t>(i)];
    char text[SCREEN_W + 1];
    std::snprintf(text, sizeof text, " %2d  %-12s  %-7s  spacing %-3d", i + 1, f.name.c_str(),
                  std::string(type_name(f.type)).c_str(), f.spacing);
    std::string s = text;
    if (f.type == FontType::Outline) {
        const auto &p = OUTLINE_PIECES[static_cast<size_t>(l.style)];
        // 'E' 'A' 'F' 'C' 'I' 'J': top left, top, top right, side, bottom left, bottom right.
        s += "  style " + std::to_string(l.style) + " " + std::string{char(p[4]), char(p[0]), char(p[5]), char(p[2]),
                                                                      char(p[8]), char(p[1]), char(p[9])} +
             "  (Left, Right)";
    }
    s.resize(SCREEN_W - 1, ' ');
    return s;
}

// The highlighted font's name drawn in it below the list, in the drawing
// colours where it takes them, as far as the screen goes.
void preview(const FontList &l)
{
    const TdfFont &f = l.bundle.fonts[static_cast<size_t>(l.at)];
    TextPicture t = text_picture(f, f.name, LetterPen{drawing_attr(), l.style});
    int top = LIST_TOP + shown_rows(l) + 1;
    for (int y = top; y <= bottom_row(); y++) {
        Cell *row = &cell_at(1, y);
        std::fill(row, row + SCREEN_W, BLANK_CELL);
        if (y - top < t.pic.height())
            for (int x = 0; x < SCREEN_W; x++) row[x] = cell_at(t.pic, x, y - top);
    }
    con.ice = E.ice || t.pic.ice;
}

void showfonts(const FontList &l)
{
    for (int i = 0; i < shown_rows(l); i++) {
        int font = l.first + i;
        cursorto(1, LIST_TOP + i);
        textcolor(font == l.at ? White : LightBlue);
        textbackground(font == l.at ? Blue : 0);
        cprintf("%s", entry_text(l, font).c_str());
    }
    preview(l);
}

// The list after a key: the highlight moved, the style turned; the list
// scrolls to keep the highlight shown.
void movefont(FontList &l, int code)
{
    int last = static_cast<int>(l.bundle.fonts.size()) - 1;
    bool outline = l.bundle.fonts[static_cast<size_t>(l.at)].type == FontType::Outline;
    switch (code - KEY_EXTENDED) {
    case scan::Up: l.at = std::max(0, l.at - 1); break;
    case scan::Down: l.at = std::min(last, l.at + 1); break;
    case scan::PgUp: case scan::Home: l.at = 0; break;
    case scan::PgDn: case scan::End: l.at = last; break;
    case scan::Left: if (outline) l.style = (l.style + OUTLINE_STYLES - 1) % OUTLINE_STYLES; break;
    case scan::Right: if (outline) l.style = (l.style + 1) % OUTLINE_STYLES; break;
    }
    l.first = std::clamp(l.first, l.at - LIST_ROWS + 1, l.at);
}

// The font under a click, -1 for none.
int clickedfont(const FontList &l, const KeyEvent &k)
{
    int row = k.y - LIST_TOP;
    return k.code == ext(scan::MouseLeft) && row >= 0 && row < shown_rows(l) ? l.first + row : -1;
}

// The fonts of the bundle in a list, the highlighted one drawn below it:
// true when one is chosen (l.at, in l.style), false on Esc.
bool pickfont(FontList &l)
{
    clearwindow();
    setcursorshape(0);
    cursorto(1, 1);
    dialogcolours(White);
    cprintf("%s", fitted("Fonts of " + l.title + ": Enter letters in one, Esc gives up", SCREEN_W - 1).c_str());
    l.first = std::clamp(l.at - LIST_ROWS + 1, 0, l.at);
    for (int clicked = -1;;) {
        showfonts(l);
        KeyEvent k = wholekey();
        int hit = clickedfont(l, k);
        ListClick click = listclick(hit, clicked);
        if (click != ListClick::None) l.at = hit;
        if (k.code == keych::Enter || click == ListClick::Pick) return true;
        if (k.code == keych::Esc) return false;
        movefont(l, k.code);
    }
}

// --------------------------------------------------------- starting ---

// The font file that the user picks, its fonts read into bundle: its path,
// or "" when there is none to pick, he gave up or it could not be read
// (said).
std::string pickfontfile(FontBundle &bundle)
{
    std::vector<std::string> paths;
    std::vector<FoundFile> files = font_files(paths);
    if (files.empty()) {
        holdnote("No .tdf font files here, in ~/.local/share/vsketch/fonts or in $VSKETCH_FONTS");
        return "";
    }
    auto last = std::find(paths.begin(), paths.end(), E.lettering.file);
    int chosen = pickentry(files, INT_MAX, last == paths.end() ? 0 : static_cast<int>(last - paths.begin()));
    if (chosen < 0) return "";
    std::string path = paths[static_cast<size_t>(chosen)];
    if (Status s = read_font_file(path.c_str(), bundle); !s.ok()) {
        holdnote(fitted_name(path, 30) + ": " + s.why);
        return "";
    }
    if (!bundle.note.empty()) holdnote(fitted_name(path, 24) + ": " + bundle.note);
    return path;
}

// Chooses a font and starts lettering at the cursor; the screen is put
// back either way.
void startlettering()
{
    CoveredScreen cover;
    Lettering &l = E.lettering;
    FontBundle bundle;
    std::string path = pickfontfile(bundle);
    bool offered = !path.empty() && path == l.file;
    FontList list{bundle, fitted_name(path, 40), offered ? std::min(l.number, static_cast<int>(bundle.fonts.size())) - 1 : 0,
                  0, offered ? l.style : 0};
    bool chosen = !path.empty() && pickfont(list);
    restorescreen(cover);
    modecursor();
    if (!chosen) return;
    l = Lettering{};
    l.on = true;
    l.font = bundle.fonts[static_cast<size_t>(list.at)];
    l.file = path;
    l.number = list.at + 1;
    l.style = list.style;
    l.left = l.pen = E.cursor_x;
    l.top = E.cursor_y;
}

void endlettering()
{
    E.lettering.on = false;
    E.lettering.drawn.clear();
    showset(E.current_set + 1);
}

// ------------------------------------------------------------- typing ---

constexpr size_t DRAWN_MOST = HISTORY_STEPS;  // letters Backspace can take back

// The cursor where the pen stands, or at the picture's right edge while the
// pen is past it.
void cursor_to_pen(const Lettering &l)
{
    E.cursor_x = std::min(l.pen, E.pic.width);
    E.cursor_y = l.top;
}

// A cursor moved away from the pen starts a new line of lettering there.
void pen_to_cursor(Lettering &l)
{
    if (E.cursor_y == l.top && E.cursor_x == std::min(l.pen, E.pic.width)) return;
    l.left = l.pen = E.cursor_x;
    l.top = E.cursor_y;
    l.drawn.clear();
}

// What lies under the rectangle of a letter's size at the pen, inside the
// picture.
DrawnLetter under(const Lettering &l, int width, int height)
{
    DrawnLetter d{l.pen, l.top, std::clamp(E.pic.width - l.pen + 1, 0, width),
                  std::clamp(E.pic.height() - l.top + 1, 0, height), {}};
    for (int y = d.y; y < d.y + d.height; y++)
        for (int x = d.x; x < d.x + d.width; x++) d.under.push_back(cell(x, y));
    return d;
}

void remember(Lettering &l, DrawnLetter d, int advance)
{
    if (l.drawn.size() == DRAWN_MOST) l.drawn.erase(l.drawn.begin());
    l.drawn.push_back(std::move(d));
    l.pen += advance;
    cursor_to_pen(l);
}

void typeletter(Lettering &l, uint8_t ch)
{
    pen_to_cursor(l);
    Letter letter;
    if (ch == ' ') {
        remember(l, under(l, 0, 0), space_width(l.font));
        return;
    }
    if (!font_letter(l.font, ch, LetterPen{drawing_attr(), l.style}, letter)) {
        l.said = "no letter " + std::string(1, static_cast<char>(ch));
        term_bell();
        return;
    }
    DrawnLetter d = under(l, letter.width, letter.height);
    if (place_letter(letter, l.pen, l.top, E.pic.width, E.pic.height(), put_cell)) l.said = "cut at the edge";
    // A bright background turns bright backgrounds on, as a load does.
    if (letter.bright && !E.ice) {
        E.ice = true;
        showcolor();
    }
    remember(l, std::move(d), letter_advance(l.font, letter));
}

// Backspace: the last letter's Cells as they were, the pen where it began.
void takeback(Lettering &l)
{
    pen_to_cursor(l);
    if (l.drawn.empty()) {
        term_bell();
        return;
    }
    const DrawnLetter &d = l.drawn.back();
    for (int i = 0; i < static_cast<int>(d.under.size()); i++) put_cell(d.x + i % d.width, d.y + i / d.width, d.under[static_cast<size_t>(i)]);
    l.pen = d.x;
    l.top = d.y;
    l.drawn.pop_back();
    cursor_to_pen(l);
}

// Enter: the next line the font's height lower, from the first line's
// column; a line that would start below the picture is not begun.
void newline(Lettering &l)
{
    pen_to_cursor(l);
    int top = l.top + font_height(l.font);
    if (top > E.pic.height()) {
        l.said = "no room below";
        term_bell();
        return;
    }
    l.top = top;
    l.pen = l.left;
    cursor_to_pen(l);
}

// Keys that leave the letters Backspace takes back as they are: the
// colours, lettering's own Alt-T, and a resize.
bool keeps_letters(int code)
{
    switch (code - KEY_EXTENDED) {
    case scan::CtrlUp: case scan::CtrlDown: case scan::CtrlLeft: case scan::CtrlRight: case scan::AltT:
    case scan::Resize: return true;
    default: return false;
    }
}

}  // namespace

// ------------------------------------------------------------ commands ---

void lettering()
{
    if (E.lettering.on) endlettering();
    else startlettering();
}

bool letterkey(const KeyEvent &k)
{
    Lettering &l = E.lettering;
    l.said.clear();
    if (k.code >= KEY_EXTENDED) {
        if (!keeps_letters(k.code)) l.drawn.clear();
        return false;
    }
    switch (k.code) {
    case keych::Esc: endlettering(); break;
    case keych::Backspace: takeback(l); break;
    case keych::Enter: newline(l); break;
    default: typeletter(l, static_cast<uint8_t>(k.code));
    }
    return true;
}

void showlettering()
{
    constexpr int SET_LINE = 30;  // where the set line stands, which this takes over
    const Lettering &l = E.lettering;
    std::string font = "Lettering: " + l.font.name + " (" + std::string(type_name(l.font.type));
    if (l.font.type == FontType::Outline) font += " " + std::to_string(l.style);
    font += ")" + (l.said.empty() ? std::string("  Esc ends") : ": " + l.said);
    int x = wherex(), y = wherey();
    cursorto(SET_LINE, 1);
    textcolor(White);
    textbackground(Magenta);
    cprintf("%-*.*s", SCREEN_W - SET_LINE + 1, SCREEN_W - SET_LINE + 1, font.c_str());
    cursorto(x, y);
    textattr(drawing_attr());
}
