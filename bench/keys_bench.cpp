// keys_bench - the terminal bytes a key costs, by kind of key, through the
// real editor (headless): the painter's, what ncurses sends for the same
// screens through a real pty (TERM=xterm-256color, its own optimisation
// with insert/delete line and character), and a lower bound that may use
// the same terminal operations as the painter.
//
// Counters per kind: bytes, ncurses and lower_bound per key, bound_ratio
// (bytes / lower_bound) and ncurses_ratio (bytes / ncurses). Without the
// ncurses headers at build time ncurses_missing is 1 and its counters are 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/loop.h"
#include "screen/cp437.h"
#include "screen/present.h"
#include "bound.h"
#include "ncurses_term.h"
#include "script.h"


namespace {

// ---------------------------------------------------------- the keys ---

uint32_t rng_state;
int rnd(int n)
{
    rng_state = rng_state * 1103515245 + 12345;
    return static_cast<int>((rng_state >> 16) % n);
}

struct Step {
    std::string keys;
    bool counted;  // the paint after it counts for the kind
};

std::string letters(int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>('a' + rnd(26));
    return s;
}

std::string moves(const char *key, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += key;
    return s;
}

// A drawing to edit: rows of text in a few colours, the cursor left on row 2.
std::vector<Step> filled_canvas()
{
    std::vector<Step> s;
    for (int row = 0; row < 23; row++) {
        std::string k = rnd(3) ? "" : moves("<C-Up>", 1 + rnd(3));
        s.push_back({k + letters(50 + rnd(29)) + "<Enter>", false});
    }
    s.push_back({moves("<Up>", 24), false});
    return s;
}

// Somewhere at random on the canvas, from wherever the cursor is.
std::string somewhere()
{
    return moves("<Up>", 24) + moves("<Down>", rnd(24)) + "<Home>" + moves("<Right>", rnd(78));
}

using Session = std::vector<Step>;

Session typing_keys()
{
    Session s = filled_canvas();
    for (int i = 0; i < 600; i++) s.push_back(i % 60 ? Step{letters(1), true} : Step{somewhere(), false});
    return s;
}

Session cursor_keys()
{
    static const char *const keys[] = {"<Up>", "<Down>", "<Left>", "<Right>"};
    Session s = filled_canvas();
    for (int i = 0; i < 600; i++) s.push_back({keys[rnd(4)], true});
    return s;
}

Session colour_keys()
{
    static const char *const keys[] = {"<C-Up>", "<C-Down>", "<C-Left>", "<C-Right>"};
    Session s = filled_canvas();
    for (int i = 0; i < 600; i++) s.push_back({keys[rnd(4)], true});
    return s;
}

// A row deleted or inserted at a random row; the canvas refilled at the
// bottom (deletes) or the new row typed (inserts) between, uncounted.
Session row_keys(const char *key, bool refill_bottom)
{
    Session s = filled_canvas();
    for (int i = 0; i < 300; i++) {
        s.push_back({somewhere(), false});
        s.push_back({key, true});
        s.push_back({refill_bottom ? moves("<Down>", 24) + "<Home>" + letters(60) : "<Home>" + letters(60), false});
    }
    return s;
}

Session row_delete_keys() { return row_keys("<A-y>", true); }
Session row_insert_keys() { return row_keys("<A-i>", false); }

Session del_keys()
{
    Session s = filled_canvas();
    for (int i = 0; i < 300; i++) {
        s.push_back({somewhere(), false});
        s.push_back({"<Del>", true});
    }
    return s;
}

Session column_shift_keys()
{
    Session s = filled_canvas();
    for (int i = 0; i < 300; i++) s.push_back({rnd(2) ? "<A-Left>" : "<A-Right>", true});
    return s;
}

// ---------------------------------------------------------- benchmarks ---

struct Tally {
    size_t keys = 0, bytes = 0, ncurses = 0, bound = 0;
};

void report(benchmark::State &state, const Tally &t)
{
    double k = static_cast<double>(t.keys);
    state.counters["bytes"] = static_cast<double>(t.bytes) / k;
    state.counters["lower_bound"] = static_cast<double>(t.bound) / k;
    state.counters["ncurses"] = static_cast<double>(t.ncurses) / k;
    state.counters["bound_ratio"] = static_cast<double>(t.bytes) / static_cast<double>(t.bound);
    state.counters["ncurses_ratio"] = t.ncurses ? static_cast<double>(t.bytes) / static_cast<double>(t.ncurses) : 0;
    if (!CURSES_BUILT) state.counters["ncurses_missing"] = 1;
}

// One kind of key: the session through the editor, each state painted by
// the painter and by ncurses, the counted steps tallied.
void kind(benchmark::State &state, Session (*make)())
{
    Tally t;
    for (auto _ : state) {
        rng_state = 2024;
        Session session = make();
        script_reset();
        E = EditorState{};
        editinit();
        history_reset();
        SideBySide both(xterm_80x25());
        for (const Step &s : session) {
            script_keys(s.keys);
            while (script_left()) editstep();
            size_t bound = s.counted ? lower_bound(both.painter, con) : 0;
            auto [ours, theirs] = both.show();
            if (!s.counted) continue;
            t.keys++;
            t.bytes += ours;
            t.bound += bound;
            t.ncurses += theirs;
        }
    }
    report(state, t);
}

// The first paint: the title box on a terminal whose content is unknown.
void BM_KeyBytes_FirstPaint(benchmark::State &state)
{
    Tally t;
    static Console title;
    for (auto _ : state) {
        script_reset();
        // The first key is asked for under the title box: the screen then is
        // the first paint. Enter takes the box away; no key follows.
        static bool asked;
        asked = false;
        script_source([] {
            if (asked) return -1;
            asked = true;
            title = con;
            return int{keych::Enter};
        });
        script_run(vsketch_main, {});
        Painter p;
        painter_reset(p, xterm_80x25());
        std::string out;
        t.bound += lower_bound(p, title);
        paint(p, title, out);
        t.bytes += out.size();
        Curses nc;
        t.ncurses += nc.show(title);
        t.keys++;
    }
    report(state, t);
}

void BM_KeyBytes_Typing(benchmark::State &s) { kind(s, typing_keys); }
void BM_KeyBytes_CursorMoves(benchmark::State &s) { kind(s, cursor_keys); }
void BM_KeyBytes_Colours(benchmark::State &s) { kind(s, colour_keys); }
void BM_KeyBytes_RowDelete(benchmark::State &s) { kind(s, row_delete_keys); }
void BM_KeyBytes_RowInsert(benchmark::State &s) { kind(s, row_insert_keys); }
void BM_KeyBytes_Del(benchmark::State &s) { kind(s, del_keys); }
void BM_KeyBytes_ColumnShift(benchmark::State &s) { kind(s, column_shift_keys); }

}  // namespace

BENCHMARK(BM_KeyBytes_FirstPaint)->Iterations(1);
BENCHMARK(BM_KeyBytes_Typing)->Iterations(1);
BENCHMARK(BM_KeyBytes_CursorMoves)->Iterations(1);
BENCHMARK(BM_KeyBytes_Colours)->Iterations(1);
BENCHMARK(BM_KeyBytes_RowDelete)->Iterations(1);
BENCHMARK(BM_KeyBytes_RowInsert)->Iterations(1);
BENCHMARK(BM_KeyBytes_Del)->Iterations(1);
BENCHMARK(BM_KeyBytes_ColumnShift)->Iterations(1);
