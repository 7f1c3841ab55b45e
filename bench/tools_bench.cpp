// tools_bench - the drawing tools in the real editor (headless): a fill of
// a whole 10,000-row picture against a box drawn over all of it (the same
// change without the search), and the terminal bytes of a drag across the
// screen with each tool against ncurses' for the same screens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "screen/present.h"
#include "artfile.h"
#include "bound.h"
#include "ncurses_term.h"
#include "session.h"

namespace {

// ---------------------------------------------------------------- fill ---

// The CPU milliseconds of the process (the machine may be shared).
double cpu_ms()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU milliseconds the editor takes for the keys, history and view
// included.
double key_ms(const char *keys)
{
    double start = cpu_ms();
    run(keys);
    return cpu_ms() - start;
}

// The best of three: a blank picture of 10,000 rows, the tool chosen with
// the first keys, then the timed key.
double best_ms(const char *choose, const char *key)
{
    double best = 1e9;
    for (int i = 0; i < 3; i++) {
        start_editor(blank_picture(MAX_PICTURE_ROWS, BLANK_CELL.attr));
        run(choose);
        best = std::min(best, key_ms(key));
    }
    return best;
}

// Every Cell of the picture filled from its first, and every pixel; the
// box drawn from the first Cell to the last is the same change as the
// Cells' fill, with nothing to search.
void BM_FillTallPicture(benchmark::State &state)
{
    double fill = 0, pixels = 0, box = 0;
    for (auto _ : state) {
        fill = best_ms("<A-d>f", " ");
        pixels = best_ms("<A-d>h", "f");
        box = best_ms("<A-d>b <C-End><End>", " ");
    }
    state.counters["fill_ms"] = fill;
    state.counters["pixel_fill_ms"] = pixels;
    state.counters["box_ms"] = box;
    state.counters["fill_ratio"] = fill / box;
    state.counters["pixel_fill_ratio"] = pixels / box;
}

// ---------------------------------------------------------- drag bytes ---

// A hand's drag across the screen: pressed near the top left, a report at
// each Cell it passes on its way to the bottom right, let go there.
std::vector<std::string> drag_path()
{
    std::vector<std::string> path = {"<Click 3,3>"};
    for (int x = 4; x <= 78; x++) {
        int y = 3 + (x - 3) * 21 / 75;
        path.push_back("<Drag " + std::to_string(x) + "," + std::to_string(y) + ">");
    }
    path.push_back("<Release 78,24>");
    return path;
}

// The drag with one tool over a piece of art: the painter's bytes and
// ncurses' per report, and their quotient.
void BM_DragBytes(benchmark::State &state, const char *letter)
{
    ArtFile art(5, 60);
    Picture pic;
    if (art.name.empty() || !read_picture(art.name.c_str(), pic).ok()) return state.SkipWithError("no art: python3 bench/artgen.py failed");
    size_t bytes = 0, ncurses = 0, reports = 0;
    for (auto _ : state) {
        start_editor(pic);
        run((std::string("<A-d>") + letter).c_str());
        SideBySide both(xterm_80x25());
        for (const std::string &report : drag_path()) {
            run(report.c_str());
            auto [ours, theirs] = both.show();
            bytes += ours;
            ncurses += theirs;
            reports++;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(reports);
    state.counters["ncurses"] = static_cast<double>(ncurses) / static_cast<double>(reports);
    state.counters["ncurses_ratio"] = ncurses ? static_cast<double>(bytes) / static_cast<double>(ncurses) : 0;
    if (!CURSES_BUILT) state.counters["ncurses_missing"] = 1;
}

}  // namespace

BENCHMARK(BM_FillTallPicture)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DragBytes, pen, "p")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, colour, "c")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, half_block, "h")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, shade, "s")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, line, "l")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, rectangle, "r")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, box, "b")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, ellipse, "e")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, filled_ellipse, "o")->Iterations(1);
BENCHMARK_CAPTURE(BM_DragBytes, fill, "f")->Iterations(1);
