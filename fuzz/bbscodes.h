// bbscodes.h - what the fuzz targets of the PCBoard, pipe and Ctrl-A
// readers check, each for its kind: any bytes are read without a crash, a
// hang or a sanitizer report, never into more rows than the limit, read as
// a file (in pieces, through the table of formats) just as whole, and the
// picture written out comes back Cell for Cell as a PC shows it: but the
// look-alikes and the blanks on black at the ends of rows and below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ansi.h"
#include "formats/bbstext.h"
#include "formats/formats.h"
#include "memfile.h"

inline void check(bool ok)
{
    if (!ok) std::abort();
}

inline int fuzz_bbs_codes(BbsCodes kind, std::string_view format, const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    BbsRead whole = read_bbs(kind, sauce_data(bytes));
    check(whole.pic.height() <= MAX_PICTURE_ROWS);
    Picture file;
    ReadEnd end;
    check(read_picture(as_file(data, size), file, format_named(format), nullptr, &end).ok());
    check(file.rows == whole.pic.rows && end == whole.end);
    Picture want = whole.pic;
    want.rows.resize(used_height(want));
    for (PictureRow &row : want.rows)
        for (int x = 0, width = used_width(row); x < SCREEN_W; x++)
            row[x] = x < width ? Cell{ansi_glyph(row[x].ch), row[x].attr} : BLANK_CELL;
    BbsText out = write_bbs(kind, whole.pic);
    BbsRead back = read_bbs(kind, out.bytes);
    check(back.pic.rows == want.rows && back.end == ReadEnd::Whole);
    return 0;
}
