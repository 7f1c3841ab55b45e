// tall_bench - tall pictures in the real editor (headless): the bytes a
// scrolled view costs next to ncurses', the time to open a tall file, and a
// long session on a picture of 10,000 rows, of edits of every kind or of
// global recolours (whose peak memory bench/tall_memory.sh measures, each
// in a process of its own).
//
// The art is bench/artgen.py's, read by the ANSI reader as a user's file is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "commands/load.h"
#include "commands/loop.h"
#include "editor/undo.h"
#include "formats/formats.h"
#include "screen/present.h"
#include "artfile.h"
#include "session.h"
#include "bound.h"
#include "ncurses_term.h"
#include "script.h"

namespace {

// A key that is to move the view (Down on its bottom row, PgUp on its top
// row...). An editor that does not scroll its view yet leaves it where it
// was: then the view and the cursor are moved by `by` rows here and the key
// is run again, which changes nothing else, so that the screens are the
// ones a scrolling editor shows. Returns whether it had to.
bool scroll_key(const char *key, int by)
{
    const int before = E.view_top;
    run(key);
    if (E.view_top != before) return false;
    E.view_top = std::clamp(before + by, 1, E.pic.height() - VIEW_ROWS + 1);
    E.cursor_y += E.view_top - before;
    run(key);
    return true;
}

// -------------------------------------------------------- scroll bytes ---

// What one kind of view move costs on a terminal of `rows` rows: the
// painter's bytes, ncurses' and a whole repaint's (the painter from
// nothing) per step.
void scrolling(benchmark::State &state, const char *key, int by, int steps)
{
    const int rows = static_cast<int>(state.range(0));
    ArtFile art(7, 600);
    Picture pic;
    if (art.name.empty() || !read_picture(art.name.c_str(), pic).ok()) return state.SkipWithError("no art: python3 bench/artgen.py failed");
    TermCaps caps = xterm_80x25();
    caps.rows = rows;
    size_t bytes = 0, ncurses = 0, full = 0, by_hand = 0;
    for (auto _ : state) {
        start_editor(pic);
        if (by > 0) {
            run("<PgDn>");  // the cursor on the view's bottom row
        } else {  // the last screen, the cursor on its top row
            E.view_top = E.cursor_y = E.pic.height() - VIEW_ROWS + 1;
            run("<PgUp>");
        }
        Painter p;
        painter_reset(p, caps);
        Curses nc(rows);
        std::string out;
        paint(p, con, out);
        nc.show(con);
        for (int i = 0; i < steps; i++) {
            by_hand += scroll_key(key, by);
            out.clear();
            paint(p, con, out);
            bytes += out.size();
            ncurses += nc.show(con);
            Painter fresh;
            painter_reset(fresh, caps);
            out.clear();
            paint(fresh, con, out);
            full += out.size();
        }
    }
    const double n = static_cast<double>(state.iterations()) * steps;
    state.counters["bytes"] = static_cast<double>(bytes) / n;
    state.counters["ncurses"] = static_cast<double>(ncurses) / n;
    state.counters["full"] = static_cast<double>(full) / n;
    state.counters["ncurses_ratio"] = ncurses ? static_cast<double>(bytes) / static_cast<double>(ncurses) : 0;
    state.counters["full_ratio"] = static_cast<double>(bytes) / static_cast<double>(full);
    state.counters["view_by_hand"] = by_hand ? 1 : 0;
    if (!CURSES_BUILT) state.counters["ncurses_missing"] = 1;
}

// A row at a time: Down on the view's bottom row, Up on its top row.
void BM_ScrollRowDown(benchmark::State &s) { scrolling(s, "<Down>", 1, 200); }
void BM_ScrollRowUp(benchmark::State &s) { scrolling(s, "<Up>", -1, 200); }
// A screen at a time: PgDn on the bottom row, PgUp on the top row.
void BM_ScrollPageDown(benchmark::State &s) { scrolling(s, "<PgDn>", VIEW_ROWS, 20); }
void BM_ScrollPageUp(benchmark::State &s) { scrolling(s, "<PgUp>", -VIEW_ROWS, 20); }

// ----------------------------------------------------------- opening ---

using Clock = std::chrono::steady_clock;

Clock::time_point painted_at;
int opening_step;

// The keys of an opening: Enter on the title box; at the editor's first
// wait the screen is painted as the terminal's backend does before it
// blocks, and Alt-X y ends the run.
int opening_keys()
{
    static const int keys[] = {keych::Enter, KEY_EXTENDED + scan::AltX, 'y'};
    if (opening_step == 1) {
        Painter p;
        std::string out;
        painter_reset(p, xterm_80x25());
        paint(p, con, out);
        benchmark::DoNotOptimize(out.data());
        painted_at = Clock::now();
    }
    return opening_step < 3 ? keys[opening_step++] : -1;
}

// From vsketch's start with the file named to its first screen painted,
// the best of many runs, in seconds.
double open_time(const std::string &name)
{
    double best = 1e9;
    for (int i = 0; i < 30; i++) {
        script_reset();
        script_source(opening_keys);
        opening_step = 0;
        const Clock::time_point start = Clock::now();
        script_run(vsketch_main, {name});
        best = std::min(best, std::chrono::duration<double>(painted_at - start).count());
    }
    return best;
}

// Opening a 600-row piece against a 24-row one: open_ratio is their times'
// quotient, 2 or less the goal; rows_shown the picture rows the editor took.
void BM_OpenTallAnsi(benchmark::State &state)
{
    ArtFile small(11, 24), tall(11, 600);
    if (small.name.empty() || tall.name.empty()) return state.SkipWithError("no art: python3 bench/artgen.py failed");
    double t24 = 0, t600 = 0;
    int rows = 0;
    for (auto _ : state) {
        t24 = open_time(small.name);
        t600 = open_time(tall.name);
        rows = E.pic.height();
    }
    state.counters["ms_24_rows"] = t24 * 1e3;
    state.counters["ms_600_rows"] = t600 * 1e3;
    state.counters["rows_shown"] = rows;
    state.counters["open_ratio"] = t600 / t24;
}

// ----------------------------------------------------- a long session ---

uint32_t rng_state;
int rnd(int n)
{
    rng_state = rng_state * 1103515245 + 12345;
    return static_cast<int>((rng_state >> 16) % n);
}

// Keys that move the cursor somewhere else in the picture, a screen or
// more away.
std::string somewhere()
{
    std::string s;
    for (int k = rnd(12); k > 0; k--) s += rnd(2) ? "<PgDn><PgDn>" : "<PgUp>";
    for (int k = rnd(10); k > 0; k--) s += "<Down>";
    return s;
}

// 1,000 undoable edits all over the picture: words typed, F-key glyphs,
// rows inserted and deleted, Cells deleted, colours changed, each somewhere
// the cursor was moved to first.
std::string edits(int n)
{
    static const char *const kinds[] = {"<F1><F2><F3>", "<A-i>", "<A-y>", "<Del>", "<A-Left>", "<A-Right>"};
    std::string s;
    for (int i = 0; i < n; i++) {
        s += somewhere();
        if (rnd(4)) {
            s += rnd(3) ? "<C-Up>" : "";
            for (int k = 3 + rnd(6); k > 0; k--) s += static_cast<char>('a' + rnd(26));
        } else {
            s += kinds[rnd(6)];
        }
    }
    return s;
}

// 1,000 global recolours (Alt-G), each of the colours under the cursor
// somewhere else, into drawing colours changed each time.
std::string recolours(int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        s += somewhere();
        for (int k = rnd(40); k > 0; k--) s += "<Right>";
        s += rnd(2) ? "<C-Up><A-g>" : "<C-Right><A-g>";
    }
    return s;
}

// A picture of 10,000 rows loaded as a user opens one, the view scrolled to
// its end and back a screen at a time and a row at a time, then the keys
// all over it. Counters: the rows the editor took, the row the view
// reached, the history's steps and bytes (its copy of the picture and
// history_bytes of its steps).
void session(benchmark::State &state, std::string (*keys)(int))
{
    ArtFile art(3, 10000, true);
    if (art.name.empty()) return state.SkipWithError("no art: python3 bench/artgen.py failed");
    int reached = 0;
    for (auto _ : state) {
        script_reset();
        script_run([](int, char **argv) { loadfile(argv[1]); return 0; }, {art.name});
        Picture pic = E.pic;
        start_editor(std::move(pic));
        std::string down, up;
        for (int i = 0; i < 10000 / VIEW_ROWS + 1; i++) down += "<PgDn>", up += "<PgUp>";
        run(down.c_str());
        reached = std::max(reached, E.view_top + VIEW_ROWS - 1);
        for (int i = 0; i < 2 * VIEW_ROWS; i++) run("<Up>");
        run(up.c_str());
        rng_state = 17;
        script_keys(keys(1000));
        while (script_left()) editstep();
    }
    size_t bytes = E.history.copy.size() * sizeof(PictureRow) + E.history.bytes;
    state.counters["rows"] = E.pic.height();
    state.counters["view_reached"] = reached;
    state.counters["history_steps"] = static_cast<double>(E.history.steps.size());
    state.counters["history_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_TallSession(benchmark::State &state) { session(state, edits); }
void BM_TallRecolours(benchmark::State &state) { session(state, recolours); }

}  // namespace

BENCHMARK(BM_ScrollRowDown)->Arg(25)->Arg(40)->Iterations(1);
BENCHMARK(BM_ScrollRowUp)->Arg(25)->Arg(40)->Iterations(1);
BENCHMARK(BM_ScrollPageDown)->Arg(25)->Arg(40)->Iterations(1);
BENCHMARK(BM_ScrollPageUp)->Arg(25)->Arg(40)->Iterations(1);
BENCHMARK(BM_OpenTallAnsi)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallSession)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallRecolours)->Iterations(1)->Unit(benchmark::kMillisecond);
