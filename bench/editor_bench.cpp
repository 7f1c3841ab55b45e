// editor_bench - a long scripted editing session through the real editor,
// headless: keys per second, and the terminal bytes the painter sends per
// key next to a lower bound.
//
// The lower bound is what no painter can go below for the Cells that a key
// changed: every changed Cell its glyph's UTF-8 bytes, every run of changed
// Cells the cheapest cursor move to it, every attribute other than the last
// one written an SGR, the cursor's move to where it ends and a new shape. Counters: bytes and lower_bound per
// key, bytes_ratio their quotient.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/loop.h"
#include "screen/cp437.h"
#include "screen/keynames.h"
#include "screen/present.h"
#include "script.h"

namespace {

// ------------------------------------------------------------ session ---

uint32_t rng_state;
int rnd(int n)
{
    rng_state = rng_state * 1103515245 + 12345;
    return static_cast<int>((rng_state >> 16) % n);
}

// What a user does most while drawing: typing words in both modes, moving
// about, the F-key characters of changing sets, colours, and the row and
// column shifts. No dialogs: they are not the editor's own loop.
std::string mixed_session(int keys)
{
    static const char *const moves[] = {"<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>", "<PgUp>", "<PgDn>", "<Enter>"};
    static const char *const edits[] = {"<Del>", "<BS>", "<Tab>", "<A-y>", "<A-i>", "<A-Left>", "<A-Right>"};
    static const char *const colours[] = {"<C-Up>", "<C-Down>", "<C-Left>", "<C-Right>"};
    rng_state = 2024;
    std::string s;
    for (size_t n = 0; n < static_cast<size_t>(keys);) {
        std::string k;
        int what = rnd(20);
        if (what < 8) {
            for (int i = 3 + rnd(8); i > 0; i--) k += static_cast<char>('a' + rnd(26));
            k += ' ';
        } else if (what < 11) {
            k = moves[rnd(9)];
        } else if (what < 13) {
            k = edits[rnd(7)];
        } else if (what < 16) {
            for (int i = 1 + rnd(4); i > 0; i--) k += "<F" + std::to_string(1 + rnd(10)) + ">";
        } else if (what < 17) {
            k = rnd(2) ? "<A-F" + std::to_string(1 + rnd(10)) + ">" : "<A-" + std::to_string(1 + rnd(5)) + ">";
        } else if (what < 19) {
            k = colours[rnd(4)];
        } else {
            k = "<Ins>";
        }
        n += parse_keys(k).size();
        s += k;
    }
    return s;
}

// Only cursor keys: after each, nothing but the position field changes.
std::string moving_session(int keys)
{
    static const char *const moves[] = {"<Up>", "<Down>", "<Left>", "<Right>"};
    rng_state = 7;
    std::string s;
    for (int i = 0; i < keys; i++) s += moves[rnd(4)];
    return s;
}

// Puts the editor in its start state with the session queued; returns the
// number of whole keys, one turn of the main loop each.
size_t start_editor(const std::string &session)
{
    script_reset();
    script_keys(session);
    size_t keys = script_left();
    editinit();
    return keys;
}

// -------------------------------------------------------- lower bound ---

// "ESC [ n X": a count of 1 may be left out.
size_t csi_len(int n) { return n == 1 ? 3 : n < 10 ? 4 : 5; }

// The fewest bytes that move a terminal's cursor from Cell a to Cell b
// (indexes into the screen): an address (ESC [ H for the top-left Cell, at
// least ESC [ y ; x H elsewhere), or steps: down by line feeds (a byte a row)
// or ESC [ n B, up by ESC M (two bytes a row) or ESC [ n A, left by
// backspaces or a carriage return and steps right, right by ESC [ n C or by
// writing the Cells between again (a byte each at best).
size_t move_len(int a, int b)
{
    if (a == b) return 0;
    int x0 = a % SCREEN_W, y0 = a / SCREEN_W, x1 = b % SCREEN_W, y1 = b / SCREEN_W;
    size_t address = b == 0 ? 3 : 6;
    int dy = y1 - y0, dx = x1 - x0;
    size_t vertical = dy > 0 ? std::min<size_t>(dy, csi_len(dy)) : dy < 0 ? std::min<size_t>(2 * -dy, csi_len(-dy)) : 0;
    size_t right = [](int n) { return n > 0 ? std::min<size_t>(n, csi_len(n)) : 0; }(dx > 0 ? dx : x1);
    size_t horizontal = dx >= 0 ? right : std::min<size_t>(-dx, 1 + right);
    return std::min(address, vertical + horizontal);
}

// At least: every changed Cell its glyph's UTF-8 bytes and the move to it
// unless it follows the last one written, an attribute other than the last
// one written an SGR ("ESC [ n m", four bytes at best), the move of the
// cursor to where it ends, a new cursor shape five bytes.
size_t lower_bound(const Painter &p, const Console &c)
{
    size_t bytes = 0;
    int attr = p.attr;
    int at = p.cur_x ? (p.cur_y - 1) * SCREEN_W + p.cur_x - 1 : -1;  // the terminal's cursor
    char glyph[4];
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) {
        const Cell &cell = c.cells[i];
        if (p.shown[i] == cell) continue;
        bytes += (at < 0 ? 3 : move_len(at, i)) + cp437_utf8(cell.ch, glyph) + (cell.attr != attr ? 4 : 0);
        attr = cell.attr;
        at = i + 1;
    }
    int cursor = (c.y - 1) * SCREEN_W + c.x - 1;
    bytes += at < 0 ? 3 : move_len(std::min(at, SCREEN_W * SCREEN_H - 1), cursor);
    if (c.shape != p.shape) bytes += 5;
    return bytes;
}

// ---------------------------------------------------------- benchmarks ---

// The editor alone: keys per second through the main loop.
void BM_EditorSession(benchmark::State &state)
{
    std::string session = mixed_session(static_cast<int>(state.range(0)));
    size_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        size_t n = start_editor(session);
        state.ResumeTiming();
        for (size_t i = 0; i < n; i++) editstep();
        keys += n;
        benchmark::DoNotOptimize(con.cells.data());
    }
    state.counters["keys_per_second"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}

// The same with the terminal painted after every key, as the backend does
// before it waits for the next one.
void painted(benchmark::State &state, const std::string &session)
{
    size_t keys = 0, bytes = 0, bound = 0;
    Painter p;
    std::string out;
    for (auto _ : state) {
        size_t n = start_editor(session);
        painter_reset(p, false);
        out.clear();
        paint(p, con, out);
        for (size_t i = 0; i < n; i++) {
            editstep();
            bound += lower_bound(p, con);
            out.clear();
            paint(p, con, out);
            bytes += out.size();
        }
        keys += n;
    }
    double k = static_cast<double>(keys);
    state.counters["bytes"] = static_cast<double>(bytes) / k;
    state.counters["lower_bound"] = static_cast<double>(bound) / k;
    state.counters["bytes_ratio"] = static_cast<double>(bytes) / static_cast<double>(bound);
    state.counters["keys_per_second"] = benchmark::Counter(k, benchmark::Counter::kIsRate);
}

void BM_EditorSessionPainted(benchmark::State &state) { painted(state, mixed_session(static_cast<int>(state.range(0)))); }

// The status line's share: a key that only moves the cursor must cost the
// position field's changed Cells and the cursor, nothing more.
void BM_CursorKeysPainted(benchmark::State &state) { painted(state, moving_session(static_cast<int>(state.range(0)))); }

}  // namespace

BENCHMARK(BM_EditorSession)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSessionPainted)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorKeysPainted)->Arg(20000)->Unit(benchmark::kMillisecond);
