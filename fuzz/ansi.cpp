// ansi.cpp - fuzzes the ANSI reader: any bytes are read
// without a crash, a hang or a sanitizer report, and what comes out is a
// picture that the writer turns into a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Picture pic = readansi(std::string_view(reinterpret_cast<const char *>(data), size));
    // A picture written and read again is what the writer wrote: the glyphs
    // that it replaces are already look-alikes after one round.
    AnsiText once = ansitext(pic, nullptr);
    AnsiText twice = ansitext(readansi(once.bytes), nullptr);
    if (twice.bytes != once.bytes || twice.replaced != 0) std::abort();
    return 0;
}
