// image_bench - the binary formats and the image: a tall piece of art drawn
// as PNG, written as an XBin (its runs chosen) and read back from a file.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unistd.h>

#include "formats/binary.h"
#include "formats/hostfs.h"
#include "formats/png.h"

namespace {

// Art of w columns: blocks and shades, a colour change every few Cells.
Picture art(int w, int rows)
{
    // The fixed seed gives the same picture on each run, so timings can be compared.
    std::mt19937 rng(19);
    Picture p;
    p.width = w;
    grow_picture(p, rows);
    uint8_t attr = 0x07;
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < w; x++) {
            // The attribute changes at one Cell in four on average, so runs of one colour are
            // short. It takes a whole random byte, blink bit included.
            if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng());
            // Two glyphs in three come from 0xB0 to 0xDF (0xB0 + 47), the others from 32 to 255,
            // so the control codes below 32 don't occur.
            cell_at(p, x, y) = Cell{static_cast<uint8_t>(rng() % 3 ? 0xB0 + rng() % 48 : 32 + rng() % 224), attr};
        }
    return p;
}

void BM_PngWrite(benchmark::State &state)
{
    Picture p = art(SCREEN_W, static_cast<int>(state.range(0)));
    std::string out, why;
    // image_look() is called inside the loop, so its cost is part of the time measured.
    for (auto _ : state) benchmark::DoNotOptimize(png_bytes(p, image_look(p), out, why));
    // The cast comes first so that the product is worked out in double. With 1000 rows a pass
    // counts 80 * 1000 = 80000 Cells, and kIsRate divides the total by the time.
    state.counters["Cells"] = benchmark::Counter(static_cast<double>(state.iterations()) * SCREEN_W * state.range(0),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngWrite)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_XbinWrite(benchmark::State &state)
{
    Picture p = art(static_cast<int>(state.range(0)), 1000);
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(write_xbin(p, nullptr, n));
    state.counters["Cells"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0) * 1000,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XbinWrite)->Arg(80)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_XbinRead(benchmark::State &state)
{
    Picture p = art(static_cast<int>(state.range(0)), 1000);
    char name[] = "/tmp/vsketch-bench-XXXXXX.xb";
    // The 3 is the length of ".xb", which mkstemps leaves in place while it fills in the X's
    // before it.
    int fd = mkstemps(name, 3);
    if (fd < 0) state.SkipWithError("no temp file");
    close(fd);
    int n = 0;
    // Encoding and writing happen once, ahead of the loop, so the loop times the reading alone.
    replace_file(name, write_xbin(p, nullptr, n));
    for (auto _ : state) {
        // A new Picture for each pass keeps one read from reusing what the last one left; making
        // and freeing it is timed too.
        Picture back;
        benchmark::DoNotOptimize(read_picture(name, back));
    }
    unlink(name);
    state.counters["Cells"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0) * 1000,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XbinRead)->Arg(80)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
