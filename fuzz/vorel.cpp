// vorel.cpp - fuzzes the drawing decoder: any bytes, decoded as the
// converter reads them (the rows written), as the editor loads them (a
// canvas of 24 rows, line ends at the end held back) and as vshow streams
// them from a column taken from the input, and in pieces of a size taken
// from it. Nothing may crash or hang, the cursor stays in the rows and
// columns, the ways agree on every Cell the file wrote, pieces decode as
// the whole, and no way keeps more rows than the limit. The picture
// decoded, written again as Vorel and as plain text, decodes to itself but
// for exactly the Cells that losses() counts, none of them glyphs that come
// back otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/formats.h"
#include "formats/losses.h"
#include "formats/vorel.h"

namespace {

constexpr int CANVAS_ROWS = SCREEN_H - 1;
int stream_x;

void require(bool ok)
{
    if (!ok) std::abort();
}

// The stream's steps keep the column in the row.
void hear(Echo e, const uint8_t *, size_t n, uint8_t)
{
    if (e == Echo::Glyph) stream_x += static_cast<int>(n);
    else if (e == Echo::Backspace) stream_x--;
    else if (e == Echo::Return || e == Echo::Wrap) stream_x = 1;
    require(stream_x >= 1 && stream_x <= SCREEN_W + 1);
}

struct Pieces {
    std::string_view left;
    size_t size;
};

bool next(void *ctx, std::string_view &piece)
{
    auto &p = *static_cast<Pieces *>(ctx);
    piece = p.left.substr(0, p.size);
    p.left.remove_prefix(piece.size());
    return !piece.empty();
}

bool blank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// The Cells of a and b (80 columns, a's rows) that a screen shows otherwise:
// blanks by their background alone (the decoder sets no bit 7).
int differing(const Picture &a, const Picture &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < SCREEN_W; x++) {
            Cell p = a.rows[y][x], q = y < b.height() ? b.rows[y][x] : BLANK_CELL;
            n += blank(p.ch) && blank(q.ch) ? (p.attr & 0x70) != (q.attr & 0x70) : p != q;
        }
    return n;
}

void check_rewritten(const Picture &pic)
{
    for (const char *name : {"vor", "txt"}) {
        const Format &f = *format_named(name);
        int unused = 0;
        Picture back = vorel_decode(f.write(pic, nullptr, unused)).pic;
        require(back.height() <= pic.height());
        int lost = 0;
        for (const Loss &l : losses(f, pic)) {
            require(l.what.find("read back") == std::string_view::npos);
            lost += l.cells;
        }
        require(differing(pic, back) == lost);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VorelDecoded pic = vorel_decode(bytes);
    require(pic.x >= 1 && pic.x <= SCREEN_W && pic.pic.height() <= pic.y && pic.pic.height() <= MAX_PICTURE_ROWS);

    VorelDecoded canvas = vorel_decode(bytes, {.last = LastLineEnd::Held, .rows = VorelRows::Canvas, .canvas_rows = CANVAS_ROWS});
    require(canvas.x >= 1 && canvas.x <= SCREEN_W);
    require(canvas.pic.height() == std::max(CANVAS_ROWS, std::min(canvas.y, MAX_PICTURE_ROWS)));
    // Held line ends only ever leave rows out at the end: what the file
    // wrote stands in the same Cells either way.
    for (int y = 0; y < pic.pic.height() && y < canvas.y; y++)
        for (int x = 0; x < SCREEN_W; x++)
            if (pic.pic.rows[y][x] != BLANK_CELL) require(pic.pic.rows[y][x] == canvas.pic.rows[y][x]);

    stream_x = size ? 1 + data[0] % SCREEN_W : 1;
    VorelDecoded streamed = vorel_decode(bytes, {.start_x = stream_x, .rows = VorelRows::None, .echo = hear});
    require(streamed.pic.height() == 0 && streamed.x == stream_x);

    Pieces p{bytes, size > 1 ? 1 + data[1] % 7u : 1};
    VorelDecoded cut = vorel_decode(PieceSource{next, &p});
    require(cut.pic.rows == pic.pic.rows && cut.x == pic.x && cut.y == pic.y);
    // (Rows by the thousand cost a round a second under the sanitizers:
    // the rewriting is checked on the shorter pictures.)
    if (pic.pic.height() <= 100) check_rewritten(pic.pic);
    return 0;
}
