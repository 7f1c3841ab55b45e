// paint_bench - bytes and time per paint for the paints a user causes most,
// next to the lower bound of bound.h. Counters: bytes and lower_bound per
// paint, and bytes_ratio (their quotient).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/present.h"
#include "bound.h"

namespace {

// ------------------------------------------------------------ screens ---

uint32_t rng_state = 12345;
int rnd(int n)
{
    rng_state = rng_state * 1103515245 + 12345;
    return static_cast<int>((rng_state >> 16) % n);
}

// A BBS-style drawing: the status line, then runs of blocks, line-drawing
// and text in a handful of colours.
void draw_picture()
{
    console_init(7);
    textattr(0x1F);
    cprintf("X:01 Y:02  \xDB\xDB  Insert  Set 1  ");
    for (int y = 2; y <= SCREEN_H; y++) {
        cursorto(1, y);
        for (int x = 1; x <= SCREEN_W;) {
            int run = 3 + rnd(12);
            textattr(rnd(8) << 4 | rnd(16));
            static const uint8_t glyphs[] = {0xDB, 0xB0, 0xB1, 0xC4, 0xCD, 'a', 'Z', ' ', ' ', 0xBA};
            uint8_t g = glyphs[rnd(sizeof glyphs)];
            for (; run > 0 && x <= SCREEN_W; run--, x++) cell_at(x, y) = Cell{g == 'a' ? uint8_t('a' + rnd(26)) : g, con.attr};
        }
    }
}

// A help screen: a framed box of text in one colour over the whole screen.
void draw_help()
{
    textattr(0x1E);
    for (int y = 1; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            bool edge = y == 1 || y == SCREEN_H || x == 1 || x == SCREEN_W;
            cell_at(x, y) = Cell{edge ? uint8_t(0xCD) : uint8_t("F1-F10 draw lines. Alt-S saves. "[(x + y) % 32]), con.attr};
        }
}

// Runs a kind of change over and over: first a counted pass for the bytes
// and the lower bound, then the timed loop, which only changes and paints.
template <class Change>
void run_paints(benchmark::State &state, Change change)
{
    rng_state = 12345;
    draw_picture();
    cursorto(10, 12);
    Painter p;
    painter_reset(p, xterm_80x25());
    std::string out;
    paint(p, con, out);
    constexpr int counted = 1000;
    size_t bytes = 0, bound = 0;
    int i = 0;
    for (; i < counted; i++) {
        change(i);
        bound += lower_bound(p, con);
        out.clear();
        paint(p, con, out);
        bytes += out.size();
    }
    for (auto _ : state) {
        change(i++);
        out.clear();
        paint(p, con, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / counted;
    state.counters["lower_bound"] = static_cast<double>(bound) / counted;
    state.counters["bytes_ratio"] = static_cast<double>(bytes) / static_cast<double>(bound);
}

// ------------------------------------------------------------- paints ---

// One character typed over the drawing; the cursor moves on by itself.
void BM_TypedCharacter(benchmark::State &state)
{
    run_paints(state, [](int i) {
        if (i % 60 == 0) {  // a new line of typing now and then
            textattr(0x0E);
            con.wscroll = 0;
            cursorto(10, 12);
        }
        outchr('a' + (i / 60) % 26);
    });
}

// The status line after a key: the cursor one column on and its position
// written into row 1, the cursor back on the canvas.
void BM_StatusLineAfterKey(benchmark::State &state)
{
    run_paints(state, [](int i) {
        int x = 1 + i % 80, y = 2 + (i / 80) % 24;
        cursorto(1, 1);
        textattr(0x1F);
        cprintf("X:%02d Y:%02d", x, y);
        cursorto(x, y);
    });
}

// Every Cell changes: the help screen over the drawing and back.
void BM_FullScreenRedraw(benchmark::State &state)
{
    static ScreenImage picture[SCREEN_BYTES];
    run_paints(state, [](int i) {
        if (i == 0) readrect(1, 1, SCREEN_W, SCREEN_H, picture);
        if (i % 2 == 0) draw_help();
        else writerect(1, 1, SCREEN_W, SCREEN_H, picture);
    });
}

// The canvas moves up a row (a deleted row), a new row comes in at the bottom.
void BM_OneRowScroll(benchmark::State &state)
{
    run_paints(state, [](int) {
        ScreenImage row[SCREEN_W * 2];
        readrect(1, 2, SCREEN_W, 2, row);
        moverect(1, 3, SCREEN_W, SCREEN_H, 1, 2);
        writerect(1, SCREEN_H, SCREEN_W, SCREEN_H, row);
    });
}

}  // namespace

BENCHMARK(BM_TypedCharacter);
BENCHMARK(BM_StatusLineAfterKey);
BENCHMARK(BM_FullScreenRedraw);
BENCHMARK(BM_OneRowScroll);
BENCHMARK_MAIN();
