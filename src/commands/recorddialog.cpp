// recorddialog.cpp - Alt-Q: the drawing's SAUCE record in a dialog of its
// own, a row for each field and the comment lines scrolled below them.
#include "commands/recorddialog.h"

#include <algorithm>
#include <string>

#include "commands/colors.h"
#include "commands/dialog.h"
#include "editor/editor.h"
#include "editor/prompts.h"

using namespace dialogcolour;

namespace {

// The items the dialog's selection goes through: the fields, then the
// comment lines and, while there is room, a place for one more.
enum Item : int { Title, Author, Group, Date, Ice, Spacing, Aspect, Font, Comments };

constexpr const char *LABELS[Comments] = {"Title", "Author", "Group", "Date", "iCE Colors", "Letter Spacing",
                                          "Aspect Ratio", "Font"};
constexpr int FIELD_ROW = 3;                    // the title's screen row
constexpr int COMMENT_ROW = FIELD_ROW + Comments + 2;  // the first comment line's
constexpr int VALUE_COLUMN = 19, LINE_COLUMN = 7;
constexpr int MOST_LINES = 255;
constexpr uint8_t SELECTED = 0x5F;  // white on magenta

// The record as the dialog has it, apart from the drawing's until it closes.
struct Editing {
    Sauce s;
    bool dated, ice;
    int selected = Title;
    int first = 0;  // the first comment line shown
};

int lines(const Editing &e) { return static_cast<int>(e.s.comments.size()); }
int items(const Editing &e) { return Comments + lines(e) + (lines(e) < MOST_LINES ? 1 : 0); }
// Comment lines that the screen shows, above the help and message rows.
int shown_lines() { return bottom_row() - 2 - COMMENT_ROW; }

// ------------------------------------------------------------ values ---

std::string spacing(uint8_t flags)
{
    switch (flags & SAUCE_SPACING) {
    case SAUCE_SPACING_8: return "8 pixels";
    case SAUCE_SPACING_9: return "9 pixels";
    default: return "not said";
    }
}

std::string aspect(uint8_t flags)
{
    switch (flags & SAUCE_ASPECT) {
    case SAUCE_ASPECT_LEGACY: return "legacy, stretched as a 4:3 screen";
    case SAUCE_ASPECT_SQUARE: return "square pixels";
    default: return "not said";
    }
}

// The next of the values a pair of flag bits takes: the first, the second,
// none.
uint8_t next_flags(uint8_t flags, uint8_t bits, uint8_t first, uint8_t second)
{
    uint8_t now = flags & bits, next = now == first ? second : now == second ? 0 : first;
    return static_cast<uint8_t>((flags & ~bits) | next);
}

// The text an item edits (nullptr for a switch and the place of a new line).
template <typename S>
auto text_of(S &s, int item) -> decltype(&s.title)
{
    switch (item) {
    case Title: return &s.title;
    case Author: return &s.author;
    case Group: return &s.group;
    case Date: return &s.date;
    case Font: return &s.font;
    default: return item >= Comments && item - Comments < static_cast<int>(s.comments.size()) ? &s.comments[item - Comments] : nullptr;
    }
}

size_t room(int item)
{
    constexpr size_t ROOM[Comments] = {SAUCE_TITLE, SAUCE_AUTHOR, SAUCE_GROUP, SAUCE_DATE, 0, 0, 0, SAUCE_FONT};
    return item < Comments ? ROOM[item] : SAUCE_COMMENT;
}

std::string value(const Editing &e, int item)
{
    switch (item) {
    case Date:
        if (e.dated) return e.s.date;
        return e.s.date.empty() ? "the day of the export" : e.s.date + " (an export writes the day's date)";
    case Ice: return e.ice ? "On" : "Off";
    case Spacing: return spacing(e.s.flags);
    case Aspect: return aspect(e.s.flags);
    default: return *text_of(e.s, item);
    }
}

// ----------------------------------------------------------- drawing ---

// The screen row of an item, 0 for a comment line scrolled out of view.
int row_of(const Editing &e, int item)
{
    if (item < Comments) return FIELD_ROW + item;
    int line = item - Comments - e.first;
    return line >= 0 && line < shown_lines() ? COMMENT_ROW + line : 0;
}

// Texts of the record are CP437 glyphs, control codes among them.
void put_text(const std::string &text)
{
    putglyphs(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

int item_column(int item) { return item < Comments ? VALUE_COLUMN : LINE_COLUMN; }

void draw_item(const Editing &e, int item)
{
    int row = row_of(e, item);
    if (!row) return;
    cursorto(1, row);
    textattr(item == e.selected ? SELECTED : LightMagenta);
    if (item < Comments) cprintf(" %-15s", LABELS[item]);
    else if (item - Comments < lines(e)) cprintf(" %3d ", item - Comments + 1);
    else cprintf(" new ");
    dialogcolours(White);
    cursorto(item_column(item), row);
    if (item - Comments < lines(e)) put_text(value(e, item));
}

void draw(const Editing &e)
{
    dialogcolours(White);
    clearwindow();
    cprintf("SAUCE Record");
    dialogcolours(Magenta);
    cprintf(" of the drawing, written with the next export");
    cursorto(1, COMMENT_ROW - 1);
    cprintf(" Comments: %d of %d lines of %zu characters", lines(e), MOST_LINES, SAUCE_COMMENT);
    for (int item = 0; item < items(e); item++) draw_item(e, item);
    cursorto(1, bottom_row() - 1);
    cprintf(" Up/Down: Choose   Enter: Edit or Switch   Ins/Del: Comment Line   Esc: Done");
    cursorto(item_column(e.selected), row_of(e, e.selected));
}

// A line on the bottom row, held until a key.
void tell(const char *text)
{
    cursorto(1, bottom_row());
    dialogcolours(LightRed);
    cprintf("%s", text);
    waitkey();
}

// The selected comment line in view, the view within the lines.
void follow(Editing &e)
{
    int line = e.selected - Comments, most = std::max(0, items(e) - Comments - shown_lines());
    if (line >= 0 && line < e.first) e.first = line;
    if (line >= e.first + shown_lines()) e.first = line - shown_lines() + 1;
    e.first = std::clamp(e.first, 0, most);
}

// ----------------------------------------------------------- editing ---

// The item's text edited where it stands: offered, so that Enter keeps it
// and Ctrl-X clears it.
std::string typed_over(const Editing &e, int item, const std::string &text)
{
    cursorto(item_column(item), row_of(e, item));
    dialogcolours(White);
    cleartoeol();
    char typed[SAUCE_COMMENT + 1] = "";
    text.copy(typed, room(item));
    modecursor();
    inputoffered(typed, static_cast<int>(room(item)));
    setcursorshape(0);
    return typed;
}

// An empty date leaves the date to the export; another is the record's
// from now on, when it is one.
void set_date(Editing &e, const std::string &typed)
{
    if (!typed.empty() && !sauce_date(typed)) return tell("Not a date: CCYYMMDD, such as 19961231");
    e.s.date = typed;
    e.dated = !typed.empty();
}

// Enter on an item: a switch goes to its next value, a text is edited; on
// the place of a new line a line is typed (none when left empty).
void edit(Editing &e, int item)
{
    switch (item) {
    case Ice: e.ice = !e.ice; return;
    case Spacing: e.s.flags = next_flags(e.s.flags, SAUCE_SPACING, SAUCE_SPACING_8, SAUCE_SPACING_9); return;
    case Aspect: e.s.flags = next_flags(e.s.flags, SAUCE_ASPECT, SAUCE_ASPECT_LEGACY, SAUCE_ASPECT_SQUARE); return;
    default: break;
    }
    bool added = item - Comments == lines(e);
    if (added) e.s.comments.emplace_back();
    std::string typed = typed_over(e, item, *text_of(e.s, item));
    if (item == Date) set_date(e, typed);
    else if (added && typed.empty()) e.s.comments.pop_back();
    else *text_of(e.s, item) = typed;
    // Lines are typed one after the other.
    if (added && !typed.empty()) e.selected = std::min(item + 1, items(e) - 1);
}

// Ins: an empty comment line at the selected one (after the last when a
// field is selected), typed at once.
void insert_line(Editing &e)
{
    if (lines(e) >= MOST_LINES) return term_bell();
    int at = e.selected < Comments ? lines(e) : std::min(e.selected - Comments, lines(e));
    e.s.comments.insert(e.s.comments.begin() + at, std::string());
    e.selected = Comments + at;
    follow(e);
    draw(e);
    *text_of(e.s, e.selected) = typed_over(e, e.selected, "");
}

// Del: the selected comment line goes.
void delete_line(Editing &e)
{
    int at = e.selected - Comments;
    if (at < 0 || at >= lines(e)) return term_bell();
    e.s.comments.erase(e.s.comments.begin() + at);
    e.selected = std::min(e.selected, items(e) - 1);
}

void move(Editing &e, int code)
{
    int last = items(e) - 1, page = shown_lines();
    switch (code) {
    case scan::Up: e.selected--; break;
    case scan::Down: e.selected++; break;
    case scan::PgUp: e.selected -= page; break;
    case scan::PgDn: e.selected += page; break;
    case scan::Home: case scan::CtrlHome: e.selected = 0; break;
    case scan::End: case scan::CtrlEnd: e.selected = last; break;
    default: break;
    }
    e.selected = std::clamp(e.selected, 0, last);
}

// The item a click landed on, -1 for none.
int clicked_item(const Editing &e, const KeyEvent &k)
{
    if (k.code != ext(scan::MouseLeft)) return -1;
    if (k.y >= FIELD_ROW && k.y < FIELD_ROW + Comments) return k.y - FIELD_ROW;
    int item = Comments + e.first + (k.y - COMMENT_ROW);
    return k.y >= COMMENT_ROW && k.y < COMMENT_ROW + shown_lines() && item < items(e) ? item : -1;
}

void run(Editing &e)
{
    for (int clicked = -1;;) {
        follow(e);
        draw(e);
        KeyEvent k = wholekey();
        int hit = clicked_item(e, k);
        ListClick click = listclick(hit, clicked);
        if (click != ListClick::None) e.selected = hit;
        bool switches = e.selected >= Ice && e.selected <= Aspect;
        if (k.code == keych::Esc || k.code == ext(scan::AltQ)) return;
        if (k.code == keych::Enter || (k.code == ' ' && switches) || click == ListClick::Pick) edit(e, e.selected);
        else if (k.code == ext(scan::Ins)) insert_line(e);
        else if (k.code == ext(scan::Del)) delete_line(e);
        else if (k.code >= KEY_EXTENDED) move(e, k.code - KEY_EXTENDED);
    }
}

}  // namespace

void recorddialog()
{
    CoveredScreen cover;
    const Editing was{E.pic.sauce.value_or(Sauce{}), E.sauce_dated, E.ice};
    Editing e = was;
    setcursorshape(0);
    run(e);
    restorescreen(cover);
    if (e.s == was.s && e.dated == was.dated && e.ice == was.ice) return;
    history_file_changes();
    e.s.ice = e.ice;
    E.pic.sauce = e.s;
    E.sauce_dated = e.dated;
    if (e.ice != E.ice) toggleice();
}
