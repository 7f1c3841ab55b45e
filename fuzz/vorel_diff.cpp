// vorel_diff.cpp - the console reader against the decoder on the same
// bytes: the picture of the rows written and its cursor, the editor's
// canvas after a load (line ends at the end held back), and the steps a
// stream hears from a start column taken from the input. Any difference
// aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "formats/picture.h"
#include "formats/vorel.h"
#include "screen/console.h"

namespace {

const char *as_file(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("drawing", 0);
    static char path[64];
    // Truncating first drops the tail a longer earlier input would leave behind; pwrite at offset
    // 0 leaves the descriptor's own position alone.
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    // Opening this path gives a new open file with its own offset, so each comparison reads the
    // same bytes from the start.
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

void open_or_abort(DrawingFile &f, const char *path)
{
    if (!f.open(path)) std::abort();
}

void check(bool same, const char *what)
{
    if (same) return;
    std::fprintf(stderr, "vorel_diff: the %s differs\n", what);
    std::abort();
}

// Every step, a glyph byte at a time, so that runs cut differently compare
// equal.
struct Step {
    Echo e;
    uint8_t ch, attr;
    bool operator==(const Step &) const = default;
};
std::vector<Step> steps;
// The cursor as the steps alone move it; its row counts on past the screen's height, as the
// decoder's does.
int track_x, track_y;

void hear(Echo e, const uint8_t *run, size_t n, uint8_t attr)
{
    // Steps other than glyphs carry zeros, so they compare by kind and order alone.
    if (e != Echo::Glyph) steps.push_back({e, 0, 0});
    for (size_t i = 0; i < n; i++) steps.push_back({e, run[i], attr});
    switch (e) {
    case Echo::Glyph: track_x += static_cast<int>(n); break;
    case Echo::Return: track_x = 1; break;
    case Echo::Backspace: track_x--; break;
    // A wrap is both a return to column 1 and a step down, hence the fall through.
    case Echo::Wrap: track_x = 1; [[fallthrough]];
    case Echo::LineFeed: track_y++; break;
    case Echo::Bell: break;
    }
}

void old_stream(const char *path, int start)
{
    console_init(0x07);
    con.x = start;
    textcolor(15);
    textbackground(0);
    steps.clear();
    track_x = start;
    track_y = 1;
    console_echo = hear;
    DrawingFile f;
    open_or_abort(f, path);
    readdrawing(f);
    // Unhooked again so that the canvas comparison's read adds no steps.
    console_echo = nullptr;
}

void compare_picture(const char *path, std::string_view bytes)
{
    DrawingFile f;
    open_or_abort(f, path);
    Picture old = vorelpicture(f);
    old_stream(path, 1);
    VorelDecoded d = vorel_decode(bytes);
    check(d.pic.rows == old.rows, "picture");
    check(d.x == track_x && d.y == track_y, "picture's cursor");
}

void compare_canvas(const char *path, std::string_view bytes)
{
    console_init(0x07);
    textcolor(15);
    textbackground(0);
    clearwindow();
    // The canvas lies on screen rows 2 to SCREEN_H, which is why its row r is compared with screen
    // row r + 2.
    cursorto(1, 2);
    DrawingFile f;
    open_or_abort(f, path);
    readdrawing(f, LastLineEnd::Held);
    constexpr int ROWS = SCREEN_H - 1;
    VorelDecoded d = vorel_decode(bytes, {.last = LastLineEnd::Held, .rows = VorelRows::Canvas, .canvas_rows = ROWS});
    // The rows scrolled off the top: 30 rows on a canvas of 24 give top 6, so rows[6] stands on
    // screen row 2 and a cursor on picture row 30 on screen row 25.
    int top = d.pic.height() - ROWS;
    for (int r = 0; r < ROWS; r++)
        for (int x = 1; x <= SCREEN_W; x++) check(d.pic.rows[top + r][x - 1] == cell_at(x, r + 2), "canvas");
    check(d.x == con.x && d.y - top + 1 == con.y, "canvas's cursor");
}

void compare_stream(const char *path, std::string_view bytes, int start)
{
    old_stream(path, start);
    // The decoder reports through the same hear, so the reader's steps are moved aside first; the
    // clear gives the moved-from vector a known empty state.
    std::vector<Step> old = std::move(steps);
    steps.clear();
    VorelDecoded d = vorel_decode(bytes, {.start_x = start, .rows = VorelRows::None, .echo = hear});
    check(steps == old, "stream");
    check(d.x == con.x, "stream's column");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const char *path = as_file(data, size);
    compare_picture(path, bytes);
    compare_canvas(path, bytes);
    // The first byte picks the column and is still decoded as part of the drawing: 200 gives 1 +
    // 200 % 80 = 41.
    compare_stream(path, bytes, size ? 1 + data[0] % SCREEN_W : 1);
    return 0;
}
