// browser.cpp - the META browser: two framed windows over the drawing, the
// categories and then one list, from which Enter writes a code into the
// drawing at the cursor.
//
// The windows draw on the screen only; the screen taken at opening is put
// back on every way out, and an insertion goes into the picture.
#include <cstring>
#include <string>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "commands/meta.h"

namespace {

// ------------------------------------------------------------ layout ---

constexpr int WIN_LEFT = 5, WIN_TOP = 3, WIN_RIGHT = 75;
constexpr int CATEGORY_BOTTOM = 15;  // frames and ten names, then a row the wrap lands on
constexpr int LIST_BOTTOM = 17;      // frames and twelve lines, then the same spare row
constexpr int LIST_LINES = 12;
constexpr int LAST_COLUMN = 77;      // a code may start no further right
constexpr int REFUSED_ROW = 24;      // the row no code may be written on

// Colours: the windows white on blue (9 folds to blue), the highlight blue
// on light grey.
constexpr int WINDOW_FG = 15, WINDOW_BG = 9, HIGHLIGHT_FG = 1, HIGHLIGHT_BG = 7;

// ------------------------------------------------------------ frames ---
// Every line is exactly as wide as the window, so that writing it with the
// wrap on leaves the cursor at the start of the next row.

std::string bars(int n) { return std::string(n, '\xCD'); }

const std::string category_top = "\xD5" + bars(26) + "META Categories" + bars(28) + "\xB8";
const std::string meta_top = "\xD5" + bars(25) + "\xB9META Variables\xCC" + bars(28) + "\xB8";
const std::string verifier_top = "\xD5" + bars(25) + "\xB9Quorvex .97 Metas\xCC" + bars(25) + "\xB8";
const std::string bottom_frame = "\xD4" + bars(55) + "ESC\xCD\x18\xCD\x19" + bars(7) + "\xBE";

// One table as a list window shows it.
struct MetaList {
    const MetaRow *rows;
    int count;
    const std::string &top;
    bool with_code;  // the BBS's codes are shown before their descriptions
};

const MetaList meta_list = {meta_table.data(), META_COUNT, meta_top, true};
const MetaList verifier_list = {verifier_meta_table.data(), VERIFIER_COUNT, verifier_top, false};

// The part of a list line between the bars; the highlight covers just this.
void putrow(const MetaList &list, int row)
{
    const MetaRow &r = list.rows[row];
    if (list.with_code)
        cprintf("%s - %-63s", r.code, r.description);
    else
        cprintf("%-69s", r.description);
}

// ------------------------------------------------------------ drawing ---

// Hides the cursor and makes the window current, the cursor at its corner.
void openwindow(int bottom)
{
    setcursorshape(0);
    setwindow(WIN_LEFT, WIN_TOP, WIN_RIGHT, bottom);
    textcolor(WINDOW_FG);
    textbackground(WINDOW_BG);
}

// Puts the highlight colours on and the cursor on a line's first column
// inside the bar.
void highlight(int line)
{
    textcolor(HIGHLIGHT_FG);
    textbackground(HIGHLIGHT_BG);
    cursorto(2, line + 2);
}

void drawcategories(int category)
{
    openwindow(CATEGORY_BOTTOM);
    cprintf("%s", category_top.c_str());
    for (const char *name : meta_categories) cprintf("\xB3%s\xB3", name);
    cprintf("%s", bottom_frame.c_str());
    highlight(category);
    cprintf("%s", meta_categories[category]);
}

void drawlist(const MetaList &list, int first, int line)
{
    openwindow(LIST_BOTTOM);
    cprintf("%s", list.top.c_str());
    for (int i = 0; i < LIST_LINES; i++) {
        cprintf("\xB3");
        putrow(list, first + i);
        cprintf("\xB3");
    }
    cprintf("%s", bottom_frame.c_str());
    highlight(line);
    putrow(list, first + line);
}

// Where a list stands: the table row on its first line and the highlighted line.
struct ListPos {
    int first = 0;
    int line = 0;
};

// Moves through a list; Page Down goes 11 rows and Page Up 12, and no key
// shows a row beyond the table's end. A list is the whole table, not its
// category: Up and Page Up run on into the categories above on purpose.
void scroll(int scan, ListPos &p, int last_first)
{
    switch (scan) {
    case scan::Up:
        if (p.line > 0) p.line--;
        else if (p.first > 0) p.first--;
        break;
    case scan::Down:
        if (p.line < LIST_LINES - 1) p.line++;
        else if (p.first < last_first) p.first++;
        break;
    case scan::PgDn:
        if (p.first + LIST_LINES - 1 <= last_first) p.first += LIST_LINES - 1;
        else p = {last_first, LIST_LINES - 1};
        break;
    case scan::PgUp:
        if (p.first >= LIST_LINES) p.first -= LIST_LINES;
        else p = {};
        break;
    default:
        break;
    }
}

// The line of the open window's list that the key clicked, -1 for none.
int clickedline(const KeyEvent &key, int lines)
{
    int line = key.y - WIN_TOP - 1;
    bool inside = key.x > WIN_LEFT && key.x < WIN_RIGHT && line >= 0 && line < lines;
    return key.code == ext(scan::MouseLeft) && inside ? line : -1;
}

// ------------------------------------------------------ closing down ---

// Puts the drawing back as it was at opening and the cursor where the editor
// recorded it; the whole screen is the window again.
void restore(const CoveredScreen &cover)
{
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    textcolor(15);
    textbackground(0);
    clearwindow();
    cover.restore();
    showcursor();
}

// Every way out ends with the typing mode's cursor and the wrap off.
void finish()
{
    modecursor();
    con.wscroll = 0;
}

void closebrowser(const CoveredScreen &cover)
{
    restore(cover);
    finish();
}

// A code may go in where the editor's cursor stood, except near the right
// edge, on screen row 24 and for a separator. On the picture's last row a
// code running past column 80 would have to go on below it; it is refused
// too.
bool insertable(const MetaRow &row)
{
    int y = screen_row(E.cursor_y);
    if (E.cursor_x > LAST_COLUMN || y == REFUSED_ROW || meta_separator(row)) return false;
    return E.cursor_y < E.pic.height() || E.cursor_x + static_cast<int>(std::strlen(row.code)) - 1 <= SCREEN_W;
}

// Writes the code over the cells under the cursor, in the drawing colours,
// whatever the typing mode. Elsewhere a long code goes on in the next row;
// on the picture's last row a code ending in column 80 leaves the cursor at
// the start of that row.
void insertcode(const MetaRow &row, const CoveredScreen &cover)
{
    restore(cover);
    for (const char *c = row.code; *c; c++) {
        put_cell(E.cursor_x, E.cursor_y, Cell{static_cast<uint8_t>(*c), drawing_attr()});
        if (++E.cursor_x <= SCREEN_W) continue;
        E.cursor_x = 1;
        if (E.cursor_y != E.pic.height()) E.cursor_y++;
    }
    follow_cursor();
    render_view();
    showcursor();
    finish();
}

// A list window until Esc or an insertion, which both close the browser.
void runlist(const MetaList &list, int first, const CoveredScreen &cover)
{
    ListPos p{first, 0};
    for (int clicked = -1;;) {
        drawlist(list, p.first, p.line);
        KeyEvent key = wholekey();
        if (key.code == keych::Esc) break;
        int hit = clickedline(key, LIST_LINES);
        ListClick click = listclick(hit, clicked);
        if (click == ListClick::Highlight) p.line = hit;
        const MetaRow &row = list.rows[p.first + p.line];
        if ((key.code == keych::Enter || click == ListClick::Pick) && insertable(row)) {
            insertcode(row, cover);
            return;
        }
        if (key.code >= KEY_EXTENDED) scroll(key.code - KEY_EXTENDED, p, list.count - LIST_LINES);
    }
    closebrowser(cover);
}

// The category window: the chosen category's index, or -1 after Esc.
int choosecategory()
{
    for (int category = 0, clicked = -1;;) {
        drawcategories(category);
        KeyEvent key = wholekey();
        int hit = clickedline(key, CATEGORY_COUNT);
        switch (listclick(hit, clicked)) {
        case ListClick::Pick: return category;
        case ListClick::Highlight: category = hit; continue;
        case ListClick::None: break;
        }
        if (key.code == keych::Esc) return -1;
        if (key.code < KEY_EXTENDED) return category;  // any other byte chooses, Enter among them
        switch (key.code - KEY_EXTENDED) {
        case scan::Up: if (category > 0) category--; break;
        case scan::Down: if (category < CATEGORY_COUNT - 1) category++; break;
        case scan::PgDn: category = CATEGORY_COUNT - 1; break;
        case scan::PgUp: category = 0; break;
        default: break;
        }
    }
}

}  // namespace

// ------------------------------------------------------------ browser ---

void metabrowser()
{
    // Should the keyboard go away while the box is up, the drawing under it
    // is what the editor keeps.
    CoveredScreen cover;
    con.wscroll = 1;
    int category = choosecategory();
    if (category < 0)
        closebrowser(cover);
    else if (category == CATEGORY_COUNT - 1)
        runlist(verifier_list, 0, cover);
    else
        runlist(meta_list, meta_category_first[category], cover);
}
