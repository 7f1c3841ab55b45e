// drawing.cpp - the picture operations and the view.
#include "editor/drawing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Rows and columns count from 1 and both ends are included; a bottom above top marks nothing.
void mark_rows(int top, int bottom, int left, int right)
{
    for (int y = top; y <= bottom; y++) history_mark(y, left, right);
}

// Checks against the picture's full height, not the rows in view; a reversed rectangle fails too.
bool inside(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= SCREEN_W && bottom <= E.pic.height() && left <= right && top <= bottom;
}

}  // namespace

// Nothing is checked here: the caller must pass a cell within the picture.
void put_cell(int x, int y, Cell c)
{
    E.pic.rows[y - 1][x - 1] = c;
    history_mark(y, x, x);
}

// Both rectangles are checked before a cell is written, so false leaves the picture as it was. The
// source keeps its cells, except where the destination covers them.
bool move_cells(int left, int top, int right, int bottom, int destleft, int desttop)
{
    int destright = destleft + right - left, destbottom = desttop + bottom - top;
    if (!inside(left, top, right, bottom) || !inside(destleft, desttop, destright, destbottom)) return false;
    size_t bytes = sizeof(Cell) * (right - left + 1);
    // memmove, since a sideways shift within the same rows can overlap itself.
    auto copy = [&](int y) { std::memmove(&E.pic.rows[desttop + y - top - 1][destleft - 1], &E.pic.rows[y - 1][left - 1], bytes); };
    // Moving down, the last row goes first: with rows 1-3 going to 2-4, row 3 reaches 4 before row
    // 2 overwrites it.
    if (desttop > top)
        for (int y = bottom; y >= top; y--) copy(y);
    else
        for (int y = top; y <= bottom; y++) copy(y);
    mark_rows(desttop, destbottom, destleft, destright);
    return true;
}

void blank_cells(int left, int top, int right, int bottom, uint8_t attr)
{
    for (int y = top; y <= bottom; y++) std::fill(&E.pic.rows[y - 1][left - 1], &E.pic.rows[y - 1][right - 1] + 1, Cell{' ', attr});
    mark_rows(top, bottom, left, right);
}

// Rows top..bottom turn round by one: down (the bottom row comes to the
// top) or up.
static void turn_rows(int top, int bottom, RowTurn::Way way)
{
    if (top < 1 || bottom > E.pic.height() || top >= bottom) return;
    RowTurn t{top, bottom, way};
    apply_move(E.pic.rows, t, false);
    history_turn(t);
}

void turn_columns(int left, int right, RowTurn::Way way)
{
    if (left < 1 || right > SCREEN_W || left >= right) return;
    RowTurn t{1, E.pic.height(), way, left, right};
    apply_move(E.pic.rows, t, false);
    history_turn(t);
}

// The height stays the same and the bottom row's content is lost. With y 3 and bottom 5, rows 3
// and 4 move to 4 and 5, and old row 5 lands on 3, where it is blanked. When y equals bottom
// nothing turns, and the row is just blanked.
void insert_row(int y, int bottom, uint8_t attr)
{
    turn_rows(y, bottom, RowTurn::Down);
    blank_cells(1, y, SCREEN_W, y, attr);
}

// The turn carries row y round to bottom, where it is blanked, while the rows below it move up by
// one.
void delete_row(int y, int bottom, uint8_t attr)
{
    turn_rows(y, bottom, RowTurn::Up);
    blank_cells(1, bottom, SCREEN_W, bottom, attr);
}

// Shrinking drops rows from the bottom; the cursor and view are not adjusted here.
void set_height(int rows) { E.pic.rows.resize(static_cast<size_t>(rows), Picture::blankrow()); }

bool row_used(int y) { return used_width(E.pic.rows[y - 1]) > 0; }

void recolour(uint8_t from, uint8_t to)
{
    if (from == to) return;
    // Called before the loop, while cells holding from still differ from those that already held
    // to.
    history_recolour(from, to);
    for (PictureRow &row : E.pic.rows)
        for (Cell &c : row)
            if (c.attr == from) c.attr = to;
}

void replace_picture(Picture pic, int top)
{
    // The old picture moves into the history; the marking below then covers the new one's height.
    history_replaced(std::exchange(E.pic, std::move(pic)));
    E.sauce_dated = false;
    E.view_top = top;
    mark_rows(1, E.pic.height(), 1, SCREEN_W);
}

// Background 1 and foreground 14 give 0x1E.
uint8_t drawing_attr() { return static_cast<uint8_t>(E.bg_color << 4 | E.fg_color); }

Picture blank_picture(int rows, uint8_t attr)
{
    Picture pic;
    PictureRow row;
    row.fill(Cell{' ', attr});
    pic.rows.assign(static_cast<size_t>(rows), row);
    return pic;
}

void render(const Picture &pic)
{
    // Runs to the bottom of the screen, so lines past the view or the picture's end are blanked
    // rather than left stale.
    for (int i = 0; i <= SCREEN_H - VIEW_SCREEN_TOP; i++) {
        int y = E.view_top + i;
        Cell *to = &cell_at(1, VIEW_SCREEN_TOP + i);
        if (y >= 1 && y <= pic.height() && i < view_rows())
            std::memcpy(to, pic.rows[y - 1].data(), sizeof(PictureRow));
        else
            std::fill(to, to + SCREEN_W, BLANK_CELL);
    }
    con.ice = E.ice;
}

void render_view() { render(E.pic); }

void follow_cursor()
{
    if (E.cursor_y < E.view_top) E.view_top = E.cursor_y;
    // Puts the cursor on the view's last row: with 20 rows in view, row 25 gives a top of 6.
    if (E.cursor_y > view_bottom()) E.view_top = E.cursor_y - view_rows() + 1;
    E.view_top = std::clamp(E.view_top, 1, last_view_top());
}

// PgUp and PgDn: to the view's edge, or a screen on from it.
static void page(bool down)
{
    int &y = E.cursor_y;
    // The view scrolls only when the cursor is already at that edge; the next line then reads the
    // edge afresh.
    if (y == (down ? view_bottom() : E.view_top)) E.view_top = std::clamp(E.view_top + (down ? view_rows() : -view_rows()), 1, last_view_top());
    y = down ? view_bottom() : E.view_top;
}

// True means the key was a movement key, even if the cursor was already at its limit.
bool move_cursor(int code)
{
    int &x = E.cursor_x, &y = E.cursor_y;
    switch (code) {
    case scan::Up: if (y > 1) y--; break;
    case scan::Down: if (y < E.pic.height()) y++; break;
    case scan::Left: if (x > 1) x--; break;
    case scan::Right: if (x < SCREEN_W) x++; break;
    case scan::Home: x = 1; break;
    case scan::End: x = SCREEN_W; break;
    case scan::PgUp: page(false); break;
    case scan::PgDn: page(true); break;
    case scan::CtrlHome: y = 1; break;
    case scan::CtrlEnd: y = E.pic.height(); break;
    default: return false;
    }
    follow_cursor();
    return true;
}

void scroll_view(int rows)
{
    E.view_top = std::clamp(E.view_top + rows, 1, last_view_top());
    // The view has moved first, so the cursor is pulled into the new one, and never below the last
    // row.
    E.cursor_y = std::clamp(E.cursor_y, E.view_top, std::min(view_bottom(), E.pic.height()));
}
