// bound.cpp - the lower bound of a paint's bytes for the benchmarks.
#include "bound.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"

namespace {

constexpr int CELLS = SCREEN_W * SCREEN_H;

// What no painter can go below for a paint, given the terminal operations
// the painter may use: every Cell that is not right yet costs its glyph's
// UTF-8 bytes, every jump between such Cells the cheapest cursor move, every
// change of attribute the shortest SGR that makes it. A run of one glyph may
// be repeated (REP, three bytes at least), a row's blank end erased (EL,
// three), a row's Cells moved one column by ICH/DCH and the rows below a row
// one row up or down by IL/DL (three bytes each and the move to the row; the
// cursor's column is unknown after IL/DL); an erased Cell takes any blank of
// the background it was erased in; the whole screen may be erased first
// (ED, four bytes and the background's SGR).

// "ESC [ n X": a count of 1 may be left out.
size_t csi_len(int n) { return n == 1 ? 3 : n < 10 ? 4 : 5; }

size_t digits(int n) { return n >= 10 ? 2 : 1; }

// CUP to Cell b: "ESC [ H" home, "ESC [ y H" in column 1, else "ESC [ y ; x H".
size_t address_len(int b)
{
    int x = b % SCREEN_W + 1, y = b / SCREEN_W + 1;
    return x == 1 ? (y == 1 ? 3 : 3 + digits(y)) : 4 + digits(y) + digits(x);
}

// "ESC [ params m" with only what differs: a colour takes two digits, blink
// on one ("5"), off two ("25"); from an unknown state a reset ("0") first.
size_t sgr_len(int from, int to)
{
    if (from == to) return 0;
    size_t params = 0, n = 0;
    if (from < 0) params += 1, n++;
    if (from < 0 || (from & 0x0F) != (to & 0x0F)) params += 2, n++;
    if (from < 0 || (from & 0x70) != (to & 0x70)) params += 2, n++;
    bool blinks = from >= 0 && (from & 0x80);
    if (blinks != ((to & 0x80) != 0)) params += to & 0x80 ? 1 : 2, n++;
    return 3 + params + (n - 1);
}

bool blank(uint8_t ch) { return ch == ' ' || ch == 0; }

// The terminal's screen as the bound sees it.
struct View {
    std::array<Cell, CELLS> cell;
    std::array<Known, CELLS> known;
};

bool ok(const View &v, int i, Cell want)
{
    if (v.known[i] == Known::Exactly) return v.cell[i] == want;
    return v.known[i] == Known::Blank && blank(want.ch) && (want.attr & 0x70) == (v.cell[i].attr & 0x70);
}

struct Pen {
    int at;         // the cursor's Cell, -1 unknown
    int attr;       // -1 unknown
    bool row_only;  // only the row of `at` is known, not the column
};

// The fewest bytes that move the cursor to Cell b: an address, or steps:
// down by line feeds (a byte a row) or ESC [ n B, up by ESC M (two bytes a
// row) or ESC [ n A, left by backspaces or a carriage return and steps
// right, right by ESC [ n C or by writing the Cells between again (a byte
// each at best).
size_t move_len(const Pen &pen, int b)
{
    if (pen.at < 0) return address_len(b);
    if (pen.at == b && !pen.row_only) return 0;
    int x0 = pen.at % SCREEN_W, y0 = pen.at / SCREEN_W, x1 = b % SCREEN_W, y1 = b / SCREEN_W;
    int dy = y1 - y0, dx = x1 - x0;
    size_t vertical = dy > 0 ? std::min<size_t>(dy, csi_len(dy)) : dy < 0 ? std::min<size_t>(2 * -dy, csi_len(-dy)) : 0;
    auto right = [](int n) { return n > 0 ? std::min<size_t>(n, csi_len(n)) : 0; };
    size_t horizontal = pen.row_only ? 1 + right(x1)
                        : dx == 0   ? 0
                        : dx > 0    ? right(dx)
                                    : std::min<size_t>(-dx, 1 + right(x1));
    return std::min(address_len(b), vertical + horizontal);
}

// Row y (0-based) brought up to date from pen; returns the bytes.
size_t row_bound(const View &v, const Console &c, int y, Pen &pen)
{
    const int row = y * SCREEN_W;
    int blank_end = SCREEN_W;  // from here on the row wants blanks of one background
    while (blank_end > 0 && blank(c.cells[row + blank_end - 1].ch) &&
           (blank_end == SCREEN_W || (c.cells[row + blank_end - 1].attr & 0x70) == (c.cells[row + SCREEN_W - 1].attr & 0x70)))
        blank_end--;
    size_t bytes = 0;
    char glyph[4];
    for (int x = 0; x < SCREEN_W; x++) {
        const int i = row + x;
        const Cell want = c.cells[i];
        if (ok(v, i, want)) continue;
        if (x >= blank_end) {  // write the blanks, or erase them
            size_t write = 0;
            for (int k = x; k < SCREEN_W; k++) write += !ok(v, row + k, c.cells[row + k]);
            const bool same_bg = pen.attr >= 0 && (want.attr & 0x70) == (pen.attr & 0x70);
            bytes += move_len(pen, i) + (same_bg ? 0 : std::min<size_t>(sgr_len(pen.attr, want.attr), 5)) + std::min<size_t>(write, 3);
            pen = {i, want.attr, false};
            break;
        }
        int run = 1;
        while (x + run < SCREEN_W && c.cells[i + run] == want && !ok(v, i + run, want)) run++;
        const size_t len = cp437_utf8(want.ch, glyph);
        bytes += move_len(pen, i) + sgr_len(pen.attr, want.attr) + len + std::min<size_t>((run - 1) * len, run > 1 ? 3 : 0);
        pen = {i + run, want.attr, false};
        x += run - 1;
    }
    return bytes;
}

// A row's Cells from column x (0-based) on moved one column (ICH +1, DCH -1).
void shift_row(View &v, int y, int x, int dir, int erased_attr)
{
    auto cells = v.cell.begin() + y * SCREEN_W;
    auto known = v.known.begin() + y * SCREEN_W;
    int in = dir > 0 ? x : SCREEN_W - 1;
    if (dir > 0) {
        std::copy_backward(cells + x, cells + SCREEN_W - 1, cells + SCREEN_W);
        std::copy_backward(known + x, known + SCREEN_W - 1, known + SCREEN_W);
    } else {
        std::copy(cells + x + 1, cells + SCREEN_W, cells + x);
        std::copy(known + x + 1, known + SCREEN_W, known + x);
    }
    cells[in] = Cell{' ', static_cast<uint8_t>(erased_attr < 0 ? 7 : erased_attr)};
    known[in] = erased_attr < 0 ? Known::Not : Known::Blank;
}

// Every row: as it is, or first shifted by ICH/DCH where that is cheaper.
size_t screen_bound(const View &v, const Console &c, Pen pen)
{
    size_t bytes = 0;
    for (int y = 0; y < SCREEN_H; y++) {
        int first = 0;
        while (first < SCREEN_W && ok(v, y * SCREEN_W + first, c.cells[y * SCREEN_W + first])) first++;
        if (first == SCREEN_W) continue;
        Pen plain_pen = pen;
        size_t best = row_bound(v, c, y, plain_pen);
        Pen best_pen = plain_pen;
        for (int dir : {-1, +1}) {
            View shifted = v;
            shift_row(shifted, y, first, dir, pen.attr);
            Pen p = pen;
            size_t cost = move_len(pen, y * SCREEN_W + first) + 3;
            p.at = y * SCREEN_W + first;
            p.row_only = false;
            cost += row_bound(shifted, c, y, p);
            if (cost < best) best = cost, best_pen = p;
        }
        bytes += best;
        pen = best_pen;
    }
    const int cursor = (c.y - 1) * SCREEN_W + c.x - 1;
    pen.at = std::min(pen.at, CELLS - 1);
    return bytes + move_len(pen, cursor);
}

// The whole screen erased (ED 2, "ESC [ 2 J") in the background that most
// blanks want.
size_t cleared_bound(const Console &c, Pen pen)
{
    std::array<int, 8> blanks{};
    for (const Cell &cell : c.cells)
        if (blank(cell.ch)) blanks[(cell.attr >> 4) & 7]++;
    const int bg = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    View v;
    v.cell.fill(Cell{' ', static_cast<uint8_t>(bg << 4 | 7)});
    v.known.fill(Known::Blank);
    size_t sgr = pen.attr < 0 ? sgr_len(-1, bg << 4 | 7) : ((pen.attr >> 4) & 7) != bg ? 5 : 0;
    pen.attr = bg << 4 | 7;
    return sgr + 4 + screen_bound(v, c, pen);
}

}  // namespace

size_t lower_bound(const Painter &p, const Console &c)
{
    View v{p.shown, p.known};
    Pen pen{p.cur_y ? (p.cur_y - 1) * SCREEN_W + std::max(p.cur_x, 1) - 1 : -1, p.attr, p.cur_y && !p.cur_x};
    size_t best = std::min(screen_bound(v, c, pen), cleared_bound(c, pen));
    // The rows from y down moved one row up (DL) or down (IL).
    for (int y = 0; y < SCREEN_H - 1; y++)
        for (int dir : {-1, +1}) {
            // Only where the row that moves onto row y (DL), or row y moved
            // one down (IL), is what is wanted there.
            const int from = dir > 0 ? y + 1 : y, to = dir > 0 ? y : y + 1;
            bool fits = true;
            for (int x = 0; x < SCREEN_W && fits; x++) fits = ok(v, from * SCREEN_W + x, c.cells[to * SCREEN_W + x]);
            if (!fits) continue;
            View moved = v;
            auto row = [&](auto &a, int r) { return a.begin() + r * SCREEN_W; };
            if (dir > 0) {
                std::copy(row(moved.cell, y + 1), moved.cell.end(), row(moved.cell, y));
                std::copy(row(moved.known, y + 1), moved.known.end(), row(moved.known, y));
            } else {
                std::copy_backward(row(moved.cell, y), row(moved.cell, SCREEN_H - 1), moved.cell.end());
                std::copy_backward(row(moved.known, y), row(moved.known, SCREEN_H - 1), moved.known.end());
            }
            int in = dir > 0 ? SCREEN_H - 1 : y;
            std::fill(row(moved.cell, in), row(moved.cell, in + 1), Cell{' ', static_cast<uint8_t>(p.attr < 0 ? 7 : p.attr)});
            std::fill(row(moved.known, in), row(moved.known, in + 1), p.attr < 0 ? Known::Not : Known::Blank);
            Pen q = {y * SCREEN_W, pen.attr, true};
            size_t op = (pen.at >= 0 && pen.at / SCREEN_W == y ? 0 : std::min(address_len(y * SCREEN_W), move_len(pen, y * SCREEN_W))) + 3;
            best = std::min(best, op + screen_bound(moved, c, q));
        }
    if (c.shape != p.shape) best += 5;
    return best;
}


TermCaps xterm_80x25()
{
    TermCaps t = term_caps("xterm-256color", nullptr, true);
    t.cols = SCREEN_W;
    t.rows = SCREEN_H;
    return t;
}
