// xb.cpp - fuzzes the XBin reader: any bytes, hostile headers among them,
// are read or refused with a reason, without a crash, a hang or a sanitizer
// report, never into more rows or Cells than the limits; a picture read (of
// up to a million Cells) is written and reads back the same, font, palette
// and every column.
#include <cstddef>
#include <cstdint>

#include "formats/binary.h"
#include "memfile.h"

static void check(bool ok)
{
    if (!ok) std::abort();
}

static bool same(const Picture &a, const Picture &b)
{
    return a.rows == b.rows && a.beyond == b.beyond && a.width == b.width && a.ice == b.ice && a.font == b.font &&
           a.font_height == b.font_height && a.palette == b.palette;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Picture pic;
    Status s = read_picture(as_file(data, size), pic, format_named("xb"));
    if (!s.ok()) return 0;
    check(pic.height() <= MAX_PICTURE_ROWS && static_cast<uint64_t>(pic.width) * pic.height() <= MAX_READ_CELLS);
    check(pic.beyond.size() == beyond_width(pic) * pic.height());
    // A header's millions of blank Cells take seconds a round under the
    // sanitizers: the round trip is checked on the smaller pictures.
    if (static_cast<uint64_t>(pic.width) * pic.height() > 1'000'000) return 0;
    int replaced = 0;
    std::string bytes = write_xbin(pic, nullptr, replaced);
    Picture back;
    check(read_picture(as_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), back,
                       format_named("xb")).ok());
    check(same(back, pic));
    return 0;
}
