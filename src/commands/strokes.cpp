// strokes.cpp - what the drawing tools do to the picture: a Cell or pixel
// painted, strokes joined into lines, shapes drawn or shown, fills.
#include <algorithm>
#include <vector>

#include "commands/charsets.h"
#include "commands/tools.h"
#include "editor/drawing.h"
#include "editor/shapes.h"

bool tool_paints(Tool t) { return t == Tool::Pen || t == Tool::Colour || t == Tool::HalfBlock || t == Tool::Shade; }

bool tool_shapes(Tool t) { return t >= Tool::Line && t <= Tool::FilledEllipse; }

namespace {

bool inside(Point p) { return p.x >= 1 && p.x <= E.pic.width && p.y >= 1 && p.y <= E.pic.height(); }

// Writes a Cell of the picture, where there is one.
void put(Point p, Cell c)
{
    if (inside(p)) put_cell(p.x, p.y, c);
}

uint8_t attribute(int fg, int bg) { return static_cast<uint8_t>(bg << 4 | fg); }

// The colours a stroke paints in: the drawing colours, or the background
// in both places for the other button.
uint8_t stroke_attr(bool other) { return other ? attribute(E.bg_color, E.bg_color) : drawing_attr(); }

// ---------------------------------------------------------------- shade ---

constexpr uint8_t SHADES[] = {' ', 0xB0, 0xB1, 0xB2, 0xDB};
constexpr int DARKEST = 4;

// A glyph's step among the shades; the other blanks are the first step,
// any other glyph none (-1).
int shade_step(uint8_t ch)
{
    if (ch == 0 || ch == 255) return 0;
    const uint8_t *at = std::find(std::begin(SHADES), std::end(SHADES), ch);
    return at == std::end(SHADES) ? -1 : static_cast<int>(at - SHADES);
}

// One step darker in the drawing foreground, the background kept; back a
// step lighter, where there is a lighter one: a glyph that is no shade, or
// a blank, stays as it is.
Cell shaded(Cell c, bool back)
{
    int at = shade_step(c.ch);
    if (back && at <= 0) return c;
    int to = back ? at - 1 : std::min(std::max(at, 0) + 1, DARKEST);
    return {SHADES[to], static_cast<uint8_t>((c.attr & 0xF0) | E.fg_color)};
}

// ------------------------------------------------------------- pixels ---

// The pixel at p (a row of half rows) set to the colour.
void put_pixel(Point p, int colour)
{
    Point at{p.x, (p.y + 1) / 2};
    if (!inside(at)) return;
    Half half = p.y % 2 ? Half::Upper : Half::Lower;
    Cell was = cell(at.x, at.y);
    Pixels two = cell_pixels(was, E.ice);
    (half == Half::Upper ? two.upper : two.lower) = colour;
    put_cell(at.x, at.y, pixels_cell(two, half, was, E.ice));
}

}  // namespace

// --------------------------------------------------------------- strokes ---

void paint_at(Point p, bool other)
{
    switch (T.tool) {
    case Tool::Pen: put(p, {T.glyph, stroke_attr(other)}); break;
    case Tool::Colour:
        if (inside(p)) put(p, {cell(p.x, p.y).ch, stroke_attr(other)});
        break;
    case Tool::Shade:
        if (inside(p)) put(p, shaded(cell(p.x, p.y), other));
        break;
    case Tool::HalfBlock: put_pixel(p, other ? E.bg_color : E.fg_color); break;
    default: break;
    }
}

void paint_to(Point p, bool other)
{
    std::vector<Point> line = line_points(T.last, p);
    for (size_t i = 1; i < line.size(); i++) paint_at(line[i], other);
    T.last = p;
}

// ---------------------------------------------------------------- shapes ---

namespace {

struct Dab {
    Point p;
    Cell c;
};

// The line-drawing sets (single and double lines): F1-F4 the corners
// (top left, top right, bottom left, bottom right), F5 across, F6 down.
constexpr int LINE_SETS = 4;
enum : uint8_t { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, ACROSS, DOWN };

// A rectangle's Cell at p in the current line-drawing set: a corner, a side
// across or a side down; a rectangle of one row is a line across, one of
// one column a line down.
uint8_t frame_glyph(Point p, Point a, Point b)
{
    const auto &set = char_sets[E.current_set];
    int left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    if (top == bottom) return set[ACROSS];
    if (left == right) return set[DOWN];
    bool across = p.y == top || p.y == bottom;
    if (!across) return set[DOWN];
    if (p.x == left) return set[p.y == top ? TOP_LEFT : BOTTOM_LEFT];
    if (p.x == right) return set[p.y == top ? TOP_RIGHT : BOTTOM_RIGHT];
    return set[ACROSS];
}

std::vector<Point> shape_points(Point a, Point b)
{
    switch (T.tool) {
    case Tool::Line: return line_points(a, b);
    case Tool::Rect: return rect_points(a, b, false);
    case Tool::Box: return rect_points(a, b, true);
    case Tool::Ellipse: return ellipse_points(a, b, false);
    case Tool::FilledEllipse: return ellipse_points(a, b, true);
    default: return {};
    }
}

// The current tool's shape from a to b: the pen's glyph in the drawing
// colours, a rectangle's outline in the line-drawing set's when one is
// current.
std::vector<Dab> shape_cells(Point a, Point b)
{
    bool framed = T.tool == Tool::Rect && E.current_set < LINE_SETS;
    std::vector<Dab> out;
    for (Point p : shape_points(a, b)) out.push_back({p, {framed ? frame_glyph(p, a, b) : T.glyph, drawing_attr()}});
    return out;
}

}  // namespace

void draw_shape(Point a, Point b)
{
    for (const Dab &d : shape_cells(a, b)) put(d.p, d.c);
}

void preview_shape(Point a, Point b)
{
    for (const Dab &d : shape_cells(a, b))
        if (d.p.y >= E.view_top && d.p.y <= view_bottom() && d.p.x >= 1 && d.p.x <= SCREEN_W)
            cell_at(d.p.x, screen_row(d.p.y)) = d.c;
}

// ----------------------------------------------------------------- fills ---

void fill_at(Point p)
{
    Cell pen{T.glyph, drawing_attr()};
    if (!inside(p) || cell(p.x, p.y) == pen) return;
    for (Point q : flood_cells(E.pic, p)) put_cell(q.x, q.y, pen);
}

// The pixels are gathered Cell by Cell first, so that each Cell is written
// once with both its halves.
void fill_pixels_at(Point p)
{
    if (!inside({p.x, (p.y + 1) / 2}) || pixel_at(E.pic, p, E.ice) == E.fg_color) return;
    constexpr uint8_t UPPER = 1, LOWER = 2;
    const size_t w = static_cast<size_t>(E.pic.width);
    std::vector<uint8_t> halves(w * static_cast<size_t>(E.pic.height()));
    for (Point q : flood_pixels(E.pic, p, E.ice)) halves[static_cast<size_t>((q.y - 1) / 2) * w + static_cast<size_t>(q.x - 1)] |= q.y % 2 ? UPPER : LOWER;
    for (size_t i = 0; i < halves.size(); i++) {
        if (!halves[i]) continue;
        int x = static_cast<int>(i % w) + 1, y = static_cast<int>(i / w) + 1;
        Cell was = cell(x, y);
        Pixels two = cell_pixels(was, E.ice);
        if (halves[i] & UPPER) two.upper = E.fg_color;
        if (halves[i] & LOWER) two.lower = E.fg_color;
        put_cell(x, y, pixels_cell(two, halves[i] & UPPER ? Half::Upper : Half::Lower, was, E.ice));
    }
}
