// check.cpp - fuzzes the checks of art for the board (vconv --check and
// --fix): any bytes, with or without SAUCE records of any kind, are looked
// through as ANSI art and as another format without a crash, a hang or a
// sanitizer report; the mended copy has nothing left that --fix mends,
// and mending it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/boardcheck.h"

static void check(bool ok)
{
    if (!ok) std::abort();
}

// The bytes read as vconv reads a file of them, as the format.
static BoardCheck checked(std::string_view bytes, const Format &format)
{
    FileStream f;
    hold_bytes(f, "art.ans", bytes);
    Picture pic;
    read_stream(f, format, pic);
    return check_board(bytes, pic, format);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checked(bytes, *format_named("pcb"));
    const Format &ans = *format_named("ans");
    BoardCheck c = checked(bytes, ans);
    for (const Found &f : c.found) check(f.count >= 1 && !f.places.empty() && !f.what.empty() && !f.mend.empty());
    std::string fixed = fixed_bytes(bytes, c);
    BoardCheck again = checked(fixed, ans);
    for (const Found &f : again.found) check(!f.mended);
    check(fixed_bytes(fixed, again) == fixed);
    return 0;
}
