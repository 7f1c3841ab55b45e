// present.cpp - the painter: the fewest bytes that bring a terminal from what
// it shows to what the Cell array holds.
#include "screen/present.h"

#include <algorithm>
#include <string_view>

#include "screen/cp437.h"

// ------------------------------------------------------------- colours ---

namespace {

// The PC text palette, as the VGA shows it, for terminals with 24-bit colour.
constexpr uint32_t vga_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void append_num(std::string &out, unsigned n)
{
    char buf[12];
    int len = 0;
    do buf[len++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    while (len) out += buf[--len];
}

// One colour parameter: fg selects 30-37/90-97 (or 38;2), else 40-47 (48;2).
void append_colour(std::string &out, int colour, bool fg, bool truecolor)
{
    if (truecolor) {
        uint32_t rgb = vga_rgb[colour];
        out += fg ? "38;2;" : "48;2;";
        append_num(out, rgb >> 16);
        out += ';';
        append_num(out, (rgb >> 8) & 0xFF);
        out += ';';
        append_num(out, rgb & 0xFF);
        return;
    }
    int base = fg ? (colour & 8 ? 90 : 30) : (colour & 8 ? 100 : 40);
    append_num(out, base + ansi_of_pc[colour & 7]);
}

// In iCE colours bit 7 brightens the background; else it blinks.
int fg_of(int a) { return a & 0x0F; }
int bg_of(int a, bool ice) { return (a >> 4) & (ice ? 15 : 7); }
bool blink_of(int a, bool ice) { return !ice && (a & 0x80); }

// The parameters that take the terminal from attribute `from` (-1: unknown)
// to `to`, each separated by ';'.
void append_sgr_params(std::string &out, int from, uint8_t to, bool truecolor, bool ice = false)
{
    bool first = true;
    auto sep = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (from < 0) {
        sep();
        out += '0';
        if (blink_of(to, ice)) sep(), out += '5';
    } else if (blink_of(from, ice) != blink_of(to, ice)) {
        sep();
        out += blink_of(to, ice) ? "5" : "25";
    }
    if (from < 0 || fg_of(from) != fg_of(to)) sep(), append_colour(out, fg_of(to), true, truecolor);
    if (from < 0 || bg_of(from, ice) != bg_of(to, ice)) sep(), append_colour(out, bg_of(to, ice), false, truecolor);
}

void set_attr(Painter &p, uint8_t a, std::string &out)
{
    if (p.attr == a) return;
    out += "\x1b[";
    append_sgr_params(out, p.attr, a, p.truecolor, p.ice);
    out += 'm';
    p.attr = a;
}

}  // namespace

std::string attr_sgr_params(uint8_t a, bool truecolor)
{
    std::string s;
    append_sgr_params(s, -1, a, truecolor);
    return s;
}

// -------------------------------------------------------- cursor moves ---

namespace {

// "ESC [ n F" with n left out when it is 1.
void append_csi_count(std::string &out, int n, char final)
{
    out += "\x1b[";
    if (n != 1) append_num(out, n);
    out += final;
}

// Moves right from column x0 to x1 on row y by writing the Cells between
// again, when the terminal already shows them in the current attribute and
// that takes fewer than limit bytes; else leaves out untouched.
bool rewrite_gap(const Painter &p, const Console &c, int x0, int x1, int y, size_t limit,
                 std::string &out)
{
    if (static_cast<size_t>(x1 - x0) >= limit) return false;  // a glyph takes a byte at least
    std::string s;
    char buf[4];
    for (int x = x0; x < x1; x++) {
        const int i = (y - 1) * SCREEN_W + (x - 1);
        const Cell &cell = c.cells[i];
        if (cell.attr != p.attr || p.shown[i] != cell) return false;
        s.append(buf, cp437_utf8(cell.ch, buf));
    }
    if (s.size() >= limit) return false;
    out += s;
    return true;
}

// Right from column x0 to x1: the Cells between again or a CUF.
std::string forward_move(const Painter &p, const Console &c, int x0, int x1, int y)
{
    std::string cuf, again;
    if (x1 <= x0) return cuf;
    append_csi_count(cuf, x1 - x0, 'C');
    return rewrite_gap(p, c, x0, x1, y, cuf.size(), again) ? again : cuf;
}

// The bytes that move the cursor along a row from column x0 (0: unknown)
// to x1, the shortest of the forms that can do it.
std::string horizontal_move(const Painter &p, const Console &c, int x0, int x1, int y)
{
    if (x0 == x1) return {};
    std::string best = "\r" + forward_move(p, c, 1, x1, y);
    if (x0 == 0) return best;
    std::string rel;
    if (x1 > x0) {
        rel = forward_move(p, c, x0, x1, y);
    } else if (x0 - x1 <= 3) {
        rel.assign(x0 - x1, '\b');
    } else {
        append_csi_count(rel, x0 - x1, 'D');
    }
    return rel.size() < best.size() ? rel : best;
}

std::string vertical_move(int y0, int y1)
{
    std::string s;
    if (y1 > y0 && y1 - y0 <= 3) s.assign(y1 - y0, '\n');  // raw mode: straight down
    else if (y1 > y0) append_csi_count(s, y1 - y0, 'B');
    else if (y1 < y0) append_csi_count(s, y0 - y1, 'A');
    return s;
}

std::string absolute_move(int x, int y)
{
    std::string s = "\x1b[";
    if (y != 1 || x != 1) append_num(s, y);
    if (x != 1) {
        s += ';';
        append_num(s, x);
    }
    return s + 'H';
}

void move_to(Painter &p, const Console &c, int x, int y, std::string &out)
{
    if (p.cur_x == x && p.cur_y == y) return;
    std::string best = absolute_move(x, y);
    if (p.cur_y != 0) {
        // A vertical move keeps the column, except one pending a wrap after
        // column 80, which differs between terminals: count it unknown.
        std::string rel = vertical_move(p.cur_y, y) + horizontal_move(p, c, p.cur_x, x, y);
        if (rel.size() < best.size()) best = rel;
    }
    out += best;
    p.cur_x = x;
    p.cur_y = y;
}

}  // namespace

// ----------------------------------------------------------- scrolling ---
// Inserting or deleting a row moves every row below it. The terminal can do
// that itself (a scroll region and one line feed or reverse index) for a
// few bytes instead of repainting the rows.

namespace {

bool row_equal(const Painter &p, const Console &c, int y_con, int y_shown)
{
    return std::equal(c.cells.begin() + (y_con - 1) * SCREEN_W, c.cells.begin() + y_con * SCREEN_W,
                      p.shown.begin() + (y_shown - 1) * SCREEN_W);
}

struct Scroll {
    int top, bottom;  // the region, inclusive
    int dir;          // +1 the rows move up, -1 down
    int saved;        // rows that need no painting thanks to it
};

// The longest band of rows that the terminal shows one row off, for rows
// moving up (dir +1) or down (dir -1).
Scroll find_scroll(const Painter &p, const Console &c, int dir)
{
    Scroll best{0, 0, dir, 0};
    int start = 0, saved = 0;
    for (int y = 1; y <= SCREEN_H + 1; y++) {
        int from = y + dir;
        bool moved = y <= SCREEN_H && from >= 1 && from <= SCREEN_H && !p.row_unknown[from - 1] &&
                     row_equal(p, c, y, from);
        if (moved) {
            if (!start) start = y, saved = 0;
            if (p.row_unknown[y - 1] || !row_equal(p, c, y, y)) saved++;
        } else if (start) {
            if (saved > best.saved) best = {dir > 0 ? start : start - 1, dir > 0 ? y : y - 1, dir, saved};
            start = 0;
        }
    }
    return best;
}

void scroll_region(Painter &p, const Scroll &s, std::string &out)
{
    out += "\x1b[";
    append_num(out, s.top);
    out += ';';
    append_num(out, s.bottom);
    out += 'r';
    out += absolute_move(1, s.dir > 0 ? s.bottom : s.top);
    out += s.dir > 0 ? "\n" : "\x1bM";  // at the region's edge: scroll it
    out += "\x1b[r";                    // whole screen again
    p.cur_x = p.cur_y = 0;             // home on most terminals, but not promised
    auto row = [&](int y) { return p.shown.begin() + (y - 1) * SCREEN_W; };
    if (s.dir > 0) {
        std::copy(row(s.top + 1), row(s.bottom + 1), row(s.top));
        std::copy(p.row_unknown.begin() + s.top, p.row_unknown.begin() + s.bottom, p.row_unknown.begin() + s.top - 1);
    } else {
        std::copy_backward(row(s.top), row(s.bottom), row(s.bottom + 1));
        std::copy_backward(p.row_unknown.begin() + s.top - 1, p.row_unknown.begin() + s.bottom - 1,
                           p.row_unknown.begin() + s.bottom);
    }
    // The new row is blank in a colour that depends on the terminal.
    p.row_unknown[(s.dir > 0 ? s.bottom : s.top) - 1] = true;
}

// Scrolls when that spares repainting two rows or more.
void scroll_if_worth_it(Painter &p, const Console &c, std::string &out)
{
    Scroll up = find_scroll(p, c, +1), down = find_scroll(p, c, -1);
    const Scroll &s = up.saved >= down.saved ? up : down;
    if (s.saved >= 2) scroll_region(p, s, out);
}

}  // namespace

// -------------------------------------------------------------- paint ---

void painter_reset(Painter &p, bool truecolor, bool linux_console)
{
    p.linux_console = linux_console;
    p.valid = false;
    p.row_unknown.fill(false);
    p.truecolor = truecolor;
    p.ice = false;
    p.cur_x = p.cur_y = 0;
    p.attr = -1;
    p.shape = CursorShape::Underline;
    p.shape_known = false;
}

namespace {

void paint_cells(Painter &p, const Console &c, std::string &out)
{
    char buf[4];
    for (int y = 1; y <= SCREEN_H; y++) {
        for (int x = 1; x <= SCREEN_W; x++) {
            const int i = (y - 1) * SCREEN_W + (x - 1);
            const Cell cell = c.cells[i];
            if (p.valid && !p.row_unknown[y - 1] && p.shown[i] == cell) continue;
            move_to(p, c, x, y, out);
            set_attr(p, cell.attr, out);
            out.append(buf, cp437_utf8(cell.ch, buf));
            p.shown[i] = cell;
            // After the last column the cursor waits to wrap; where it
            // stands then depends on the terminal and its width.
            p.cur_x = x < SCREEN_W ? x + 1 : 0;
        }
        p.row_unknown[y - 1] = false;
    }
}

void paint_cursor(Painter &p, const Console &c, std::string &out)
{
    int x = c.x < 1 ? 1 : c.x > SCREEN_W ? SCREEN_W : c.x;
    int y = c.y < 1 ? 1 : c.y > SCREEN_H ? SCREEN_H : c.y;
    move_to(p, c, x, y, out);
    if (p.shape_known && p.shape == c.shape) return;
    bool was_hidden = !p.shape_known || p.shape == CursorShape::Hidden;
    if (c.shape == CursorShape::Hidden) {
        out += "\x1b[?25l";
    } else {
        // DECSCUSR: 2 a steady block, 4 a steady underline; the Linux
        // console ignores it and has its own: 6 a block, 2 an underline.
        if (p.linux_console) out += c.shape == CursorShape::Block ? "\x1b[?6c" : "\x1b[?2c";
        else out += c.shape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
        if (was_hidden) out += "\x1b[?25h";
    }
    p.shape = c.shape;
    p.shape_known = true;
}

}  // namespace

void paint(Painter &p, const Console &c, std::string &out)
{
    // Switching iCE colours changes how every Cell with bit 7 looks.
    if (p.ice != c.ice) {
        p.ice = c.ice;
        p.valid = false;
    }
    if (!p.valid) {
        // Whatever the terminal showed goes, beyond 80x25 included.
        out += "\x1b[0m\x1b[H\x1b[2J";
        p.attr = -1;
        p.cur_x = p.cur_y = 1;
    } else {
        scroll_if_worth_it(p, c, out);
    }
    paint_cells(p, c, out);
    p.valid = true;
    paint_cursor(p, c, out);
}
