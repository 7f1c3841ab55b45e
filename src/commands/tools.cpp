// tools.cpp - the drawing tools' state, keys and mouse, the tool list
// (Alt-D) and the tool's field on the status line.
#include "commands/tools.h"

#include <algorithm>
#include <string_view>

#include "commands/charsets.h"
#include "commands/dialog.h"
#include "commands/loop.h"
#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/undo.h"

ToolState T;

void toolinit() { T = ToolState{}; }

// ---------------------------------------------------------------- table ---

namespace {

struct ToolName {
    char letter;
    Tool tool;
    std::string_view name;
};

constexpr ToolName TOOLS[] = {
    {'K', Tool::Keys, "Keys"},     {'P', Tool::Pen, "Pen"},          {'C', Tool::Colour, "Colour"},
    {'H', Tool::HalfBlock, "Half-block"}, {'S', Tool::Shade, "Shade"}, {'L', Tool::Line, "Line"},
    {'R', Tool::Rect, "Rectangle"}, {'B', Tool::Box, "Box"},         {'E', Tool::Ellipse, "Ellipse"},
    {'O', Tool::FilledEllipse, "Filled ellipse"}, {'F', Tool::Fill, "Fill"},
};

const ToolName &named(Tool t)
{
    for (const ToolName &n : TOOLS)
        if (n.tool == t) return n;
    return TOOLS[0];
}

// ------------------------------------------------------------ the pen ---

// Where the tool stands: the cursor's Cell, or in half-block its pixel.
Point here()
{
    if (T.tool != Tool::HalfBlock) return {E.cursor_x, E.cursor_y};
    return {E.cursor_x, 2 * E.cursor_y - (T.half == Half::Upper ? 1 : 0)};
}

// The stroke begins: what it paints is one step, however many keys it takes.
void begin_stroke(Point at, bool other)
{
    history_hold(true);
    T.last = at;
    paint_at(at, other);
}

// Lifts the pen, lets go of the mouse and drops a shape half drawn; a
// stroke under way is recorded as its step now, before the next key's
// changes.
void lift()
{
    bool stroke = T.pen_down || (T.button && tool_paints(T.tool));
    T.pen_down = T.anchored = false;
    T.button = 0;
    if (!stroke) return;
    history_hold(false);
    history_record();
}

void choose(Tool t)
{
    T.tool = t;
    if (t == Tool::HalfBlock) T.half = Half::Upper;
}

// ---------------------------------------------------------------- keys ---

// Space: paints once, fills, or marks a shape's first point and then draws
// the shape to the cursor.
void space()
{
    Point p{E.cursor_x, E.cursor_y};
    if (tool_paints(T.tool)) {
        paint_at(here(), false);
    } else if (T.tool == Tool::Fill) {
        fill_at(p);
    } else if (!T.anchored) {
        T.anchored = true;
        T.anchor = p;
    } else {
        T.anchored = false;
        draw_shape(T.anchor, p);
    }
}

// Enter: the pen down, painting where it stands, or up again.
void togglepen()
{
    if (!tool_paints(T.tool)) return;
    if (T.pen_down) return lift();
    lift();
    T.pen_down = true;
    begin_stroke(here(), false);
}

void escape()
{
    if (T.anchored) {
        T.anchored = false;
        T.button = 0;
        return;
    }
    lift();
    T.tool = Tool::Keys;
}

// Up and Down in half-block: half a row, over the picture's rows.
void halfmove(bool down)
{
    if (down && T.half == Half::Upper) T.half = Half::Lower;
    else if (!down && T.half == Half::Lower) T.half = Half::Upper;
    else if (down && E.cursor_y < E.pic.height()) E.cursor_y++, T.half = Half::Upper;
    else if (!down && E.cursor_y > 1) E.cursor_y--, T.half = Half::Lower;
    follow_cursor();
}

// The keys that move the cursor (move_cursor's).
bool is_move(int code)
{
    switch (code - KEY_EXTENDED) {
    case scan::Up: case scan::Down: case scan::Left: case scan::Right: case scan::Home: case scan::End:
    case scan::PgUp: case scan::PgDn: case scan::CtrlHome: case scan::CtrlEnd:
        return true;
    }
    return false;
}

// The keys that leave a stroke and a shape as they are: they move the
// cursor or the view, or change colours, the set or the typing mode, or
// open a dialog that only shows or asks for those.
bool keeps(int code)
{
    if (is_move(code)) return true;
    int scan = code - KEY_EXTENDED;
    switch (scan) {
    case scan::WheelUp: case scan::WheelDown: case scan::CtrlUp: case scan::CtrlDown: case scan::CtrlLeft:
    case scan::CtrlRight: case scan::Ins: case scan::AltA: case scan::AltU: case scan::AltF: case scan::AltZ:
    case scan::AltN: case scan::Resize:
        return true;
    }
    return (scan >= scan::AltF1 && scan <= scan::AltF10) || (scan >= scan::Alt1 && scan <= scan::Alt5);
}

// A key that keeps the pen runs as with K; with the pen down, a move
// paints where the cursor arrives.
void keptkey(const KeyEvent &k)
{
    Point was = here();
    if (T.tool == Tool::HalfBlock && (k.code == ext(scan::Up) || k.code == ext(scan::Down)))
        halfmove(k.code == ext(scan::Down));
    else
        dispatchkey(k);
    if (T.pen_down && is_move(k.code) && !(here() == was)) paint_at(here(), false);
}

// A character key with a tool: F (in half-block) fills pixels; none types.
void characterkey(int c)
{
    if (T.tool == Tool::HalfBlock && (c == 'F' || c == 'f')) fill_pixels_at(here());
}

// --------------------------------------------------------------- mouse ---

bool is_report(int code)
{
    return code == ext(scan::MouseLeft) || code == ext(scan::MouseRight) || code == ext(scan::MouseDrag) ||
           code == ext(scan::MouseRelease);
}

// The picture Cell of a report on the view; false beside it.
bool on_view(const KeyEvent &k, Point &p)
{
    int y = E.view_top + k.y - VIEW_SCREEN_TOP;
    if (k.x < 1 || k.x > E.pic.width || k.y < VIEW_SCREEN_TOP || y > view_bottom() || y > E.pic.height()) return false;
    p = {k.x, y};
    return true;
}

// The picture Cell of a drag report, anywhere: past the view's top or
// bottom it is the row beyond, so that the view scrolls by a row.
Point dragged(const KeyEvent &k)
{
    int y = std::clamp(E.view_top + k.y - VIEW_SCREEN_TOP, E.view_top - 1, view_bottom() + 1);
    return {std::clamp(k.x, 1, E.pic.width), std::clamp(y, 1, E.pic.height())};
}

bool right_button() { return T.button == ext(scan::MouseRight); }

// A press on the view starts a stroke, a shape or a fill there; the right
// button paints with the background, shades back, and does nothing else.
void press(const KeyEvent &k)
{
    Point p;
    if (!on_view(k, p)) return;
    lift();
    bool right = k.code == ext(scan::MouseRight);
    E.cursor_x = p.x;
    E.cursor_y = p.y;
    T.half = k.half == Half::Lower ? Half::Lower : Half::Upper;
    if (tool_paints(T.tool)) {
        T.button = k.code;
        begin_stroke(here(), right);
    } else if (right) {
        return;
    } else if (T.tool == Tool::Fill) {
        fill_at(p);
    } else {
        T.button = k.code;
        T.anchored = true;
        T.anchor = p;
    }
}

// A drag or the release: the cursor follows; a stroke paints the line from
// the last report on (in half-block the half the report gives, else the
// half it came into moving up or down), a shape is shown to it, and on the
// release the stroke ends or the shape is drawn.
void drag(const KeyEvent &k, bool release)
{
    Point p = dragged(k);
    if (k.half != Half::Unknown) T.half = k.half;
    else if (p.y != E.cursor_y) T.half = p.y < E.cursor_y ? Half::Upper : Half::Lower;
    E.cursor_x = p.x;
    E.cursor_y = p.y;
    if (tool_paints(T.tool)) paint_to(here(), right_button());
    if (!release) return;
    if (T.anchored) draw_shape(T.anchor, p);
    T.anchored = false;
    if (tool_paints(T.tool)) history_hold(false);
    T.button = 0;
}

// A left press with K places the cursor, as ever; the tools' reports are
// nothing to K.
bool mousekey(const KeyEvent &k)
{
    if (T.tool == Tool::Keys) return k.code != ext(scan::MouseLeft);
    if (k.code == ext(scan::MouseLeft) || k.code == ext(scan::MouseRight)) press(k);
    else if (T.button) drag(k, k.code == ext(scan::MouseRelease));
    return true;
}

}  // namespace

bool toolkey(const KeyEvent &k)
{
    if (is_report(k.code)) return mousekey(k);
    if (T.tool == Tool::Keys) return false;
    int code = k.code - KEY_EXTENDED;
    if (k.code == keych::Esc) escape();
    else if (k.code == ' ') space();
    else if (k.code == keych::Enter) togglepen();
    else if (code >= scan::F1 && code <= scan::F10) T.glyph = char_sets[E.current_set][code - scan::F1];
    else if (k.code < KEY_EXTENDED && k.code != keych::Backspace && k.code != keych::Tab) characterkey(k.code);
    else if (keeps(k.code)) keptkey(k);
    else {
        lift();
        return false;
    }
    return true;
}

// ------------------------------------------------------------ Alt-D ---

namespace {

// "X Name, " for each tool, the letter white and the name light cyan.
void listtools(const ToolName *from, const ToolName *to)
{
    for (const ToolName *t = from; t != to; t++) {
        textcolor(color::White);
        cprintf("%c ", t->letter);
        textcolor(color::LightCyan);
        cprintf("%.*s%s", static_cast<int>(t->name.size()), t->name.data(), t + 1 == std::end(TOOLS) ? ". " : ", ");
    }
}

constexpr int FIRST_ROW_TOOLS = 7;

}  // namespace

void choosetool()
{
    CoveredScreen cover;
    clearbottom();
    dialogcolours(color::LightCyan);
    cprintf("Tool: ");
    listtools(TOOLS, TOOLS + FIRST_ROW_TOOLS);
    cursorto(1, bottom_row());
    listtools(TOOLS + FIRST_ROW_TOOLS, std::end(TOOLS));
    std::string_view now = named(T.tool).name;
    cprintf("Esc keeps %.*s: ", static_cast<int>(now.size()), now.data());
    for (;;) {
        int key = wholekey().code;
        if (key == keych::Esc) break;
        int letter = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
        const ToolName *t = std::find_if(std::begin(TOOLS), std::end(TOOLS), [letter](const ToolName &n) { return n.letter == letter; });
        if (t != std::end(TOOLS)) {
            choose(t->tool);
            break;
        }
    }
    restorescreen(cover);
}

// ---------------------------------------------------- the status field ---

namespace {

constexpr uint8_t FIELD_ATTR = color::Yellow;
constexpr uint8_t UPPER_HALF = 0xDF, LOWER_HALF = 0xDC;

// "L g Down": the tool's letter, the pen's glyph in the drawing colours
// (in half-block the half the cursor stands on), "Down" while the pen is.
std::array<Cell, TOOL_FIELD_W> fieldcells()
{
    std::array<Cell, TOOL_FIELD_W> f;
    f.fill(Cell{' ', FIELD_ATTR});
    f[0].ch = static_cast<uint8_t>(named(T.tool).letter);
    uint8_t half = T.half == Half::Upper ? UPPER_HALF : LOWER_HALF;
    f[2] = Cell{T.tool == Tool::HalfBlock ? half : T.glyph, drawing_attr()};
    if (T.pen_down)
        for (int i = 0; i < 4; i++) f[4 + i].ch = static_cast<uint8_t>("Down"[i]);
    return f;
}

// What others wrote under the field since it was drawn (a Cell that is no
// longer the field's) is what K puts back.
void showfield()
{
    if (!T.field_shown && T.tool == Tool::Keys) return;
    Cell *row = &cell_at(TOOL_FIELD_LEFT, 1);
    for (int i = 0; i < TOOL_FIELD_W; i++)
        if (!T.field_shown || row[i] != T.drawn[i]) T.under[i] = row[i];
    T.field_shown = T.tool != Tool::Keys;
    if (T.field_shown) T.drawn = fieldcells();
    const std::array<Cell, TOOL_FIELD_W> &shown = T.field_shown ? T.drawn : T.under;
    std::copy(shown.begin(), shown.end(), row);
}

}  // namespace

void showtool()
{
    if (T.anchored && tool_shapes(T.tool)) preview_shape(T.anchor, {E.cursor_x, E.cursor_y});
    showfield();
}
