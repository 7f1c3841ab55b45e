// vorel.cpp - fuzzes the drawing reader: any bytes as a file, read as the
// viewer reads it (whole screen, line ends move on) and as the editor loads
// it (the canvas window, line ends at the end held back), and into a
// picture. Nothing may crash, hang, leave the cursor off the screen or keep
// more rows than the limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/vorel.h"
#include "screen/console.h"

// The bytes as a file with a name, as the programs open one.
static const char *as_file(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("drawing", 0);
    static char path[64];
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

static void read_as(const char *path, int top, LastLineEnd last)
{
    console_init();
    setwindow(1, top, SCREEN_W, SCREEN_H);
    textcolor(15);
    textbackground(0);
    DrawingFile f;
    if (!f.open(path)) std::abort();
    readdrawing(f, last);
    if (con.x < 1 || con.x > SCREEN_W || con.y < top || con.y > SCREEN_H) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *path = as_file(data, size);
    read_as(path, 1, LastLineEnd::Moves);
    read_as(path, 2, LastLineEnd::Held);
    // As vconv reads it: never more rows than the limit.
    DrawingFile f;
    if (!f.open(path) || vorelpicture(f).height() > MAX_PICTURE_ROWS) std::abort();
    return 0;
}
