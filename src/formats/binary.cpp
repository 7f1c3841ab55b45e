// binary.cpp - XBin and BIN files read and written.
//
// Both are Cells as (glyph, attribute) byte pairs, row after row, of a
// width of their own: the Cells right of column 80 go to the picture's
// beyond store. Readers keep at most MAX_READ_CELLS Cells and the row
// limit, whatever a header claims.
#include "formats/binary.h"

#include <algorithm>
#include <cstring>

namespace {

// ---------------------------------------------------------------- input ---

// An open file's bytes before its record, a piece at a time.
struct Bytes {
    FileStream &f;
    uint64_t left;  // bytes still to come
    std::string_view piece{};

    // Up to n bytes into out: how many there were.
    size_t take(uint8_t *out, size_t n)
    {
        size_t got = 0;
        while (got < n && left > 0) {
            if (piece.empty() && !next_piece(&f, piece)) break;
            size_t k = static_cast<size_t>(std::min<uint64_t>({n - got, piece.size(), left}));
            std::memcpy(out + got, piece.data(), k);
            piece.remove_prefix(k);
            got += k;
            left -= k;
        }
        return got;
    }
    bool get(uint8_t &b) { return take(&b, 1) == 1; }
};

ReadEnd refuse(FileStream &f, std::string why)
{
    f.refused = std::move(why);
    return ReadEnd::Whole;
}

std::string count_text(uint64_t n) { return std::to_string(n) + (n == 1 ? " Cell" : " Cells"); }

// Makes out a blank picture of w x rows Cells, or says why it is too large
// to be read.
std::string blank_of(Picture &out, int w, int rows)
{
    if (static_cast<uint64_t>(w) * rows > MAX_READ_CELLS)
        return "a picture of " + std::to_string(w) + " x " + std::to_string(rows) + " Cells is more than the " +
               std::to_string(MAX_READ_CELLS / 1'000'000) + " million Cells that are read at most";
    out.width = w;
    out.rows.reserve(static_cast<size_t>(rows));
    out.beyond.reserve(static_cast<size_t>(rows) * beyond_width(out));
    grow_picture(out, rows);
    return "";
}

// Cell n of the picture counted row after row.
Cell &nth(Picture &p, uint64_t n) { return cell_at(p, static_cast<int>(n % p.width), static_cast<int>(n / p.width)); }
Cell nth(const Picture &p, uint64_t n)
{
    return cell_at(p, static_cast<int>(n % p.width), static_cast<int>(n / p.width));
}

uint64_t cells_of(const Picture &p) { return static_cast<uint64_t>(p.width) * p.height(); }

// ----------------------------------------------------------------- XBin ---

constexpr std::string_view XBIN_ID{"XBIN\x1a", 5};
constexpr size_t XBIN_HEADER = 11;
enum XbinFlag : uint8_t { XB_PALETTE = 1, XB_FONT = 2, XB_COMPRESSED = 4, XB_NONBLINK = 8, XB_512 = 16 };
constexpr int XB_MAX_FONT_HEIGHT = 32;
constexpr int RUN_MOST = 64;  // Cells one run byte counts
// What a run repeats: bit 0 the glyph, bit 1 the attribute (top bits of its byte).
enum RunKind : uint8_t { RUN_NONE = 0, RUN_GLYPH = 1, RUN_ATTR = 2, RUN_BOTH = 3 };

// A palette entry's 6-bit levels as 8-bit ones, as the VGA's DAC shows them
// (63 is full).
uint32_t rgb_of(const uint8_t *six)
{
    auto level = [](uint8_t v) { return static_cast<uint32_t>((v & 63) << 2 | (v & 63) >> 4); };
    return level(six[0]) << 16 | level(six[1]) << 8 | level(six[2]);
}

// The palette and font that the flags announce, into the picture; false
// when the file ends inside them.
bool xbin_look(Bytes &in, uint8_t flags, int font_height, Picture &out)
{
    if (flags & XB_PALETTE) {
        uint8_t six[48];
        if (in.take(six, sizeof six) < sizeof six) return false;
        for (int i = 0; i < 16; i++) out.palette.push_back(rgb_of(six + 3 * i));
    }
    if (flags & XB_FONT) {
        out.font.resize(static_cast<size_t>(font_height) * (flags & XB_512 ? 512 : 256));
        out.font_height = font_height;
        if (in.take(out.font.data(), out.font.size()) < out.font.size()) return false;
    }
    return true;
}

// The compressed Cells into the picture, runs crossing row ends as they
// may: how many Cells were read; past when a run went on beyond the last.
uint64_t xbin_runs(Bytes &in, Picture &pic, bool &past)
{
    const uint64_t total = cells_of(pic);
    uint64_t n = 0;
    uint8_t run;
    while (n < total && in.get(run)) {
        int kind = run >> 6, count = (run & 63) + 1;
        uint8_t ch = 0, attr = 0;
        if ((kind & RUN_GLYPH) && !in.get(ch)) break;
        if ((kind & RUN_ATTR) && !in.get(attr)) break;
        for (int i = 0; i < count; i++) {
            if (!(kind & RUN_GLYPH) && !in.get(ch)) return n;
            if (!(kind & RUN_ATTR) && !in.get(attr)) return n;
            if (n == total) {
                past = true;
                return n;
            }
            nth(pic, n++) = Cell{ch, attr};
        }
    }
    return n;
}

// The plain Cells into the picture: how many were read.
uint64_t xbin_plain(Bytes &in, Picture &pic)
{
    const uint64_t total = cells_of(pic);
    uint64_t n = 0;
    uint8_t pair[2];
    while (n < total && in.take(pair, 2) == 2) nth(pic, n++) = Cell{pair[0], pair[1]};
    return n;
}

// The Cells of a run starting at i that agree with the first in what kind
// says, up to a run's most.
int run_length(const Picture &pic, uint64_t i, RunKind kind)
{
    const uint64_t total = cells_of(pic);
    Cell first = nth(pic, i);
    int n = 1;
    for (; n < RUN_MOST && i + n < total; n++) {
        Cell c = nth(pic, i + n);
        if (((kind & RUN_GLYPH) && c.ch != first.ch) || ((kind & RUN_ATTR) && c.attr != first.attr)) break;
    }
    return n;
}

// Bytes a run saves against plain pairs: both repeated costs 3 bytes,
// one repeated 2 + n, against 2n.
int saving(RunKind kind, int n) { return kind == RUN_BOTH ? 2 * n - 3 : n - 2; }

// The repeating run that saves most from i, with its length; none when no
// run saves enough to be worth breaking a run of plain pairs (2 bytes).
RunKind best_run(const Picture &pic, uint64_t i, int &length)
{
    RunKind best = RUN_NONE;
    int most = 1;
    for (RunKind kind : {RUN_BOTH, RUN_GLYPH, RUN_ATTR}) {
        int n = run_length(pic, i, kind);
        if (saving(kind, n) > most) {
            best = kind;
            most = saving(kind, n);
            length = n;
        }
    }
    return best;
}

// The picture's Cells compressed: per stretch a repeating run where it
// saves bytes, else plain pairs.
void xbin_compress(const Picture &pic, std::string &out)
{
    const uint64_t total = cells_of(pic);
    uint64_t i = 0;
    while (i < total) {
        int n = 0;
        RunKind kind = best_run(pic, i, n);
        if (kind == RUN_NONE) {
            // Plain pairs up to where a run pays.
            int unused = 0;
            for (n = 1; n < RUN_MOST && i + n < total && best_run(pic, i + n, unused) == RUN_NONE;) n++;
        }
        out += static_cast<char>(kind << 6 | (n - 1));
        Cell first = nth(pic, i);
        if (kind & RUN_GLYPH) out += static_cast<char>(first.ch);
        if (kind & RUN_ATTR) out += static_cast<char>(first.attr);
        for (int k = 0; k < n; k++) {
            Cell c = nth(pic, i + k);
            if (!(kind & RUN_GLYPH)) out += static_cast<char>(c.ch);
            if (!(kind & RUN_ATTR)) out += static_cast<char>(c.attr);
        }
        i += n;
    }
}

void put16(std::string &out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

// ------------------------------------------------------------------ BIN ---

// The columns of a BIN file: as told, else as its record says (the file
// type is half the width; TInfo1 where that is 0), else the reference
// renderer's.
int bin_width(const FileStream &f)
{
    if (f.width > 0) return f.width;
    if (f.sauce && f.sauce->data_type == BINARY_TEXT) {
        if (f.sauce->file_type) return f.sauce->file_type * 2;
        if (f.sauce->width > 0) return f.sauce->width;
    }
    return BIN_WIDTH;
}

// The file's bytes up to most of them; more when it went on.
std::string read_up_to(FileStream &f, uint64_t most, bool &more)
{
    Bytes in{f, std::min(f.data, most + 1)};
    std::string raw;
    uint8_t chunk[1 << 16];
    while (raw.size() <= most)
        if (size_t n = in.take(chunk, sizeof chunk); n > 0) raw.append(reinterpret_cast<char *>(chunk), n);
        else break;
    more = raw.size() > most;
    if (more) raw.resize(most);
    return raw;
}

}  // namespace

bool says_xbin(std::string_view head, const Sauce *) { return head.starts_with(XBIN_ID); }

ReadEnd read_xbin(FileStream &f, Picture &out)
{
    Bytes in{f, f.data};
    uint8_t h[XBIN_HEADER];
    if (in.take(h, sizeof h) < sizeof h || std::string_view(reinterpret_cast<char *>(h), 5) != XBIN_ID)
        return refuse(f, "not an XBin file (no XBIN header)");
    int width = h[5] | h[6] << 8, height = h[7] | h[8] << 8, font_height = h[9];
    uint8_t flags = h[10];
    if (width == 0) return refuse(f, "an XBin of no columns");
    if ((flags & XB_FONT) && (font_height < 1 || font_height > XB_MAX_FONT_HEIGHT))
        return refuse(f, "an XBin font " + std::to_string(font_height) + " pixels high (1 to " +
                             std::to_string(XB_MAX_FONT_HEIGHT) + ")");
    out = Picture{};
    out.sauce = f.sauce;
    out.ice = flags & XB_NONBLINK;
    if (!xbin_look(in, flags, font_height, out))
        return refuse(f, std::string("the XBin ends inside its ") + (flags & XB_FONT ? "palette or font" : "palette"));
    int rows = std::min(height, MAX_PICTURE_ROWS);
    if (std::string why = blank_of(out, width, rows); !why.empty()) return refuse(f, why);
    bool past = false;
    uint64_t read = flags & XB_COMPRESSED ? xbin_runs(in, out, past) : xbin_plain(in, out);
    if (height > rows) return ReadEnd::Cut;
    if (read < cells_of(out))
        f.note = "the XBin ends after " + count_text(read) + " of " + std::to_string(cells_of(out)) +
                 ": the rest is blank";
    else if (past)
        f.note = "a run of the XBin went on past its last Cell: the rest of it was left out";
    return ReadEnd::Whole;
}

std::string write_xbin(const Picture &pic, const Sauce *sauce, int &)
{
    bool font = !pic.font.empty(), palette = pic.palette.size() == 16;
    int font_height = font ? pic.font_height : 16;
    uint8_t flags = XB_COMPRESSED | (pic.ice ? XB_NONBLINK : 0) | (palette ? XB_PALETTE : 0) | (font ? XB_FONT : 0) |
                    (font && pic.font.size() == 512u * font_height ? XB_512 : 0);
    std::string out(XBIN_ID);
    put16(out, pic.width);
    put16(out, pic.height());
    out += static_cast<char>(font_height);
    out += static_cast<char>(flags);
    if (palette)
        for (uint32_t rgb : pic.palette)
            for (int shift : {16, 8, 0}) out += static_cast<char>((rgb >> shift & 0xFF) >> 2);
    if (font) out.append(reinterpret_cast<const char *>(pic.font.data()), pic.font.size());
    xbin_compress(pic, out);
    if (sauce) out += record_behind(*sauce, out.size(), pic.width, pic, XBIN_DATA, 0);
    return out;
}

bool says_bin(std::string_view, const Sauce *sauce) { return sauce && sauce->data_type == BINARY_TEXT; }

ReadEnd read_bin(FileStream &f, Picture &out)
{
    // A pipe's record comes with its bytes: it is looked for at their end.
    // Where the width is known before, no more is read than its rows take.
    bool more = false;
    uint64_t most = f.stream && !f.width ? MAX_READ_CELLS * 2 + SAUCE_MOST
                                         : std::min<uint64_t>(MAX_READ_CELLS, uint64_t(bin_width(f)) * MAX_PICTURE_ROWS) * 2;
    std::string raw = read_up_to(f, most, more);
    if (f.stream && !more && (f.sauce = readsauce(raw))) raw.resize(sauce_data(raw).size());
    int width = bin_width(f);
    // A lone last byte is half a Cell: the end-of-file mark before a record,
    // or a cut file's; or where the reading stopped, which says the rest was
    // left out.
    if (raw.size() % 2) {
        if (raw.back() != '\x1a' && !more) f.note = "the BIN's last byte is half a Cell: left out";
        raw.pop_back();
    }
    uint64_t cells = raw.size() / 2;
    uint64_t rows = (cells + width - 1) / width;
    if (more && rows < MAX_PICTURE_ROWS)
        return refuse(f, "a BIN of more than " + std::to_string(MAX_READ_CELLS / 1'000'000) +
                             " million Cells, more than are read at most");
    ReadEnd end = rows > MAX_PICTURE_ROWS || more ? ReadEnd::Cut : ReadEnd::Whole;
    rows = std::min<uint64_t>(rows, MAX_PICTURE_ROWS);
    out = Picture{};
    out.sauce = f.sauce;
    out.ice = f.sauce && f.sauce->ice;
    if (std::string why = blank_of(out, width, static_cast<int>(rows)); !why.empty()) return refuse(f, why);
    cells = std::min(cells, cells_of(out));
    for (uint64_t n = 0; n < cells; n++)
        nth(out, n) = Cell{static_cast<uint8_t>(raw[2 * n]), static_cast<uint8_t>(raw[2 * n + 1])};
    if (end == ReadEnd::Whole && cells % width)
        f.note += (f.note.empty() ? "" : "; ") + std::string("the BIN's last row holds ") + count_text(cells % width) + " of " + std::to_string(width) +
                 ": the rest is blank (is it " + std::to_string(width) + " columns wide?)";
    return end;
}

std::string bin_refusal(const Picture &pic)
{
    if (pic.width % 2 == 0 && pic.width <= BIN_MAX_WIDTH) return "";
    return "a BIN file's record says even widths up to " + std::to_string(BIN_MAX_WIDTH) +
           " columns only, not " + std::to_string(pic.width);
}

std::string write_bin(const Picture &pic, const Sauce *sauce, int &)
{
    std::string out;
    out.reserve(cells_of(pic) * 2 + 1 + SAUCE_BYTES);
    for (uint64_t n = 0; n < cells_of(pic); n++) {
        Cell c = nth(pic, n);
        out += static_cast<char>(c.ch);
        out += static_cast<char>(c.attr);
    }
    // The record says the width, which the bytes cannot.
    return out + record_behind(sauce ? *sauce : pic.sauce.value_or(Sauce{}), out.size(), pic.width, pic, BINARY_TEXT);
}
