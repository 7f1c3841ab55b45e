// ansi.cpp - fuzzes the ANSI reader: any bytes are read without a crash, a
// hang or a sanitizer report, never into more rows than the limit, read as
// a file (in pieces, its SAUCE record from its end) just as in one piece,
// with its settled rows handed on as they go or not, and what comes out is
// a picture that the writer turns into a file that reads back the same.
// The sniff for kinds no reader takes and the count of what any format
// would lose take any of it too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/formats.h"
#include "formats/losses.h"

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
    ReadEnd end;
    Picture pic = readansi(std::string_view(reinterpret_cast<const char *>(data), size), &end);
    check(pic.height() <= MAX_PICTURE_ROWS);
    // Read as a file, a piece at a time, it is the same picture.
    Picture file;
    ReadEnd file_end;
    // (Opened as the programs open it, but read whatever kind it says it is.)
    FileStream f;
    check(open_stream(as_file(data, size), f).ok());
    file_end = read_stream(f, *format_named("ans"), file);
    check(file.rows == pic.rows && file.sauce.has_value() == pic.sauce.has_value() && file.ice == pic.ice &&
          file.approximated == pic.approximated && file_end == end);
    // Read as vshow reads a file, handing on the rows that settle as it
    // goes, the rows handed and those kept are the same picture.
    std::vector<PictureRow> handed;
    FileStream g;
    check(open_stream(as_file(data, size), g).ok());
    g.settled = {[](void *ctx, std::span<const PictureRow> rows, bool) {
                     auto &to = *static_cast<std::vector<PictureRow> *>(ctx);
                     to.insert(to.end(), rows.begin(), rows.end());
                 },
                 &handed};
    Picture kept;
    check(read_stream(g, *format_named("ans"), kept) == end);
    handed.insert(handed.end(), kept.rows.begin(), kept.rows.end());
    check(handed == pic.rows && kept.ice == pic.ice && kept.approximated == pic.approximated);
    // The late layout forced (a full row waiting to wrap under every
    // sequence) never leaves the row limit either.
    check(readansi(std::string_view(reinterpret_cast<const char *>(data), size), nullptr, Wrap::Late).height() <=
          MAX_PICTURE_ROWS);
    // A picture written and read again is what the writer wrote: the glyphs
    // that it replaces are already look-alikes after one round.
    AnsiText once = ansitext(pic, nullptr);
    AnsiText twice = ansitext(readansi(once.bytes), nullptr);
    check(twice.bytes == once.bytes && twice.replaced == 0);
    // With its record (which keeps its height and its iCE) it reads back as it was.
    Sauce s;
    Picture back = readansi(ansitext(pic, &s).bytes);
    check(back.height() == pic.height() && back.ice == pic.ice);
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    check(unreadable_kind(bytes, pic.sauce ? &*pic.sauce : nullptr).size() < 32);
    // Only the record is no Cells. (Counted Cell by Cell in eight formats,
    // a picture of the row limit takes seconds under the sanitizers: the
    // count is checked on the shorter ones.)
    if (pic.height() > 200) return 0;
    for (const Format &f : formats())
        for (const Loss &l : losses(f, pic)) check(l.cells > 0 ? l.cells <= pic.height() * SCREEN_W : pic.sauce.has_value());
    return 0;
}
