// bin.cpp - fuzzes the BIN reader: any bytes, with or without a SAUCE
// record of any width, are read or refused with a reason, without a crash,
// a hang or a sanitizer report, within the limits; a picture read is
// written (with the record that says its width) and reads back the same.
#include <cstddef>
#include <cstdint>

#include "formats/binary.h"
#include "memfile.h"

static void check(bool ok)
{
    if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Picture pic;
    Status s = read_picture(as_file(data, size), pic, format_named("bin"));
    if (!s.ok()) return 0;
    check(pic.height() <= MAX_PICTURE_ROWS && static_cast<uint64_t>(pic.width) * pic.height() <= MAX_READ_CELLS);
    check(pic.beyond.size() == beyond_width(pic) * pic.height());
    if (!bin_refusal(pic).empty()) return 0;
    int replaced = 0;
    std::string bytes = write_bin(pic, nullptr, replaced);
    Picture back;
    check(read_picture(as_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), back,
                       format_named("bin")).ok());
    check(back.rows == pic.rows && back.beyond == pic.beyond && back.width == pic.width && back.ice == pic.ice);
    return 0;
}
