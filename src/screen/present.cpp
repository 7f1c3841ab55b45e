// present.cpp - the painter: the fewest bytes that bring a terminal from what
// it shows to what the Cell array holds.
//
// Each paint weighs its ways against each other by their bytes: Cells
// written one by one, a band of rows shifted by the terminal (a view
// scrolled by any number of rows, a row deleted or inserted), a row's Cells
// moved sideways (delete/insert character), the rest of a row or of the
// screen erased in a background colour, a run of one glyph repeated.
#include "screen/present.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "screen/cp437.h"

// -------------------------------------------------------- terminals ---

TermCaps term_caps(const char *term, const char *colorterm, bool real_xterm)
{
    TermCaps t;
    std::string_view ct = colorterm ? colorterm : "";
    t.sgr.truecolor = ct == "truecolor" || ct == "24bit";
    std::string_view name = term ? term : "";
    auto is = [&](std::string_view family) { return name.substr(0, family.size()) == family; };
    t.linux_console = is("linux");
    // These all do VT102's line and character editing, and all but GNU
    // screen fill erased Cells with the current background: their terminfo
    // entries say bce, or (tmux, kitty, alacritty, VTE, which leave the flag
    // out for other reasons) they were checked to. screen keeps its default
    // colours unless the user turns its "defbce" on. Terminals not named
    // here get none of it: they are painted Cell by Cell.
    t.edit = is("xterm") || is("vte") || is("gnome") || is("kitty") || is("alacritty") || is("foot") ||
             is("tmux") || is("screen") || is("linux") || is("rxvt") || is("st-") || name == "st";
    t.bce = t.edit && !is("screen");
    // REP is younger than the rest and many terminals that call themselves
    // xterm ignore it, which would lose Cells: only xterm itself (it sets
    // XTERM_VERSION) gets it. tmux 3.3 repeats ASCII only and drops a
    // repeated box-drawing glyph; the Linux console and GNU screen have none.
    t.rep = is("xterm") && real_xterm;
    // SU/SD are no VT102 operation: the Linux console ignores them, and GNU
    // screen is not relied on for them.
    t.scroll = t.edit && !is("linux") && !is("screen");
    return t;
}

// ------------------------------------------------------------ Cells ---

namespace {

constexpr int CELLS = SCREEN_W * SCREEN_H;

int index_of(int x, int y) { return (y - 1) * SCREEN_W + (x - 1); }

bool blank(uint8_t ch) { return ch == ' ' || ch == 0; }

// Two blanks of one background look alike, whatever their foreground (and
// blink); the painter counts an erased Cell as the blank wanted, but writes a
// blank over another of a different foreground, as the program set it.
bool looks_same(Cell a, Cell b, bool ice)
{
    return blank(a.ch) && blank(b.ch) && attr_bg(a.attr, ice) == attr_bg(b.attr, ice);
}

// The terminal's Cell i (shown, known) is the wanted one.
bool matches(Cell shown, Known known, Cell want, bool ice)
{
    return known == Known::Exactly ? shown == want : known == Known::Blank && looks_same(shown, want, ice);
}

// The terminal shows Cell i as the console has it already.
bool same(const Painter &p, const Console &c, int i)
{
    return matches(p.shown[i], p.known[i], c.cells[i], p.caps.sgr.ice);
}

// What an erased Cell holds: a blank in the current background where the
// terminal does that, else something unknown (its default colours).
void erase_cells(Painter &p, int from, int to)
{
    Known known = p.caps.bce && p.attr >= 0 ? Known::Blank : Known::Not;
    uint8_t bg = static_cast<uint8_t>(p.attr & (p.caps.sgr.ice ? 0xF0 : 0x70));
    for (int i = from; i < to; i++) {
        p.shown[i] = Cell{' ', static_cast<uint8_t>(bg | 7)};
        p.known[i] = known;
    }
}

void set_attr(Painter &p, uint8_t a, std::string &out)
{
    if (p.attr == a) return;
    append_sgr(out, p.attr, a, p.caps.sgr);
    p.attr = a;
}

// Before an operation erases Cell i: the background it wants, where the
// terminal erases in the current one and a blank is wanted there.
void prepare_erase(Painter &p, const Console &c, int i, std::string &out)
{
    const Cell want = c.cells[i];
    if (p.caps.bce && blank(want.ch) && (p.attr < 0 || attr_bg(p.attr, p.caps.sgr.ice) != attr_bg(want.attr, p.caps.sgr.ice)))
        set_attr(p, want.attr, out);
}

void append_num(std::string &out, unsigned n)
{
    char buf[12];
    int len = 0;
    do buf[len++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    while (len) out += buf[--len];
}

// "ESC [ n F" with n left out when it is 1.
void append_csi_count(std::string &out, int n, char final)
{
    out += "\x1b[";
    if (n != 1) append_num(out, n);
    out += final;
}

}  // namespace

// -------------------------------------------------------- cursor moves ---

namespace {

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
        const int i = index_of(x, y);
        const Cell &cell = c.cells[i];
        if (cell.attr != p.attr || !same(p, c, i)) return false;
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
    else if (y1 == y0 - 1) s = "\x1bM";  // reverse index: up, scrolling only at the top row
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

// To any column of row y: line operations need no more.
void move_to_row(Painter &p, const Console &c, int y, std::string &out)
{
    if (p.cur_y == y) return;
    if (p.cur_y != 0) {
        std::string v = vertical_move(p.cur_y, y);
        if (v.size() < absolute_move(1, y).size()) {
            out += v;
            p.cur_y = y;
            return;
        }
    }
    move_to(p, c, 1, y, out);
}

}  // namespace

// ------------------------------------------------------ moving rows ---
// A view scrolled by some rows, a row deleted or inserted: a band of rows
// that the terminal shows already, only shifted up or down. The terminal
// can move them itself (delete/insert line, scroll up/down, line feeds or
// reverse indexes at the edge of a scroll region) for a few bytes instead
// of their Cells again.

namespace {

bool row_same(const Painter &p, const Console &c, int y_con, int y_shown)
{
    for (int x = 1; x <= SCREEN_W; x++) {
        int i = index_of(x, y_shown);
        if (!matches(p.shown[i], p.known[i], c.cells[index_of(x, y_con)], p.caps.sgr.ice)) return false;
    }
    return true;
}

// The Cells of console row y_con that terminal row y_shown does not show.
int cells_differing(const Painter &p, const Console &c, int y_con, int y_shown)
{
    int n = 0;
    for (int x = 1; x <= SCREEN_W; x++) {
        int i = index_of(x, y_shown);
        n += !matches(p.shown[i], p.known[i], c.cells[index_of(x, y_con)], p.caps.sgr.ice);
    }
    return n;
}

// What each row costs in Cells to write: as the terminal shows it now, and
// once erased (its glyphs that are not blanks), row y's at index y.
struct RowCosts {
    std::array<int, SCREEN_H + 1> now{}, erased{};
};

RowCosts row_costs(const Painter &p, const Console &c)
{
    RowCosts r;
    for (int y = 1; y <= SCREEN_H; y++) {
        r.now[y] = cells_differing(p, c, y, y);
        for (int x = 1; x <= SCREEN_W; x++) r.erased[y] += !blank(c.cells[index_of(x, y)].ch);
    }
    return r;
}

struct Scroll {
    int top, bottom;  // the region, inclusive
    int by;           // rows its content moves: > 0 up, < 0 down
    int saved;        // Cells that need no painting thanks to it
};

// The band of rows that, moved by `by` rows (> 0: up), leaves the fewest
// Cells to paint: the Cells its rows gain, less what the rows that come in
// erased at its other end lose. Rows edited besides may lie inside the
// band: they cost their differing Cells either way. Only a shift that
// brings some changed row right as a whole is looked at, so that a typed
// character costs a few row compares.
Scroll band_moved_by(const Painter &p, const Console &c, const RowCosts &costs, int by)
{
    const int first = std::max(1, 1 - by), last = std::min(SCREEN_H, SCREEN_H - by);
    bool anchored = false;
    for (int y = first; y <= last && !anchored; y++) anchored = costs.now[y] && row_same(p, c, y, y + by);
    Scroll best{0, 0, by, 0};
    if (!anchored) return best;
    auto lost = [&](int from, int to) {  // rows from-to erased
        int n = 0;
        for (int r = from; r <= to; r++) n += costs.erased[r] - costs.now[r];
        return n;
    };
    // The best band ending at each row (a maximum subarray, Kadane's way,
    // with the rows coming in above a band moving down counted at its start
    // and those below one moving up at its end).
    int start = first, sum = 0;
    for (int y = first; y <= last; y++) {
        const int fresh = by < 0 ? -lost(y + by, y - 1) : 0;
        if (y == first || fresh > sum) start = y, sum = fresh;
        sum += costs.now[y] - cells_differing(p, c, y, y + by);
        const int saved = sum - (by > 0 ? lost(y + 1, y + by) : 0);
        // On a tie the longer band: one that reaches the screen's bottom
        // needs no region to delete or insert lines in.
        if (saved > 0 && saved >= best.saved) best = {by > 0 ? start : start + by, by > 0 ? y + by : y, by, saved};
    }
    return best;
}

// The band moved up, and the one moved down, that save the most Cells, by
// any number of rows.
std::array<Scroll, 2> find_scrolls(const Painter &p, const Console &c, const RowCosts &costs)
{
    std::array<Scroll, 2> best{Scroll{0, 0, 1, 0}, Scroll{0, 0, -1, 0}};
    for (int n = 1; n < SCREEN_H; n++)
        for (Scroll &b : best) {
            Scroll s = band_moved_by(p, c, costs, b.by > 0 ? n : -n);
            if (s.saved > b.saved) b = s;
        }
    return best;
}

// The terminal's rows move; the painter's picture of them with it.
void shift_rows(Painter &p, const Scroll &s)
{
    auto cell = [&](int y) { return (y - 1) * SCREEN_W; };
    const int n = std::abs(s.by);
    auto move = [&](auto &a) {
        if (s.by > 0) std::copy(a.begin() + cell(s.top + n), a.begin() + cell(s.bottom + 1), a.begin() + cell(s.top));
        else std::copy_backward(a.begin() + cell(s.top), a.begin() + cell(s.bottom + 1 - n), a.begin() + cell(s.bottom + 1));
    };
    move(p.shown);
    move(p.known);
    const int in = s.by > 0 ? s.bottom + 1 - n : s.top;
    erase_cells(p, cell(in), cell(in + n));
}

// The ways to move the region's rows once it is set (or needs none), each
// from the painter's state: scroll up/down where the cursor stands, delete
// or insert lines at the region's top, line feeds at its bottom or reverse
// indexes at its top. The shortest is taken.
void move_region(Painter &p, const Console &c, const Scroll &s, bool edge_scrolls, std::string &out)
{
    const int n = std::abs(s.by);
    Painter best = p;
    std::string best_out;
    auto consider = [&](const Painter &trial, std::string bytes) {
        if (best_out.empty() || bytes.size() < best_out.size()) best = trial, best_out = std::move(bytes);
    };
    if (p.caps.scroll && edge_scrolls) {
        std::string b;
        append_csi_count(b, n, s.by > 0 ? 'S' : 'T');
        consider(p, std::move(b));
    }
    if (p.caps.edit) {
        Painter t = p;
        std::string b;
        move_to_row(t, c, s.top, b);
        append_csi_count(b, n, s.by > 0 ? 'M' : 'L');
        t.cur_x = 0;  // some terminals go to column 1, some stay
        consider(t, std::move(b));
    }
    if (edge_scrolls) {
        Painter t = p;
        std::string b;
        move_to(t, c, 1, s.by > 0 ? s.bottom : s.top, b);
        for (int i = 0; i < n; i++) b += s.by > 0 ? "\n" : "\x1bM";
        consider(t, std::move(b));
    }
    p = best;
    out += best_out;
}

// Rows move inside a scroll region of the band; a band that ends at the
// bottom of a terminal of exactly 25 rows needs none for delete/insert
// line, and one of the whole screen none at all.
void scroll_rows(Painter &p, const Console &c, const Scroll &s, std::string &out)
{
    const bool to_bottom = s.bottom == SCREEN_H && p.caps.rows == SCREEN_H;
    const bool whole = to_bottom && s.top == 1;
    const bool region = !whole && !(p.caps.edit && to_bottom);
    if (region) {
        out += "\x1b[";
        append_num(out, s.top);
        out += ';';
        append_num(out, s.bottom);
        out += 'r';
        p.cur_x = p.cur_y = 0;  // home on most terminals, but not promised
    }
    prepare_erase(p, c, index_of(1, s.by > 0 ? s.bottom + 1 - s.by : s.top), out);
    move_region(p, c, s, region || whole, out);
    if (region) {
        out += "\x1b[r";  // whole screen again
        p.cur_x = p.cur_y = 0;
    }
    shift_rows(p, s);
}

}  // namespace

// --------------------------------------------------------- one row ---

namespace {

// Columns x to 80 of row y hold blanks of one background.
bool rest_blank(const Console &c, int x, int y, bool ice)
{
    const Cell first = c.cells[index_of(x, y)];
    for (int i = index_of(x, y); i < index_of(SCREEN_W, y) + 1; i++)
        if (!looks_same(c.cells[i], first, ice)) return false;
    return true;
}

// REP's bytes for n more copies, "ESC [ n b" (n left out when 1).
size_t rep_len(int n) { return n == 1 ? 3 : n < 10 ? 4 : 5; }

void paint_row_from(Painter &p, const Console &c, int y, int x, bool may_erase, std::string &out);

// Erases columns x to 80 of row y (EL) in the background they need.
void erase_rest(Painter &p, const Console &c, int x, int y, std::string &out)
{
    move_to(p, c, x, y, out);
    set_attr(p, c.cells[index_of(x, y)].attr, out);
    out += "\x1b[K";
    erase_cells(p, index_of(x, y), index_of(SCREEN_W, y) + 1);
}

// Writes Cell x of row y, and with REP the equal Cells right after it that
// need writing too, when that is shorter. Returns the next column.
int write_cells(Painter &p, const Console &c, int x, int y, std::string &out)
{
    const int i = index_of(x, y);
    const Cell cell = c.cells[i];
    move_to(p, c, x, y, out);
    set_attr(p, cell.attr, out);
    char buf[4];
    const size_t len = cp437_utf8(cell.ch, buf);
    out.append(buf, len);
    int n = 0;  // copies for REP, up to the last one that is needed
    if (p.caps.rep) {
        for (int k = 1; x + k <= SCREEN_W && c.cells[i + k] == cell; k++)
            if (!same(p, c, i + k)) n = k;
    }
    if (n > 0 && rep_len(n) < n * len) append_csi_count(out, n, 'b');
    else n = 0;
    for (int k = 0; k <= n; k++) p.shown[i + k] = cell, p.known[i + k] = Known::Exactly;
    // After the last column the cursor waits to wrap; where it stands then
    // depends on the terminal and its width.
    p.cur_x = x + n < SCREEN_W ? x + n + 1 : 0;
    return x + n + 1;
}

// Where the rest of a row is blank, erasing it (EL) may beat writing it;
// both are tried on a copy of the row's state.
struct RowState {
    std::array<Cell, SCREEN_W> shown;
    std::array<Known, SCREEN_W> known;
    int cur_x, cur_y, attr;
};

RowState save_row(const Painter &p, int y)
{
    RowState r;
    std::copy_n(p.shown.begin() + index_of(1, y), SCREEN_W, r.shown.begin());
    std::copy_n(p.known.begin() + index_of(1, y), SCREEN_W, r.known.begin());
    r.cur_x = p.cur_x, r.cur_y = p.cur_y, r.attr = p.attr;
    return r;
}

void restore_row(Painter &p, int y, const RowState &r)
{
    std::copy(r.shown.begin(), r.shown.end(), p.shown.begin() + index_of(1, y));
    std::copy(r.known.begin(), r.known.end(), p.known.begin() + index_of(1, y));
    p.cur_x = r.cur_x, p.cur_y = r.cur_y, p.attr = r.attr;
}

bool erasing_is_cheaper(Painter &p, const Console &c, int x, int y)
{
    RowState before = save_row(p, y);
    std::string erase, write;
    erase_rest(p, c, x, y, erase);
    paint_row_from(p, c, y, x, false, erase);  // whatever the erase left to write
    restore_row(p, y, before);
    paint_row_from(p, c, y, x, false, write);
    restore_row(p, y, before);
    return erase.size() < write.size();
}

// Brings columns x to 80 of row y up to date.
void paint_row_from(Painter &p, const Console &c, int y, int x, bool may_erase, std::string &out)
{
    while (x <= SCREEN_W) {
        if (same(p, c, index_of(x, y))) {
            x++;
        } else if (may_erase && p.caps.bce && rest_blank(c, x, y, p.caps.sgr.ice)) {
            may_erase = false;  // weighed once a row: the first chance is the best
            if (erasing_is_cheaper(p, c, x, y)) erase_rest(p, c, x, y, out);
        } else {
            x = write_cells(p, c, x, y, out);
        }
    }
}

// A row's Cells from column x on moved one column left (DCH) or right (ICH).
// ICH pushes column 80 off a terminal 80 columns wide only; DCH on a wider
// one pulls in column 81, which the painter knows nothing of.
bool shift_possible(const Painter &p, int dir)
{
    return p.caps.edit && (dir < 0 || p.caps.cols == SCREEN_W);
}

void shift_cells(Painter &p, const Console &c, int x, int y, int dir, std::string &out)
{
    move_to(p, c, x, y, out);
    prepare_erase(p, c, dir < 0 ? index_of(SCREEN_W, y) : index_of(x, y), out);
    out += dir < 0 ? "\x1b[P" : "\x1b[@";
    auto first = p.shown.begin() + index_of(x, y), end = p.shown.begin() + index_of(SCREEN_W, y) + 1;
    auto ufirst = p.known.begin() + index_of(x, y), uend = p.known.begin() + index_of(SCREEN_W, y) + 1;
    int in;  // the Cell that comes in
    if (dir < 0) {
        std::copy(first + 1, end, first);
        std::copy(ufirst + 1, uend, ufirst);
        in = index_of(SCREEN_W, y);
    } else {
        std::copy_backward(first, end - 1, end);
        std::copy_backward(ufirst, uend - 1, uend);
        in = index_of(x, y);
    }
    erase_cells(p, in, in + 1);
    if (dir < 0 && p.caps.cols != SCREEN_W) p.known[in] = Known::Not;
}

int first_change(const Painter &p, const Console &c, int y)
{
    for (int x = 1; x <= SCREEN_W; x++)
        if (!same(p, c, index_of(x, y))) return x;
    return 0;
}

// Row y up to date: written as it is, or its Cells first moved sideways by
// the terminal, whichever takes fewer bytes.
void paint_row(Painter &p, const Console &c, int y, std::string &out)
{
    const int x = first_change(p, c, y);
    if (!x) return;
    int best_dir = 0;
    if (shift_possible(p, -1) && x < SCREEN_W) {
        RowState before = save_row(p, y);
        std::string plain, shifted[2];
        paint_row_from(p, c, y, x, true, plain);
        size_t best = plain.size();
        for (int dir : {-1, +1}) {
            if (!shift_possible(p, dir)) continue;
            restore_row(p, y, before);
            std::string &s = shifted[dir > 0];
            shift_cells(p, c, x, y, dir, s);
            paint_row_from(p, c, y, x, true, s);
            if (s.size() < best) best = s.size(), best_dir = dir;
        }
        restore_row(p, y, before);
    }
    if (best_dir) shift_cells(p, c, x, y, best_dir, out);
    paint_row_from(p, c, y, x, true, out);
}

}  // namespace

// ------------------------------------------------------------- paint ---

void painter_reset(Painter &p, const TermCaps &caps)
{
    p.caps = caps;
    p.valid = false;
    p.known.fill(Known::Not);
    p.cur_x = p.cur_y = 0;
    p.attr = -1;
    p.shape = CursorShape::Underline;
    p.shape_known = false;
}

namespace {

// The rows of Cells the terminal has room for: all, or 24 on a terminal of
// 24 rows (the console then leaves its last row out of its layout).
int painted_rows(const Painter &p) { return p.caps.rows > 0 && p.caps.rows < SCREEN_H ? p.caps.rows : SCREEN_H; }

void paint_cursor(Painter &p, const Console &c, std::string &out)
{
    int x = c.x < 1 ? 1 : c.x > SCREEN_W ? SCREEN_W : c.x;
    int y = c.y < 1 ? 1 : std::min(c.y, painted_rows(p));
    move_to(p, c, x, y, out);
    if (p.shape_known && p.shape == c.shape) return;
    bool was_hidden = !p.shape_known || p.shape == CursorShape::Hidden;
    if (c.shape == CursorShape::Hidden) {
        out += "\x1b[?25l";
    } else {
        // DECSCUSR: 2 a steady block, 4 a steady underline; the Linux
        // console ignores it and has its own: 6 a block, 2 an underline.
        if (p.caps.linux_console) out += c.shape == CursorShape::Block ? "\x1b[?6c" : "\x1b[?2c";
        else out += c.shape == CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
        if (was_hidden) out += "\x1b[?25h";
    }
    p.shape = c.shape;
    p.shape_known = true;
}

void paint_rows(Painter &p, const Console &c, std::string &out)
{
    for (int y = 1; y <= painted_rows(p); y++) paint_row(p, c, y, out);
    paint_cursor(p, c, out);
}

// Whatever the terminal showed goes, beyond 80x25 included. Erased in the
// background most blanks have, the blanks in it need no painting.
void clear_all(Painter &p, const Console &c, std::string &out)
{
    const bool ice = p.caps.sgr.ice;
    std::array<int, 16> blanks{};
    for (const Cell &cell : c.cells)
        if (blank(cell.ch)) blanks[attr_bg(cell.attr, ice)]++;
    const int bg = static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    p.attr = -1;
    set_attr(p, static_cast<uint8_t>(bg << 4 | 7), out);
    out += "\x1b[H\x1b[2J";
    p.cur_x = p.cur_y = 1;
    erase_cells(p, 0, CELLS);
}

// The first row from which the whole screen is blank in one background,
// 0 when there is none with a change in it.
int blank_bottom(const Painter &p, const Console &c)
{
    int top = SCREEN_H + 1;
    while (top > 1 && rest_blank(c, 1, top - 1, p.caps.sgr.ice) &&
           (top > SCREEN_H || looks_same(c.cells[index_of(1, top - 1)], c.cells[index_of(1, top)], p.caps.sgr.ice)))
        top--;
    if (top > SCREEN_H) return 0;
    for (int i = index_of(1, top); i < CELLS; i++)
        if (!same(p, c, i)) return top;
    return 0;
}

// Erases from row y to the end of the screen (ED) in its background.
void erase_below(Painter &p, const Console &c, int y, std::string &out)
{
    move_to(p, c, 1, y, out);
    set_attr(p, c.cells[index_of(1, y)].attr, out);
    out += "\x1b[J";
    erase_cells(p, index_of(1, y), CELLS);
}

}  // namespace

// Beside Cells written as they are, a paint may first move rows (up or
// down) or erase the bottom of the screen; each way is tried on a copy of
// the painter and the shortest kept.
void paint(Painter &p, const Console &c, std::string &out)
{
    // Switching iCE colours changes how every Cell with bit 7 looks.
    if (p.caps.sgr.ice != c.ice) {
        p.caps.sgr.ice = c.ice;
        p.valid = false;
    }
    if (!p.valid) {
        clear_all(p, c, out);
        p.valid = true;
        paint_rows(p, c, out);
        return;
    }
    const std::array<Scroll, 2> scrolls = find_scrolls(p, c, row_costs(p, c));
    const int below = p.caps.bce ? blank_bottom(p, c) : 0;
    if (!scrolls[0].saved && !scrolls[1].saved && !below) return paint_rows(p, c, out);
    Painter best = p;
    std::string best_out;
    paint_rows(best, c, best_out);
    auto weigh = [&](auto first_step) {
        Painter trial = p;
        std::string s;
        first_step(trial, s);
        paint_rows(trial, c, s);
        if (s.size() < best_out.size()) best = trial, best_out = std::move(s);
    };
    // A shift that saves less than half the Cells the other saves is not
    // worth a trial (a picture turned round shows both).
    const int most = std::max(scrolls[0].saved, scrolls[1].saved);
    for (const Scroll &s : scrolls)
        if (s.saved && 2 * s.saved >= most) weigh([&](Painter &t, std::string &o) { scroll_rows(t, c, s, o); });
    if (below) weigh([&](Painter &t, std::string &o) { erase_below(t, c, below, o); });
    p = best;
    out += best_out;
}
