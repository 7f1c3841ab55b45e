// block.cpp - marking a rectangle of the canvas to move, copy, stamp or blank.
//
// While the block slides, the view shows the picture as it would be with the
// block where it stands; the picture itself changes only when Enter keeps
// that, so Esc, or a keyboard that goes away, leaves it as it was. Row 1
// serves as the command's prompt line; the dispatcher puts it back
// afterwards.
#include "commands/block.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "screen/backend.h"

namespace {

// Block rectangle: columns and picture rows, inclusive.
struct Rect {
    int top, left, bottom, right;
};

// ------------------------------------------------------- status texts ---
// Keys are named in brackets; the brackets take the phase's colour and
// everything else is white on black.

constexpr std::string_view MARK_TEXT = "MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts";
constexpr std::string_view CHOOSE_TEXT = "BLOCK: [M]ove, [C]opy, [D]elete, [Q]uit. ";
constexpr std::string_view MOVE_TEXT = "MOVE BLOCK: [ENTER], [ESC]. ";
constexpr std::string_view COPY_TEXT = "COPY BLOCK: [S]tamp, [ENTER], [ESC]. ";

void status(std::string_view text, int bracket_colour)
{
    cursorto(1, 1);
    textcolor(color::White);
    textbackground(color::Black);
    cleartoeol();
    for (size_t i = 0, n; i < text.size(); i += n) {
        bool bracket = text[i] == '[' || text[i] == ']';
        n = bracket ? 1 : std::min(text.find_first_of("[]", i), text.size()) - i;
        textcolor(bracket ? bracket_colour : color::White);
        cprintf("%.*s", static_cast<int>(n), text.data() + i);
    }
}

// ----------------------------------------------------------- marking ---

constexpr int WHEEL_ROWS = 3;  // rows a notch of the wheel scrolls

// Moves the cursor as the editor does for a movement key, a click on the
// view or the wheel; the view follows it over the picture.
void markstep(const KeyEvent &key)
{
    int top = E.view_top;
    if (key.code == ext(scan::MouseLeft)) clickcursor(key);
    else if (key.code == ext(scan::WheelUp)) scroll_view(-WHEEL_ROWS);
    else if (key.code == ext(scan::WheelDown)) scroll_view(WHEEL_ROWS);
    else if (key.code > KEY_EXTENDED) move_cursor(key.code - KEY_EXTENDED);
    if (E.view_top != top) render_view();
    showcursor();
}

// Lets the user walk to the corner; true once Space fixes it there under
// the cursor, false on Esc, the cursor left where the walk ended. Whole keys,
// so that an arrow is never taken for the letter of its scan code (Right is
// 77, "M").
bool markcorner()
{
    for (;;) {
        KeyEvent key = wholekey();
        if (key.code == keych::Esc) return false;
        if (key.code == ' ') return true;
        markstep(key);
    }
}

// ------------------------------------------------------------ moving ---

// Scrolls the view as little as it takes to show picture row y.
void showrow(int y)
{
    if (y < E.view_top) E.view_top = y;
    if (y > view_bottom()) E.view_top = y - view_rows() + 1;
    E.view_top = std::clamp(E.view_top, 1, last_view_top());
}

// Puts r's top on row top, or as near as the picture allows, and shows the
// row at its moving edge.
void placerows(Rect &r, int top, bool down)
{
    int h = r.bottom - r.top;
    r.top = std::clamp(top, 1, E.pic.height() - h);
    r.bottom = r.top + h;
    showrow(down ? r.bottom : r.top);
}

// Slides r for a movement key over the picture, the view following it.
// Arrows stop at the picture's edges without a redraw; PgUp and PgDn take
// it to the view's edge, and from there a screen further; Ctrl-Home and
// Ctrl-End to the picture's first and last rows; these always redraw.
// False for any other key.
bool slide(Rect &r, int key)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    switch (key) {
    case ext(scan::Up):
        if (r.top == 1) return false;
        placerows(r, r.top - 1, false);
        return true;
    case ext(scan::Down):
        if (r.bottom == E.pic.height()) return false;
        placerows(r, r.top + 1, true);
        return true;
    case ext(scan::Left):
        if (r.left == 1) return false;
        r.left--, r.right--;
        return true;
    case ext(scan::Right):
        if (r.right == SCREEN_W) return false;
        r.left++, r.right++;
        return true;
    case ext(scan::Home): r.left = 1, r.right = 1 + w; return true;
    case ext(scan::End): r.right = SCREEN_W, r.left = SCREEN_W - w; return true;
    case ext(scan::PgUp): placerows(r, r.top == E.view_top ? E.view_top - view_rows() : E.view_top, false); return true;
    case ext(scan::PgDn): placerows(r, (r.bottom == view_bottom() ? view_bottom() + view_rows() : view_bottom()) - h, true); return true;
    case ext(scan::CtrlHome): placerows(r, 1, false); return true;
    case ext(scan::CtrlEnd): placerows(r, E.pic.height() - h, true); return true;
    }
    return false;
}

// A rectangle's Cells, row by row.
std::vector<Cell> takeblock(const Picture &pic, const Rect &r)
{
    std::vector<Cell> block;
    for (int y = r.top; y <= r.bottom; y++)
        block.insert(block.end(), &pic.rows[y - 1][r.left - 1], &pic.rows[y - 1][r.right - 1] + 1);
    return block;
}

void putblock(Picture &pic, const Rect &r, const std::vector<Cell> &block)
{
    const Cell *from = block.data();
    for (int y = r.top; y <= r.bottom; y++, from += r.right - r.left + 1)
        std::copy(from, from + r.right - r.left + 1, &pic.rows[y - 1][r.left - 1]);
}

// Shows the background in the view and the block over it at r (the part
// of it the view shows), on the screen only.
void showblock(const Picture &background, const Rect &r, const std::vector<Cell> &block)
{
    render(background);
    int w = r.right - r.left + 1;
    for (int y = std::max(r.top, E.view_top); y <= std::min(r.bottom, view_bottom()); y++)
        std::copy_n(&block[static_cast<size_t>((y - r.top) * w)], w, &cell_at(r.left, screen_row(y)));
}

// Shows the phase's prompt and lets the user slide the block over the
// background until Enter keeps it where it is or Esc leaves the picture as
// it was. When copying, S stamps the block into the background so that it
// stays behind as the copy moves on.
void drag(Rect r, Picture background, const std::vector<Cell> &block, bool copying)
{
    // Should the keyboard go away meanwhile, the last screen is the drawing
    // as it was, not a block left half-way.
    CoveredScreen covered;
    setcursorshape(0);
    status(copying ? COPY_TEXT : MOVE_TEXT, copying ? color::LightBlue : color::Red);
    cursorto(r.right, screen_row(r.bottom));
    for (KeyEvent key; (key = wholekey()).code != keych::Enter;) {
        if (key.code == keych::Esc) {
            render_view();
            modecursor();
            return;
        }
        if (copying && (key.code == 'S' || key.code == 's'))
            putblock(background, r, block);
        else if (slide(r, key.code))
            showblock(background, r, block);
    }
    putblock(background, r, block);
    replace_picture(std::move(background), E.view_top);
    modecursor();
}

// Blanks the rectangle white on black, whatever the drawing colours.
void blockdelete(const Rect &r)
{
    blank_cells(r.left, r.top, r.right, r.bottom, 0x0F);
}

// Slides the block over the picture as it was (the background) until Enter
// keeps it or Esc undoes everything. A move leaves the old place blank; a
// copy can be stamped with S as often as wanted.
void blockmove(const Rect &r)
{
    Picture background = E.pic;
    std::vector<Cell> block = takeblock(background, r);
    const Cell blank{' ', 0x0F};
    for (int y = r.top; y <= r.bottom; y++) std::fill(&background.rows[y - 1][r.left - 1], &background.rows[y - 1][r.right - 1] + 1, blank);
    drag(r, std::move(background), block, false);
}

void blockcopy(const Rect &r) { drag(r, E.pic, takeblock(E.pic, r), true); }

// Waits for M, C, D or Q and does it; any other key, arrows included, is
// ignored.
void choose(const Rect &r)
{
    for (;;) {
        switch (wholekey().code) {
        case 'M': case 'm': return blockmove(r);
        case 'C': case 'c': return blockcopy(r);
        case 'D': case 'd': return blockdelete(r);
        case 'Q': case 'q': return;
        }
    }
}

}  // namespace

// ---------------------------------------------------------- commands ---

void blockedit()
{
    int x = E.cursor_x, y = E.cursor_y;
    status(MARK_TEXT, color::LightBlue);
    showcursor();
    if (!markcorner()) return;

    int cx = E.cursor_x, cy = E.cursor_y;
    setcursorshape(0);
    status(CHOOSE_TEXT, color::Red);
    showcursor();
    // A corner left of or above the start still means the rectangle between
    // the two: the prompt asks for the lower right, but a user who walked the
    // other way wants the same block, not an empty one.
    Rect r{std::min(y, cy), std::min(x, cx), std::max(y, cy), std::max(x, cx)};
    choose(r);
    modecursor();
    E.cursor_x = cx;
    E.cursor_y = cy;
    showcursor();
}
