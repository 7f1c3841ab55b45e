// shapes.cpp - lines, rectangles, ellipses, flood fills and half-block
// pixels, as Cells.
#include "editor/shapes.h"

#include <algorithm>
#include <cstdlib>

#include "screen/palette.h"

// ------------------------------------------------------------- shapes ---

// Bresenham's: one step along the longer axis, and one along the other
// where the error says, so that no Cell is skipped.
std::vector<Point> line_points(Point a, Point b)
{
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    std::vector<Point> out;
    for (Point p = a;; ) {
        out.push_back(p);
        if (p == b) return out;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, p.x += sx;
        if (e2 <= dx) err += dx, p.y += sy;
    }
}

namespace {

// The corners' order: left < right, top < bottom.
struct Box {
    int left, top, right, bottom;
};

Box box_of(Point a, Point b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}; }

}  // namespace

std::vector<Point> rect_points(Point a, Point b, bool filled)
{
    Box r = box_of(a, b);
    std::vector<Point> out;
    for (int y = r.top; y <= r.bottom; y++) {
        bool edge = filled || y == r.top || y == r.bottom;
        for (int x = r.left; x <= r.right; x = edge || x == r.right ? x + 1 : r.right) out.push_back({x, y});
    }
    return out;
}

namespace {

// A. Zingl's ellipse in a rectangle: the four quadrants plotted together
// from the widest row out, so that the outline comes out symmetric; flat
// ellipses get their tips finished after the loop.
template <typename Plot>
void zingl_ellipse(Box r, Plot plot)
{
    long a = r.right - r.left, b = r.bottom - r.top, b1 = b & 1;
    long dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    long err = dx + dy + b1 * a * a;
    long x0 = r.left, x1 = r.right, y0 = r.top + (b + 1) / 2, y1 = y0 - b1;
    long a8 = 8 * a * a, b8 = 8 * b * b;
    do {
        plot(x1, y0), plot(x0, y0), plot(x0, y1), plot(x1, y1);
        long e2 = 2 * err;
        if (e2 <= dy) y0++, y1--, err += dy += a8;
        if (e2 >= dx || 2 * err > dy) x0++, x1--, err += dx += b8;
    } while (x0 <= x1);
    while (y0 - y1 <= b) {
        plot(x0 - 1, y0), plot(x1 + 1, y0++);
        plot(x0 - 1, y1), plot(x1 + 1, y1--);
    }
}

}  // namespace

std::vector<Point> ellipse_points(Point a, Point b, bool filled)
{
    Box r = box_of(a, b);
    std::vector<Point> outline;
    zingl_ellipse(r, [&](long x, long y) {
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) outline.push_back({static_cast<int>(x), static_cast<int>(y)});
    });
    // Top row first, each row left to right, every Cell once.
    auto order = [](Point p, Point q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
    std::sort(outline.begin(), outline.end(), order);
    outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
    if (!filled) return outline;
    std::vector<Point> out;
    for (size_t i = 0, j; i < outline.size(); i = j + 1) {
        for (j = i; j + 1 < outline.size() && outline[j + 1].y == outline[i].y;) j++;
        for (int x = outline[i].x; x <= outline[j].x; x++) out.push_back({x, outline[i].y});
    }
    return out;
}

// ---------------------------------------------------------- flood fill ---

namespace {

// Scan-line flood fill over a grid of w x h places from start: each run of
// places left and right that `same` takes is taken whole, and the runs
// above and below it are seeded once each.
template <typename Same>
std::vector<Point> flood(int w, int h, Point start, Same same)
{
    std::vector<Point> out;
    if (start.x < 1 || start.y < 1 || start.x > w || start.y > h) return out;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto at = [&](int x, int y) -> uint8_t & { return seen[static_cast<size_t>(y - 1) * w + static_cast<size_t>(x - 1)]; };
    auto fresh = [&](int x, int y) { return !at(x, y) && same(x, y); };
    std::vector<Point> todo{start};
    while (!todo.empty()) {
        Point p = todo.back();
        todo.pop_back();
        if (!fresh(p.x, p.y)) continue;
        int l = p.x, r = p.x;
        while (l > 1 && fresh(l - 1, p.y)) l--;
        while (r < w && fresh(r + 1, p.y)) r++;
        for (int x = l; x <= r; x++) at(x, p.y) = 1, out.push_back({x, p.y});
        for (int y : {p.y - 1, p.y + 1}) {
            if (y < 1 || y > h) continue;
            for (int x = l, run = 0; x <= r; x++) {
                int now = fresh(x, y);
                if (now && !run) todo.push_back({x, y});
                run = now;
            }
        }
    }
    return out;
}

}  // namespace

std::vector<Point> flood_cells(const Picture &pic, Point start)
{
    if (start.y < 1 || start.y > pic.height() || start.x < 1 || start.x > pic.width) return {};
    Cell target = pic.rows[start.y - 1][start.x - 1];
    return flood(pic.width, pic.height(), start, [&](int x, int y) { return pic.rows[y - 1][x - 1] == target; });
}

std::vector<Point> flood_pixels(const Picture &pic, Point start, bool ice)
{
    if (start.y < 1 || start.y > 2 * pic.height() || start.x < 1 || start.x > pic.width) return {};
    int target = pixel_at(pic, start, ice);
    return flood(pic.width, 2 * pic.height(), start, [&](int x, int y) { return pixel_at(pic, {x, y}, ice) == target; });
}

// ---------------------------------------------------------- half blocks ---

namespace {

constexpr uint8_t UPPER_HALF = 0xDF, LOWER_HALF = 0xDC, FULL_BLOCK = 0xDB;

uint8_t attribute(int fg, int bg) { return static_cast<uint8_t>(bg << 4 | fg); }

int distance(int a, int b)
{
    int d = 0;
    for (int shift : {0, 8, 16}) {
        int c = (static_cast<int>(vga_rgb[a] >> shift) & 0xFF) - (static_cast<int>(vga_rgb[b] >> shift) & 0xFF);
        d += c * c;
    }
    return d;
}

// The colour nearest to c among the backgrounds there are and `also`.
int nearest(int c, int backgrounds, int also)
{
    int best = also;
    for (int b = 0; b < backgrounds; b++)
        if (distance(c, b) < distance(c, best)) best = b;
    return best;
}

}  // namespace

Pixels cell_pixels(Cell c, bool ice)
{
    int fg = attr_fg(c.attr), bg = attr_bg(c.attr, ice);
    switch (c.ch) {
    case UPPER_HALF: return {fg, bg};
    case LOWER_HALF: return {bg, fg};
    case FULL_BLOCK: return {fg, fg};
    }
    return {bg, bg};
}

int pixel_at(const Picture &pic, Point p, bool ice)
{
    Pixels two = cell_pixels(pic.rows[(p.y + 1) / 2 - 1][p.x - 1], ice);
    return p.y % 2 ? two.upper : two.lower;
}

Cell pixels_cell(Pixels p, Half drawn, Cell was, bool ice)
{
    if (cell_pixels(was, ice) == p) return was;
    const int backgrounds = ice ? 16 : 8;
    bool upper = drawn != Half::Lower;
    int mine = upper ? p.upper : p.lower, other = upper ? p.lower : p.upper;
    if (mine != other && other >= backgrounds && mine >= backgrounds) other = nearest(other, backgrounds, mine);
    if (mine == other)
        return mine < backgrounds ? Cell{' ', attribute(attr_fg(was.attr), mine)} : Cell{FULL_BLOCK, attribute(mine, attr_bg(was.attr, ice))};
    if (other < backgrounds) return Cell{upper ? UPPER_HALF : LOWER_HALF, attribute(mine, other)};
    return Cell{upper ? LOWER_HALF : UPPER_HALF, attribute(other, mine)};
}
