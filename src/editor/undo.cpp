// undo.cpp - the history of the canvas: steps found by comparing the
// written Cells with a copy, kept in a ring of slots whose Cells lie one
// after the other in a ring of their own.
#include "editor/undo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "screen/console.h"

// --------------------------------------------------------------- state ---

namespace {

constexpr int TOP = 2;                     // the canvas's first screen row
constexpr int ROWS = SCREEN_H - TOP + 1;   // and how many it has
constexpr uint32_t CANVAS_ROWS = ((1u << SCREEN_H) - 1) & ~((1u << (TOP - 1)) - 1);

// Columns x1..x2 of screen row y.
struct Span {
    uint8_t y, x1, x2;
};

struct Point {
    int x, y;
};

struct Step {
    std::array<Span, ROWS> spans;  // top row first
    int nspans;
    // The spans' Cells in the store, one span after the other, as they are
    // not on the canvas: as before the step while it is done, as after it
    // once undone.
    uint32_t first, count;
    Point before, after;  // the cursor
};

constexpr int CANVAS_CELLS = SCREEN_W * ROWS;

// The steps' Cells follow each other round the store; a step that would
// not fit before its end starts again at the front. Steps are at most
// HISTORY_STEPS and a canvas each, so one canvas more, for the end left
// over, and the newest step never overwrites a live one.
constexpr uint32_t STORE_CELLS = (HISTORY_STEPS + 1) * CANVAS_CELLS;

struct History {
    std::array<Cell, CANVAS_CELLS> copy;     // the canvas as the last key left it
    std::array<Step, HISTORY_STEPS> ring;    // slots, reused once the ring is full
    std::array<Cell, STORE_CELLS> store;     // touched only as far as steps reach
    size_t oldest;   // slot of the oldest step
    size_t done;     // steps that can be undone, from the oldest on
    size_t undone;   // steps after them that can be redone
    Point cursor;    // where the last key left the cursor
    Step *run;       // the newest step while it is an open run of typed characters
    bool typed;      // the key being run typed a character
};
History h;
static_assert(sizeof(Step) <= 100, "the bookkeeping undo.h counts");

Cell &copy_at(int x, int y) { return h.copy[(y - TOP) * SCREEN_W + x - 1]; }

// The i-th step from the oldest.
Step &step(size_t i)
{
    size_t k = h.oldest + i;
    return h.ring[k < HISTORY_STEPS ? k : k - HISTORY_STEPS];
}

Point cursor_now() { return {con.x, con.y}; }

}  // namespace

// ----------------------------------------------------------- recording ---

namespace {

using Spans = std::array<Span, ROWS>;

// Cells compared four at a time: the scan runs after every key.
constexpr int WORD = 4;

template <int N>
bool same(const Cell *p, const Cell *q)
{
    using Bits = std::conditional_t<N == WORD, uint64_t, uint16_t>;
    static_assert(sizeof(Bits) == N * sizeof(Cell));
    Bits a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, q, sizeof b);
    return a == b;
}

// The first index from a on where rows p and q differ; b + 1 if none does.
int first_diff(const Cell *p, const Cell *q, int a, int b)
{
    while (a + WORD - 1 <= b && same<WORD>(p + a, q + a)) a += WORD;
    while (a <= b && same<1>(p + a, q + a)) a++;
    return a;
}

// The last index down to a where they differ; one is known to.
int last_diff(const Cell *p, const Cell *q, int a, int b)
{
    while (b - WORD + 1 >= a && same<WORD>(p + b - WORD + 1, q + b - WORD + 1)) b -= WORD;
    while (same<1>(p + b, q + b)) b--;
    return b;
}

// The changed columns of row y among first..last, the columns written.
bool changed(int y, int first, int last, Span &s)
{
    const Cell *now = &cell_at(1, y), *was = &copy_at(1, y);
    int a = first_diff(now, was, first - 1, last - 1);
    if (a > last - 1) return false;
    int b = last_diff(now, was, a, last - 1);
    s = {static_cast<uint8_t>(y), static_cast<uint8_t>(a + 1), static_cast<uint8_t>(b + 1)};
    return true;
}

// The spans of the canvas that differ from the copy; the console's marks
// are cleared.
int find_changes(Spans &found)
{
    Written &w = con.written;
    int n = 0;
    for (uint32_t rows = w.rows & CANVAS_ROWS; rows; rows &= rows - 1) {
        int y = std::countr_zero(rows) + 1;
        if (changed(y, w.first[y - 1], w.last[y - 1], found[n])) n++;
    }
    w.rows = 0;
    return n;
}

// A new step with the copy's Cells of the spans. It drops the undone steps
// and, with a full ring, the oldest. A typed character's step opens a run:
// it takes the whole row, so that the run's later characters need not
// widen it.
void push(Spans &found, int n, bool typed)
{
    h.undone = 0;
    if (h.done == HISTORY_STEPS) {
        h.oldest = h.oldest + 1 < HISTORY_STEPS ? h.oldest + 1 : 0;
        h.done--;
    }
    // The Cells go right after the newest step's: undone ones are dropped.
    uint32_t at = 0;
    if (h.done > 0) {
        const Step &newest = step(h.done - 1);
        at = newest.first + newest.count;
    }
    Step &s = step(h.done++);
    bool run = typed && n == 1;
    h.run = run ? &s : nullptr;
    if (run) found[0] = {found[0].y, 1, SCREEN_W};
    uint32_t total = 0;
    for (int i = 0; i < n; i++) total += found[i].x2 - found[i].x1 + 1;
    if (at + total > STORE_CELLS) at = 0;
    s.first = at;
    s.count = total;
    for (int i = 0; i < n; i++) {
        const Span &sp = found[i];
        at = static_cast<uint32_t>(std::copy(&copy_at(sp.x1, sp.y), &copy_at(sp.x2, sp.y) + 1, &h.store[at]) - h.store.data());
        s.spans[i] = sp;
    }
    s.nspans = n;
    s.before = h.cursor;
    s.after = cursor_now();
}

// Brings columns x1..x2 of row y of the copy up to the canvas. After most
// keys that is one Cell, not worth a library call.
void sync(int y, int x1, int x2)
{
    if (x1 == x2)
        copy_at(x1, y) = cell_at(x1, y);
    else
        std::copy(&cell_at(x1, y), &cell_at(x2, y) + 1, &copy_at(x1, y));
}

// Another typed character of the open run, which wrote nothing or only
// the run's row: the run's step already holds that row as it was before.
bool continue_run(bool typed)
{
    Written &w = con.written;
    if (!typed || !h.run) return false;
    int y = h.run->spans[0].y;
    uint32_t rows = w.rows & CANVAS_ROWS;
    if (rows & ~(1u << (y - 1))) return false;
    if (rows) sync(y, w.first[y - 1], w.last[y - 1]);
    w.rows = 0;
    h.run->after = cursor_now();
    return true;
}

}  // namespace

void history_reset()
{
    h.oldest = h.done = h.undone = 0;
    h.run = nullptr;
    h.typed = false;
    std::copy(&cell_at(1, TOP), &cell_at(1, TOP) + h.copy.size(), h.copy.begin());
    h.cursor = cursor_now();
    con.written.rows = 0;
}

// Anything but another character of the open run; kept out of line, so
// that such a character, most keys, costs little.
[[gnu::noinline]] static void record_change(bool typed)
{
    Spans found;
    int n = find_changes(found);
    if (n > 0) {
        push(found, n, typed);
        for (int i = 0; i < n; i++) sync(found[i].y, found[i].x1, found[i].x2);
    } else if (!typed) {
        h.run = nullptr;
    }
}

void history_typed() { h.typed = true; }

void history_record()
{
    bool typed = std::exchange(h.typed, false);
    if (!continue_run(typed)) record_change(typed);
    h.cursor = cursor_now();
}

// ------------------------------------------------------ undo and redo ---

namespace {

// Trades the step's Cells with the canvas's; the copy follows the canvas.
void swap_cells(Step &s)
{
    Cell *other = &h.store[s.first];
    for (int i = 0; i < s.nspans; i++) {
        const Span &sp = s.spans[i];
        for (int x = sp.x1; x <= sp.x2; x++) {
            std::swap(cell_at(x, sp.y), *other++);
            copy_at(x, sp.y) = cell_at(x, sp.y);
        }
    }
}

// The main loop's window is the whole screen: window and screen
// coordinates are the same.
void put_cursor(Point p)
{
    cursorto(p.x, p.y);
    h.cursor = p;
}

}  // namespace

bool history_undo()
{
    h.run = nullptr;
    if (h.done == 0) return false;
    Step &s = step(--h.done);
    swap_cells(s);
    h.undone++;
    put_cursor(s.before);
    return true;
}

bool history_redo()
{
    h.run = nullptr;
    if (h.undone == 0) return false;
    Step &s = step(h.done++);
    swap_cells(s);
    h.undone--;
    put_cursor(s.after);
    return true;
}

size_t history_undoable() { return h.done; }
size_t history_redoable() { return h.undone; }
