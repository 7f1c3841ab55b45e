// ansi.cpp - fuzzes the ANSI reader: any bytes are read
// without a crash, a hang or a sanitizer report, never into more rows than
// the limit, read as a file (in pieces, its SAUCE record from its end) just
// as in one piece, and what comes out is a picture that the writer turns
// into a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/ansi.h"

static void check(bool ok)
{
    if (!ok) std::abort();
}

// The bytes as a file with a name, as the programs open one.
static const char *as_file(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("art", 0);
    static char path[64];
    check(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AnsiFile f = readansi(std::string_view(reinterpret_cast<const char *>(data), size));
    check(f.pic.height() <= MAX_PICTURE_ROWS);
    AnsiFile file;
    check(readansifile(as_file(data, size), false, file));
    check(file.pic.rows == f.pic.rows && file.has_sauce == f.has_sauce && file.pic.ice == f.pic.ice && file.end == f.end);
    // A picture written and read again is what the writer wrote: the glyphs
    // that it replaces are already look-alikes after one round.
    AnsiText once = ansitext(f.pic, nullptr);
    AnsiText twice = ansitext(readansi(once.bytes).pic, nullptr);
    check(twice.bytes == once.bytes && twice.replaced == 0);
    return 0;
}
