// files_bench - the drawing formats: loading a tall drawing into the editor,
// decoding one into a picture and writing a full canvas in the Vorel format.
//
// A load draws the whole file onto the console's Cells and nothing else: the
// terminal is painted only when the editor next waits for a key (backend.h),
// so a drawing of thousands of lines costs one paint, whatever its length.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

#include "commands/load.h"
#include "formats/vorel.h"
#include "script.h"

namespace {

// A canvas of random glyphs and colours, changing every few Cells.
std::string random_canvas()
{
    std::mt19937 rng(5);
    std::string image(CANVAS_BYTES, ' ');
    uint8_t attr = 0x1E;
    for (int i = 0; i < CANVAS_BYTES; i += 2) {
        if (rng() % 6 == 0) attr = static_cast<uint8_t>(rng() % 128);
        char ch = static_cast<char>(32 + rng() % 224);
        image[i] = ch == '{' ? 'x' : ch;  // a brace could start a code
        image[i + 1] = static_cast<char>(attr);
    }
    return image;
}

void BM_LoadTallDrawing(benchmark::State &state)
{
    std::string canvas = random_canvas();
    std::string rows = voreltext(reinterpret_cast<const ScreenImage *>(canvas.data()), 24);
    std::string file;
    for (int i = 0; i < state.range(0) / 24; i++) file += rows;
    char name[] = "/tmp/vsketch-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) state.SkipWithError("no temp file");
    close(fd);
    for (auto _ : state) {
        script_reset();
        script_run([](int, char **argv) { loadfile(argv[1]); return 0; }, {name});
    }
    unlink(name);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadTallDrawing)->Arg(24)->Arg(4800);

// The decoder alone: a tall drawing into a picture of every row.
void BM_VorelDecode(benchmark::State &state)
{
    std::string canvas = random_canvas();
    std::string rows = voreltext(reinterpret_cast<const ScreenImage *>(canvas.data()), 24), file;
    for (int i = 0; i < 200; i++) file += rows;
    for (auto _ : state) benchmark::DoNotOptimize(vorel_decode(file));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_VorelDecode);

void BM_VorelText(benchmark::State &state)
{
    std::string canvas = random_canvas();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = voreltext(reinterpret_cast<const ScreenImage *>(canvas.data()), 24);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_VorelText);

}  // namespace
