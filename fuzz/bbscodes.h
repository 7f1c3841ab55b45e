// bbscodes.h - what the fuzz targets of the PCBoard, pipe and Ctrl-A
// readers check, each for its kind: any bytes are read without a crash, a
// hang or a sanitizer report, never into more rows than the limit; read as
// a file named as that format (in pieces, through the table of formats) they
// are refused only when a header or a SAUCE record says they are another
// kind, and otherwise give what they give whole, with the blank rows that
// a record adds below; and the picture written out, with or without its
// rows at the bottom, comes back Cell for Cell as a PC shows it: but the
// look-alikes and the blanks on black at the ends of rows and below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "formats/ansi.h"
#include "formats/bbstext.h"
#include "formats/formats.h"
#include "memfile.h"

inline void check(bool ok)
{
    if (!ok) std::abort();
}

// Whether the n rows from a and from b are the same, compared as memory (a
// compare a Cell costs a fuzz round seconds on the tallest pictures).
inline bool same_rows(const PictureRow *a, const PictureRow *b, size_t n)
{
    return n == 0 || std::memcmp(a, b, n * sizeof(PictureRow)) == 0;
}

// The picture written and read back, compared with what a PC shows of it.
inline void check_round_trip(BbsCodes kind, const Picture &pic, bool all_rows)
{
    Picture want = pic;
    if (!all_rows) want.rows.resize(used_height(want));
    for (PictureRow &row : want.rows)
        for (int x = 0, width = used_width(row); x < SCREEN_W; x++)
            row[x] = x < width ? Cell{ansi_glyph(row[x].ch), row[x].attr} : BLANK_CELL;
    BbsText out = write_bbs(kind, pic, all_rows);
    BbsRead back = read_bbs(kind, out.bytes);
    check(back.pic.rows == want.rows && back.end == ReadEnd::Whole);
}

inline int fuzz_bbs_codes(BbsCodes kind, std::string_view format, const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    BbsRead whole = read_bbs(kind, sauce_data(bytes));
    check(whole.pic.height() <= MAX_PICTURE_ROWS);
    Picture file;
    ReadEnd end;
    Status s = read_picture(as_file(data, size), file, format_named(format), nullptr, &end);
    std::optional<Sauce> sauce = readsauce(bytes);
    check(s.ok() == unreadable_kind(bytes, sauce ? &*sauce : nullptr, false).empty());
    if (s.ok()) {
        check(end == whole.end && file.height() >= whole.pic.height() && file.height() <= MAX_PICTURE_ROWS);
        check(same_rows(whole.pic.rows.data(), file.rows.data(), whole.pic.rows.size()));
        for (size_t y = whole.pic.rows.size(); y < file.rows.size(); y++)
            check(same_rows(&file.rows[y], &Picture::BLANK_ROW, 1));
    }
    // Rows by the thousand cost a second a round under the sanitizers: the
    // writing is checked on the shorter pictures.
    if (whole.pic.height() > 200) return 0;
    check_round_trip(kind, whole.pic, false);
    check_round_trip(kind, whole.pic, true);
    return 0;
}
