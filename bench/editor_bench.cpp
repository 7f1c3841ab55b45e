// editor_bench - a long scripted editing session through the real editor,
// headless: keys per second, and the terminal bytes the painter sends per
// key next to a lower bound.
//
// The lower bound (bound.h) is what no painter can go below for the Cells
// that a key changed, with the terminal operations the painter may use.
// Counters: bytes and lower_bound per key, bytes_ratio their quotient.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/loop.h"
#include "editor/undo.h"
#include "screen/cp437.h"
#include "screen/keynames.h"
#include "screen/present.h"
#include "bound.h"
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
    E = EditorState{};
    editinit();
    history_reset();
    return keys;
}

// ---------------------------------------------------------- benchmarks ---

// What the history holds at the end of a session, in bytes: its steps'
// Cells and spans beside the copy of the picture.
double history_bytes()
{
    const History &h = E.history;
    size_t bytes = h.copy.size() * sizeof(PictureRow) + h.steps.size() * sizeof(HistoryStep);
    for (const HistoryStep &s : h.steps) bytes += s.cells.size() * sizeof(Cell) + s.spans.size() * sizeof(RowSpan);
    return static_cast<double>(bytes);
}

// The editor alone: keys per second through the main loop, and the memory
// the history holds afterwards.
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
    state.counters["history_bytes"] = history_bytes();
}

// The history's own work on the same session: every step undone, then
// done again. (Its bookkeeping after each key is part of the keys per
// second above.)
void BM_UndoRedoSession(benchmark::State &state)
{
    std::string session = mixed_session(static_cast<int>(state.range(0)));
    size_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        size_t n = start_editor(session);
        for (size_t i = 0; i < n; i++) editstep();
        state.ResumeTiming();
        while (history_undo()) steps++;
        while (history_redo()) steps++;
        benchmark::DoNotOptimize(con.cells.data());
    }
    state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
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
        painter_reset(p, xterm_80x25());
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
BENCHMARK(BM_UndoRedoSession)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSessionPainted)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorKeysPainted)->Arg(20000)->Unit(benchmark::kMillisecond);
