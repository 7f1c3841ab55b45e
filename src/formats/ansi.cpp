// ansi.cpp - the ANSI writer and the ANSI reader.
#include "formats/ansi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <sys/mman.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "screen/palette.h"

// -------------------------------------------------------------- writing ---

namespace {

constexpr uint8_t RESET_ATTR = 0x07;  // what ESC[0m leaves: light grey on black

void add_param(std::string &params, int n)
{
    if (!params.empty()) params += ';';
    params += std::to_string(n);
}

// Only the codes that ANSI.SYS knew: 1 and 5 cannot be switched off one
// at a time there, so losing either starts over from 0.
void set_attr(std::string &out, uint8_t &from, uint8_t to)
{
    if (from == to) return;
    std::string params;
    if ((from & ~to) & 0x88) {
        params = "0";
        from = RESET_ATTR;
    }
    if ((to & ~from) & 0x08) add_param(params, 1);
    if ((to & ~from) & 0x80) add_param(params, 5);
    if ((to ^ from) & 0x07) add_param(params, 30 + ansi_of_pc[to & 7]);
    if ((to ^ from) & 0x70) add_param(params, 40 + ansi_of_pc[(to >> 4) & 7]);
    out += "\x1b[" + params + "m";
    from = to;
}

}  // namespace

// Glyphs that viewers would take as controls (NUL is skipped, 7 rings, 8
// backs up, 9 tabs, 10 and 13 end lines, 11 and 12 feed lines or clear the
// screen, 26 ends the file, 27 starts a sequence) and what stands for each:
// the nearest glyph of the set.
uint8_t ansi_glyph(uint8_t ch)
{
    switch (ch) {
    case 0: return ' ';
    case 7: return 249;   // bullet: small centred dot
    case 8: return 219;   // inverse bullet: full block
    case 9: return 'o';   // white circle
    case 10: return 219;  // inverse white circle: full block
    case 11: return 229;  // male sign: sigma, a circle with a stroke up to the right
    case 12: return 135;  // female sign: c cedilla, a circle with a mark below
    case 13: return 14;   // eighth note: the double note
    case 26: return 16;   // right arrow: right-pointing triangle
    case 27: return 17;   // left arrow: left-pointing triangle
    default: return ch;
    }
}

std::string sgr_from_reset(uint8_t attr)
{
    std::string out;
    uint8_t from = RESET_ATTR;
    set_attr(out, from, attr);
    return out;
}

AnsiText ansitext(const Picture &pic, const Sauce *sauce)
{
    AnsiText t;
    std::string &out = t.bytes;
    out = "\x1b[0m";
    uint8_t attr = RESET_ATTR;
    // Blank last rows are part of the art where a record goes with it,
    // which says how many rows it has.
    int rows = sauce ? pic.height() : used_height(pic);
    for (int y = 0; y < rows; y++) {
        const PictureRow &row = pic.rows[y];
        int width = used_width(row);
        // A line end right behind a full row would make a reader take the
        // file for one made for a late-wrapping terminal (whose layout has
        // no empty row there); a blank first keeps it DOS's for all. The
        // last row gets one too: renderers draw down to the last row that
        // something was drawn in.
        if (width == 0 && ((y > 0 && used_width(pic.rows[y - 1]) == SCREEN_W) || y == rows - 1)) {
            set_attr(out, attr, RESET_ATTR);
            out += ' ';
        }
        for (int x = 0; x < width; x++) {
            set_attr(out, attr, row[x].attr);
            uint8_t ch = ansi_glyph(row[x].ch);
            t.replaced += ch != row[x].ch && row[x].ch != 0;
            out += static_cast<char>(ch);
        }
        // Viewers wrap right after column 80 by themselves.
        if (width == SCREEN_W) continue;
        // No background may bleed into the row a terminal scrolls in.
        if (attr != RESET_ATTR) out += "\x1b[0m";
        attr = RESET_ATTR;
        out += "\r\n";
    }
    out += "\x1b[0m";
    // Text that happens to leave "SAUCE" 128 bytes before the end would be
    // taken for a record; an end-of-file mark behind it keeps it text.
    if (!sauce && readsauce(out))
        out += '\x1a';
    if (sauce) out += record_behind(*sauce, out.size(), SCREEN_W, pic);
    return t;
}

// -------------------------------------------------------------- reading ---

namespace {

constexpr int MAX_PARAMS = 16;    // parameters of a sequence kept; more are dropped
constexpr int TAB_STOP = 8;

int clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }


// Only the first n of v and sub count: they are set as each parameter
// begins, so that starting a sequence is one store, not a clear of them all.
struct Params {
    int n = 0;                   // how many were given
    int v[MAX_PARAMS] = {};      // each at most 9999
    bool sub[MAX_PARAMS] = {};   // ... behind a colon: a part of the one before (38:5:n)
    int at(int i, int dflt) const { return i < n && v[i] ? v[i] : dflt; }
};

// Sixteen bytes, compared at once.
using Block = uint8_t __attribute__((vector_size(16)));
using Halves = uint64_t __attribute__((vector_size(16)));  // the same as two words, in registers

Block block_at(const char *p)
{
    Block b;
    std::memcpy(&b, p, sizeof b);
    return b;
}

// A few byte values, asked of one byte by a look in a table and of 16
// bytes at once by comparing them all.
template <uint8_t... Values>
struct ByteSet {
    static constexpr std::array<bool, 256> HAS = [] {
        std::array<bool, 256> t{};
        ((t[Values] = true), ...);
        return t;
    }();
    bool operator()(uint8_t c) const { return HAS[c]; }
    // Which of the 16 bytes of b are in the set: their bytes all ones.
    static Halves in(Block b) { return reinterpret_cast<Halves>((... | (b == Values))); }
};

// The bytes that art acts on, which end a run of glyphs.
constexpr ByteSet<8, 9, 10, 13, 26, 27> CONTROLS;
bool is_control(uint8_t c) { return CONTROLS(c); }

// What follows an ESC to start a string that terminals skip whole: OSC
// (a window's title, a hyperlink), DCS, APC, PM and SOS; and what ends one:
// a BEL, or an ESC (the ST "ESC \\", or whatever else it starts) or a
// Ctrl-Z, which are then read as what they are. One that never ends ends
// after STRING_MOST bytes, and what follows is read as it stands.
constexpr ByteSet<']', 'P', '_', '^', 'X'> STRING_STARTS;
constexpr ByteSet<7, 26, 27> STRING_ENDS;
constexpr int STRING_MOST = 4096;

// ------------------------------------------------ colours beyond 16 ---

uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(std::min(v, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// The xterm palette's colour n (16-255): a 6x6x6 cube, then 24 greys.
uint32_t xterm_rgb(int n)
{
    if (n >= 232) return rgb(8 + 10 * (n - 232), 8 + 10 * (n - 232), 8 + 10 * (n - 232));
    constexpr int level[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    return rgb(level[n / 36], level[n / 6 % 6], level[n % 6]);
}

// A colour in CIELAB, where distances are roughly what the eye sees: pure
// green (00FF00) is nearer the VGA's light green than its dark one.
struct Lab {
    double l, a, b;
};

Lab lab(uint32_t c)
{
    auto linear = [](uint32_t v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    double r = linear(c >> 16 & 0xFF), g = linear(c >> 8 & 0xFF), b = linear(c & 0xFF);
    double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                     (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    for (double &t : xyz) t = t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
    return {116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])};
}

// The VGA colour (PC number) nearest to rgb.
int nearest_vga(uint32_t c)
{
    Lab want = lab(c);
    int best = 0;
    double best_d = 0;
    for (int i = 0; i < 16; i++) {
        Lab v = lab(vga_rgb[i]);
        double d = (v.l - want.l) * (v.l - want.l) + (v.a - want.a) * (v.a - want.a) + (v.b - want.b) * (v.b - want.b);
        if (i == 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// ----------------------------------------------------------- the reader ---

// The colours as SGR sets them, in bits: the foreground and background as
// PC colour numbers 0-15, and the four modes.
using namespace sgr;
constexpr uint16_t RESET_COLOURS = sgr::RESET;

// The attribute that colours draw in, and with what, for every value of
// them: looked up at each colour change of art.
struct Pen {
    uint8_t attr;
    bool bright, blinks;  // a bright background; blink
};
constexpr std::array<Pen, 0x1000> PENS = [] {
    std::array<Pen, 0x1000> t{};
    for (int colours = 0; colours < 0x1000; colours++) {
        int f = colours & FG, b = (colours & BG) >> 4;
        if (colours & REVERSE) std::swap(f, b);
        if (colours & CONCEAL) f = b;
        else if (colours & BOLD) f |= 8;
        bool bright = b > 7, blinks = colours & BLINK;
        t[colours] = {static_cast<uint8_t>((f & 15) | (b & 7) << 4 | (blinks || bright ? 0x80 : 0)), bright, blinks};
    }
    return t;
}();

// What each SGR code below 108 does to them, as the bits it keeps and
// those it sets (one step for any code, as art sends colours all the
// time); 38 and 48, which take more parameters, are read apart.
struct SgrCode {
    uint16_t keep = 0xFFFF, set = 0;
};
constexpr std::array<SgrCode, 108> SGR_CODES = [] {
    std::array<SgrCode, 108> t{};
    auto modes = [&](std::initializer_list<int> codes, uint16_t bit, bool on) {
        for (int c : codes) t[c] = {static_cast<uint16_t>(~bit), on ? bit : uint16_t{0}};
    };
    t[0] = {0, RESET_COLOURS};
    modes({1}, BOLD, true), modes({2, 21, 22}, BOLD, false);
    modes({5, 6}, BLINK, true), modes({25}, BLINK, false);
    modes({7}, REVERSE, true), modes({27}, REVERSE, false);
    modes({8}, CONCEAL, true), modes({28}, CONCEAL, false);
    for (int i = 0; i < 8; i++) {
        t[30 + i] = {static_cast<uint16_t>(~FG), static_cast<uint16_t>(ansi_of_pc[i])};
        t[90 + i] = {static_cast<uint16_t>(~FG), static_cast<uint16_t>(8 + ansi_of_pc[i])};
        t[40 + i] = {static_cast<uint16_t>(~BG), static_cast<uint16_t>(ansi_of_pc[i] << 4)};
        t[100 + i] = {static_cast<uint16_t>(~BG), static_cast<uint16_t>((8 + ansi_of_pc[i]) << 4)};
    }
    t[39] = {static_cast<uint16_t>(~FG), 7};
    t[49] = {static_cast<uint16_t>(~BG), 0};
    return t;
}();


}  // namespace

uint16_t sgr_code(uint16_t colours, int code)
{
    if (code < 0 || code >= static_cast<int>(SGR_CODES.size())) return colours;
    return static_cast<uint16_t>((colours & SGR_CODES[code].keep) | SGR_CODES[code].set);
}

uint8_t sgr_attr(uint16_t colours) { return PENS[colours & 0x0FFF].attr; }

namespace {

// ----------------------------------------------------- runs of glyphs ---

// The bytes of a compare of 16 (each all ones or none) as 16 bits, the
// first byte lowest: one instruction where the machine has one for it.
unsigned byte_bits(Halves m)
{
#ifdef __SSE2__
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(m)));
#else
    constexpr uint64_t TOPS = 0x8080808080808080ull, GATHER = 0x0002040810204081ull;
    auto bits = [](uint64_t w) { return static_cast<unsigned>(((w & TOPS) * GATHER) >> 56); };
    return bits(m[0]) | bits(m[1]) << 8;
#endif
}

// Which of 16 bytes is the first one marked, 16 for none; without a
// branch, as it could not be guessed.
size_t first_marked(Halves m) { return static_cast<size_t>(__builtin_ctz(byte_bits(m) | 1u << 16)); }

using Wide = uint16_t __attribute__((vector_size(2 * sizeof(Block))));  // 16 Cells

// For each n, the first n of 16 Cells all ones: a run's Cells among them.
constexpr auto FIRST_CELLS = [] {
    std::array<std::array<uint16_t, sizeof(Block)>, sizeof(Block) + 1> t{};
    for (size_t n = 0; n <= sizeof(Block); n++)
        for (size_t k = 0; k < n; k++) t[n][k] = 0xFFFF;
    return t;
}();

// The glyphs among the 16 bytes at s up to the first control byte, written
// as Cells of attr over the 16 at to, where those past them are written
// back as they were: how long a run is then costs no guess. Returns how
// many (16 when the run goes on).
size_t put_block(const char *s, Cell *to, uint8_t attr)
{
    if constexpr (std::endian::native != std::endian::little) return 0;
    Block b = block_at(s);
    size_t n = first_marked(CONTROLS.in(b));
    Wide cells = __builtin_convertvector(b, Wide) | static_cast<uint16_t>(attr << 8), old;
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0, "a Cell is its glyph, then its attribute");
    std::memcpy(&old, to, sizeof old);
    Wide run;
    std::memcpy(&run, FIRST_CELLS[n].data(), sizeof run);
    cells = (cells & run) | (old & ~run);
    std::memcpy(to, &cells, sizeof cells);
    return n;
}

// ------------------------------------------------ colour changes known ---

// Art sends the same few colour changes and cursor moves thousands of
// times, and they are most of its bytes: a plain one (digits and
// semicolons, "ESC[0;1;34;45m", "ESC[12C") is looked up by its bytes, and
// what it does kept: for colours, the bits of them it keeps and those it
// sets; for a move, how far. Only one not met before is read byte by byte.
struct KnownSequence {
    std::array<uint64_t, 2> key{};  // its parameter bytes, zero behind them
    uint8_t len = 0;                // its length; 0: none kept
    char final = 0;                 // 'm' or 'C'
    uint16_t keep = 0, set = 0;     // m: what it does to the colours
    int16_t forward = 0;            // C: how far it moves (at most 9999)
};
constexpr size_t MOST_PLAIN = 16;  // parameter bytes of a sequence looked up

// For each length, the bits of a key's two words that its bytes fill.
constexpr auto KEY_BYTES = [] {
    std::array<std::array<uint64_t, 2>, MOST_PLAIN + 1> t{};
    for (size_t len = 0; len <= MOST_PLAIN; len++)
        for (size_t b = 0; b < len; b++) t[len][b / 8] |= 0xFFull << (8 * (b % 8));
    return t;
}();

// The length of a plain colour change or move forward that starts with
// ESC [ at s[i], its parameter bytes as a key and its final byte; 0 for
// anything else, and near the piece's end (where it is read byte by byte).
size_t plain_sequence(std::string_view s, size_t i, std::array<uint64_t, 2> &key, char &final)
{
    if constexpr (std::endian::native != std::endian::little) return 0;
    if (s.size() - i < MOST_PLAIN + 3) return 0;
    Block b = block_at(s.data() + i + 2);
    Halves plain = reinterpret_cast<Halves>((b >= '0') & (b <= ';') & (b != ':'));
    size_t len = first_marked(~plain);  // the parameter bytes: up to the first that is not plain
    final = s[i + 2 + len];
    if (final != 'm' && final != 'C') return 0;
    std::memcpy(key.data(), s.data() + i + 2, sizeof key);
    key[0] &= KEY_BYTES[len][0], key[1] &= KEY_BYTES[len][1];
    return len + 3;
}

// Where in a reader's known sequences one is kept: a hash of its bytes.
size_t known_slot(const std::array<uint64_t, 2> &key, size_t len, char final)
{
    uint64_t h = key[0] * 0x9E3779B97F4A7C15ull ^ key[1] * 0xC2B2AE3D27D4EB4Full ^ (len << 8 | static_cast<uint8_t>(final));
    return static_cast<size_t>(h >> 55);
}

// The reader takes a file in pieces, so that a sequence may be cut by a
// piece's end: where it stands is kept between them.
enum class In : uint8_t { Text, Escape, Csi, String };

// What ends a row that reached column 80, while the layout is guessed: a
// line end (the file was made for a terminal that wraps late), or anything
// else that is no colour (it was made for one that wraps at once, DOS).
enum class Vote : uint8_t { None, Late, Dos };

struct Reader {
    Picture pic;
    int base = 0;                // rows above pic's first, handed to a RowSink
    int last_row = MAX_PICTURE_ROWS;  // the last row drawn; what goes below it is cut
    int x = 1, y = 1;            // the cursor, column 1-80 (81: a full row waits to wrap, late) and row from 1
    int saved_x = 1, saved_y = 1;
    uint16_t colours = RESET_COLOURS;  // as SGR sets them (FG, BG and the modes' bits)
    uint8_t pen = 0x07;          // ... as an attribute (set_pen); a bright background is bit 7 of a Cell
    bool pen_bright = false;     // ... with a bright background
    bool pen_blinks = false;     // ... blinking
    bool late = false;           // a full row wraps with the next glyph, not at once
    bool guessing = false;       // the layout is not known yet: the reading stops at each Vote
    bool late_seen = false;      // ... and a full row was followed by a line end
    Vote vote = Vote::None;      // why the reading stopped
    bool bright_bg = false, blinked = false;  // drawn with a bright background; with blink
    bool approximated = false;   // a colour beyond the 16 was taken as the nearest
    In in = In::Text;
    Params p;                    // of the CSI sequence being read
    int index = -1;              // ... of its parameter being read; MAX_PARAMS for those beyond
    bool in_number = false, ignored = false;
    uint8_t separator = 0;       // ... the last separator (';' or ':') met
    int string_left = 0;         // bytes the string being skipped may still take
    bool done = false;           // Ctrl-Z met, or the row limit
    ReadEnd end = ReadEnd::Whole;
    std::array<KnownSequence, 512> known;  // plain sequences met (known_slot)

    // The picture's rows, those handed to a sink included.
    int height() const { return base + pic.height(); }
    // The Cell at column x of row r (from 1), rows added up to it. Rows are
    // handed only when no code can come back to them (settles_after); a row
    // above them is taken as the first kept, so that no input can reach
    // outside the picture.
    Cell &cell(int x, int r) { return pic.at(x, std::max(r - base, 1)); }

    // The attribute drawn in, which the colours give; what it is drawn
    // with is noted as it is drawn.
    uint8_t attr()
    {
        bright_bg |= pen_bright;
        blinked |= pen_blinks;
        return pen;
    }
    // The colours as an attribute, worked out as they change: glyphs are
    // drawn far more often.
    void set_pen()
    {
        Pen p = PENS[colours];
        pen = p.attr, pen_bright = p.bright, pen_blinks = p.blinks;
    }

    // Room for the rows that a file of this many bytes likely has: art is
    // mostly full rows of 80 glyphs or more bytes each, and rows reserved
    // up front spare the copies of a growing picture. The room's pages are
    // mapped in one call: a fault a page as the rows were added was a tenth
    // of vshow's time on large art.
    void reserve(uint64_t bytes)
    {
        pic.rows.reserve(std::min<uint64_t>(bytes / SCREEN_W, MAX_PICTURE_ROWS));
#ifdef MADV_POPULATE_WRITE
        constexpr uintptr_t PAGE = 4095;
        uintptr_t from = (reinterpret_cast<uintptr_t>(pic.rows.data()) + PAGE) & ~PAGE;
        uintptr_t to = reinterpret_cast<uintptr_t>(pic.rows.data() + pic.rows.capacity()) & ~PAGE;
        if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);  // a hint: failure costs nothing
#endif
    }

    // Something to draw below the last row: reading ends here.
    size_t cut()
    {
        end = ReadEnd::Cut;
        done = true;
        return 0;
    }

    // At a full row in the late layout: what follows tells the layout.
    // True when the reading stops here for the caller to weigh it (a line
    // end only the first time).
    bool decides(Vote v)
    {
        if (!guessing || x <= SCREEN_W || (v == Vote::Late && late_seen)) return false;
        late_seen |= v == Vote::Late;
        vote = v;
        return true;
    }
    void wrap()
    {
        x = 1;
        down(1);
    }
    // From here on the DOS layout: a full row waiting wraps now.
    void become_dos()
    {
        late = guessing = false;
        if (x > SCREEN_W) wrap();
    }

    // The glyphs that s starts with, from the cursor on up to a control
    // byte or the row's end, in one pass; returns how many (s starts with
    // a glyph).
    size_t put(std::string_view s)
    {
        if (x > SCREEN_W) wrap();
        if (y > last_row) return cut();
        Cell c{0, attr()};
        Cell *to = &cell(x, y);
        size_t n = 0, room = std::min(s.size(), static_cast<size_t>(SCREEN_W - x + 1));
        for (size_t k = sizeof(Block); k == sizeof(Block) && room - n >= sizeof(Block); n += k)
            k = put_block(s.data() + n, to + n, c.attr);
        for (; n < room && !is_control(static_cast<uint8_t>(s[n])); n++) c.ch = static_cast<uint8_t>(s[n]), to[n] = c;
        x += static_cast<int>(n);
        if (x > SCREEN_W && !late) wrap();
        return n;
    }
    // Below the last row the cursor waits in the row after it.
    void down(int n) { y = std::min(y + n, last_row + 1); }

    // Blanks columns x1-x2 of row r in the current colours; a row not yet
    // in the picture is only added for a colour that shows.
    void erase(int r, int x1, int x2)
    {
        Cell blank{' ', attr()};
        if (r > height() && blank == BLANK_CELL) return;
        if (r > last_row) {
            cut();
            return;
        }
        for (int c = x1; c <= x2; c++) cell(c, r) = blank;
    }
    void erase_display(int mode)
    {
        if (mode == 2) {
            pic.rows.clear();
            x = 1, y = base + 1;  // below the rows handed on, which stay shown
            return;
        }
        erase(y, mode ? 1 : x, mode ? x : SCREEN_W);
        int from = mode ? 1 : y + 1, to = mode ? y - 1 : height();
        for (int r = from; r <= to; r++) erase(r, 1, SCREEN_W);
    }
    void erase_line(int mode)
    {
        erase(y, mode == 0 ? x : 1, mode == 1 ? x : SCREEN_W);
    }

    int vga(uint32_t c)
    {
        int n = nearest_vga(c);
        approximated |= vga_rgb[n] != c;
        return n;
    }
    int extended(const Params &p, int &i);
    void sgr(const Params &p);
    void sequence(uint8_t final, const Params &p);
    void control(uint8_t c);
    void escape(uint8_t c);
    size_t sequence_at(std::string_view s, size_t i);
    size_t string(std::string_view s, size_t i);
    void learn(KnownSequence &k);
    size_t csi(std::string_view s, size_t i);
    size_t feed(std::string_view s);
};

// The colour (PC number) that a 38 or 48 at p.v[i] asks for by number
// (38;5;n) or by RGB (38;2;r;g;b), or in their colon forms (38:5:n,
// 38:2::r:g:b, 38:2:r:g:b); -1 for none. i is left on its last parameter.
int Reader::extended(const Params &p, int &i)
{
    int first = i + 1, last = first;
    while (last < p.n && p.sub[last]) last++;
    if (last == first && first < p.n) last = std::min(p.n, first + (p.v[first] == 5 ? 2 : p.v[first] == 2 ? 4 : 1));
    i = last - 1;
    const int *a = p.v + first;
    int n = last - first;
    if (n == 2 && a[0] == 5 && a[1] < 16) return a[1] < 8 ? ansi_of_pc[a[1]] : 8 + ansi_of_pc[a[1] - 8];
    if (n == 2 && a[0] == 5 && a[1] < 256) return vga(xterm_rgb(a[1]));
    if (n >= 4 && a[0] == 2) return vga(rgb(a[n - 3], a[n - 2], a[n - 1]));
    return -1;
}

void Reader::sgr(const Params &p)
{
    uint16_t now = p.n ? colours : RESET_COLOURS;  // no parameter is a 0
    for (int i = 0; i < p.n; i++) {
        int c = p.v[i];
        if (c == 38 || c == 48) {
            int colour = extended(p, i);
            uint16_t part = c == 38 ? FG : BG;
            if (colour >= 0) now = static_cast<uint16_t>((now & ~part) | (c == 38 ? colour : colour << 4));
        } else if (c < static_cast<int>(SGR_CODES.size())) {
            now = static_cast<uint16_t>((now & SGR_CODES[c].keep) | SGR_CODES[c].set);
        }
        while (i + 1 < p.n && p.sub[i + 1]) i++;  // the parts of codes not read here (4:3, a curly underline)
    }
    colours = now;
    set_pen();
}

void Reader::sequence(uint8_t final, const Params &p)
{
    if (final != 'm') x = std::min(x, SCREEN_W);  // a full row waiting to wrap has its cursor in column 80
    switch (final) {
    case 'A': y = std::max(1, y - p.at(0, 1)); break;
    case 'B': down(p.at(0, 1)); break;
    case 'C': x = std::min(SCREEN_W, x + p.at(0, 1)); break;
    case 'D': x = std::max(1, x - p.at(0, 1)); break;
    case 'H':
    case 'f':
        y = clamp(p.at(0, 1), 1, last_row + 1);
        x = clamp(p.at(1, 1), 1, SCREEN_W);
        break;
    case 's': saved_x = x, saved_y = y; break;
    case 'u': x = saved_x, y = saved_y; break;
    case 'J': erase_display(p.n ? p.v[0] : 0); break;
    case 'K': erase_line(p.n ? p.v[0] : 0); break;
    case 'm': sgr(p); break;
    default: break;  // everything else has no effect on a picture
    }
}

void Reader::control(uint8_t c)
{
    switch (c) {
    case 8: x = std::max(1, std::min(x, SCREEN_W) - 1); break;
    case 9: x = std::min(SCREEN_W, (x - 1) / TAB_STOP * TAB_STOP + TAB_STOP + 1); break;
    case 10: x = 1, down(1); break;
    case 13: x = 1; break;
    case 26: done = true; break;
    case 27: in = In::Escape; break;
    }
}

// The byte after an ESC that starts something: 7, 8 or [.
void Reader::escape(uint8_t c)
{
    in = In::Text;
    if (c == '7') {
        saved_x = x, saved_y = y;
    } else if (c == '8') {
        x = saved_x, y = saved_y;
    } else {
        in = In::Csi;
        p.n = 0;
        index = -1;
        in_number = ignored = false;
        separator = 0;
    }
}

// The bytes of a CSI sequence from s[i] on, as far as s goes; returns
// where the reading goes on. The sequence is ignored when it is private,
// has intermediate bytes, or is cut off by the end or by a byte that has
// no place in it; that byte is then read again as what it is. A final
// byte that weighs the layout is left for after the weighing. One loop
// over locals: after the glyphs, sequences are most of what art is made of.
size_t Reader::csi(std::string_view s, size_t i)
{
    int at = index;
    bool number = in_number;
    int value = at >= 0 && at < MAX_PARAMS ? p.v[at] : 0;  // of the parameter at
    auto keep = [&](size_t next) {
        index = at, in_number = number;
        return next;
    };
    for (; i < s.size(); i++) {
        uint8_t b = static_cast<uint8_t>(s[i]);
        bool digit = b >= '0' && b <= '9', separates = b == ';' || b == ':';
        if ((digit || separates) && !number) {
            at = std::min(at + 1, MAX_PARAMS);  // a separator without digits before it stands for a 0
            p.n = std::min(at + 1, MAX_PARAMS);
            value = 0;
            if (at < MAX_PARAMS) p.v[at] = 0, p.sub[at] = separator == ':';
        }
        number = digit;
        if (digit) {
            value = std::min(value * 10 + (b - '0'), 9999);
            if (at < MAX_PARAMS) p.v[at] = value;
            continue;
        }
        if (separates) separator = b;
        if (b >= 0x20 && b <= 0x3F) {
            ignored |= !separates;  // private markers and intermediates
            continue;
        }
        bool final = b >= 0x40 && b <= 0x7E;
        if (final && !ignored && b != 'm' && decides(Vote::Dos)) return keep(i);
        in = In::Text;
        if (!final) return keep(i);
        if (!ignored) sequence(b, p);
        return keep(i + 1);
    }
    return keep(i);
}

// The bytes of a string sequence from s[i] on, up to what ends it (a BEL
// is taken with it) or its most; returns where the reading goes on.
size_t Reader::string(std::string_view s, size_t i)
{
    size_t end = std::min(s.size(), i + static_cast<size_t>(string_left)), at = i;
    while (at < end && !STRING_ENDS(static_cast<uint8_t>(s[at]))) at++;
    string_left -= static_cast<int>(at - i);
    if (at < end) {
        in = In::Text;
        return s[at] == 7 ? at + 1 : at;
    }
    if (string_left == 0) in = In::Text;
    return at;
}

// A CSI sequence that starts at s[i]: a plain one met before at once,
// anything else byte by byte (a plain one then learnt); returns where the
// reading goes on.
size_t Reader::sequence_at(std::string_view s, size_t i)
{
    std::array<uint64_t, 2> key{};
    char final = 0;
    size_t len = plain_sequence(s, i, key, final);
    KnownSequence &k = known[known_slot(key, len, final)];
    // (A move after a full row weighs the layout while it is guessed.) The
    // tests are taken together, with no branch between them that could
    // not be guessed: moves and colour changes come in any order.
    bool weighs = (final == 'C') & guessing & (x > SCREEN_W);
    uint64_t other = (k.key[0] ^ key[0]) | (k.key[1] ^ key[1]);
    bool met = (len != 0) & (k.len == len) & (k.final == final) & (other == 0);
    if (met & !weighs) {
        if (final == 'm') {
            colours = static_cast<uint16_t>((colours & k.keep) | k.set);
            set_pen();
        } else {
            x = std::min(SCREEN_W, std::min(x, SCREEN_W) + k.forward);
        }
        return i + len;
    }
    escape('[');
    size_t next = csi(s, i + 2);
    if (len && next == i + len) {
        k = {key, static_cast<uint8_t>(len), final};
        learn(k);
    }
    return next;
}

// What the plain sequence just read (p) does, when it can be kept: a
// colour change as one keep and one set, but for the codes that take more
// parameters (38, 48); a move as how far.
void Reader::learn(KnownSequence &k)
{
    if (k.final == 'C') {
        k.forward = static_cast<int16_t>(p.at(0, 1));
        return;
    }
    uint16_t keep = 0xFFFF, set = 0;
    for (int i = 0; i < std::max(p.n, 1); i++) {
        int c = p.n ? p.v[i] : 0;
        if (c == 38 || c == 48) {
            k.len = 0;
            return;
        }
        if (c < static_cast<int>(SGR_CODES.size()))
            keep &= SGR_CODES[c].keep, set = static_cast<uint16_t>((set & SGR_CODES[c].keep) | SGR_CODES[c].set);
    }
    k.keep = keep, k.set = set;
}

// Reads the next piece of a file; returns how many of its bytes were
// taken: all, unless the reading is done or stopped at a Vote.
size_t Reader::feed(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && !done && vote == Vote::None) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (in == In::Csi) {
            i = csi(s, i);
        } else if (in == In::Escape) {
            // A lone ESC is dropped; what follows it is read as it stands.
            // A string is skipped, and the ST that ends one taken.
            in = In::Text;
            if (c == '7' || c == '8' || c == '[') escape(c), i++;
            else if (STRING_STARTS(c)) in = In::String, string_left = STRING_MOST, i++;
            else if (c == '\\') i++;
        } else if (in == In::String) {
            i = string(s, i);
        } else if (!is_control(c)) {
            // Most of a file is runs of glyphs (up to the row's end in one
            // step), each followed by a sequence: taken in turn here, so
            // that which comes next is less of a guess.
            while (!decides(Vote::Dos)) {
                i += put(s.substr(i));
                if (done || s.size() - i < 2 || s[i] != 27 || s[i + 1] != '[') break;
                i = sequence_at(s, i);
                if (done || in != In::Text || i == s.size() || is_control(static_cast<uint8_t>(s[i]))) break;
            }
        } else if (c == 27 && i + 1 < s.size() && s[i + 1] == '[') {
            i = sequence_at(s, i);
        } else if (c == 26 || c == 27 || !decides(c == 10 || c == 13 ? Vote::Late : Vote::Dos)) {
            control(c);
            i++;
        }
    }
    return i;
}

// An endless reading's last row: enough for any file, and far enough from
// the largest int that a move of the most a code says cannot pass it.
constexpr int ENDLESS_LAST_ROW = INT_MAX - 100'000;
// ... and the rows it keeps above the cursor to go back to.
constexpr int ROWS_KEPT = MAX_PICTURE_ROWS;

// A reading while the layout is guessed: the late layout goes first; at
// the first full row followed by a line end a copy goes on in the DOS
// layout beside it, fed the same bytes, until anything else follows a
// full row, which settles it for DOS.
struct Reading {
    Reader main;
    std::optional<Reader> dos;
    int parted = 0;     // the row where dos went its own way
    bool held = false;  // a row waits for the iCE flag: none is handed from here on

    Reading(Wrap wrap, bool has_sauce, bool endless)
    {
        if (endless) main.last_row = ENDLESS_LAST_ROW;
        // Art with a record was made for DOS, as the reference renderer lays it out.
        if (has_sauce && wrap == Wrap::Guess) wrap = Wrap::Dos;
        main.late = wrap != Wrap::Dos;
        main.guessing = wrap == Wrap::Guess;
    }

    size_t feed(std::string_view s)
    {
        size_t at = 0;
        while (at < s.size() && !main.done) {
            size_t n = main.feed(s.substr(at));
            if (dos) dos->feed(s.substr(at, n));
            at += n;
            Vote v = std::exchange(main.vote, Vote::None);
            if (v == Vote::Late) {
                parted = main.y;
                dos = main;
                dos->become_dos();
            } else if (v == Vote::Dos && dos) {
                main = std::move(*dos);
                dos.reset();
            } else if (v == Vote::Dos) {
                main.become_dos();
            }
        }
        return at;
    }

    // Hands the kept rows above the cursor to sink and drops them (both
    // layouts alike, above where they part while it is guessed); a row
    // whose show depends on the iCE flag, while the flag is not known,
    // holds back every row from it on.
    void settle(const RowSink &sink, bool ice_known)
    {
        int upto = std::min(main.y - 1, dos ? parted - 1 : main.last_row) - main.base;
        int k = held ? 0 : std::clamp(upto, 0, main.pic.height());
        // (Only what was drawn in such colours can have them.)
        for (int i = 0; i < k && !ice_known && (main.bright_bg || main.blinked); i++)
            for (Cell c : main.pic.rows[i])
                if (c.attr & 0x80) k = i, held = true;
        hand(sink, k, ice_known);
    }

    // An endless reading (ENDLESS_LAST_ROW) keeps ROWS_KEPT rows above the
    // cursor to go back to, as a terminal keeps its screen: once it holds
    // twice as many, the older ones are handed to sink whatever follows,
    // a code that goes back past them drawing on the first row kept, and a
    // layout still guessed so far below where it parted is the late one,
    // as at the end of a file without a record. ice: the record's flag.
    void settle_endless(const RowSink &sink, bool ice)
    {
        if (main.y - 1 - main.base <= 2 * ROWS_KEPT) return;
        if (dos && main.y - parted > ROWS_KEPT) {
            dos.reset();
            main.guessing = false;
        }
        int k = std::min(main.y - 1, dos ? parted - 1 : INT_MAX) - main.base - ROWS_KEPT;
        hand(sink, std::clamp(k, 0, main.pic.height()), ice || (main.bright_bg && !main.blinked));
    }

    // Hands the first k kept rows to sink and drops them from both layouts.
    void hand(const RowSink &sink, int k, bool ice)
    {
        if (k == 0) return;
        sink.take(sink.ctx, std::span(main.pic.rows.data(), static_cast<size_t>(k)), ice);
        for (Reader *r : {&main, dos ? &*dos : nullptr}) {
            if (!r) continue;
            r->pic.rows.erase(r->pic.rows.begin(), r->pic.rows.begin() + k);
            r->base += k;
        }
    }

    // The reader whose picture counts: a record found behind a stream says DOS.
    Reader &result(bool has_sauce) { return dos && has_sauce ? *dos : main; }
};

// The last bytes of the codes that go back: up, to a place, back to a
// saved place (CSI u, ESC 8), erasing above the cursor (J, but for J and
// 0J). Art has few of these bytes, so the bytes are searched for them, 16
// at a time, and each is looked back from, rather than every sequence read.
constexpr ByteSet<'A', 'H', 'f', 'u', 'J', '8'> ENDS_GOING_BACK;

bool is_param(char c) { return c >= 0x20 && c <= 0x3F; }

// Whether the byte at i ends a code that goes back; from is as for
// settles_after.
bool goes_back(std::string_view bytes, size_t i, size_t from)
{
    if (!ENDS_GOING_BACK(static_cast<uint8_t>(bytes[i]))) return false;
    if (bytes[i] == '8') return i > 0 && bytes[i - 1] == '\x1b';
    size_t k = i;
    bool nonzero = false;
    while (k > 0 && is_param(bytes[k - 1])) {
        k--;
        nonzero |= bytes[k] >= '1' && bytes[k] <= '9';
    }
    // A sequence that may have begun before the bytes counts; at the file's
    // start nothing came before.
    bool csi = k < 2 ? from > 0 : bytes[k - 1] == '[' && bytes[k - 2] == '\x1b';
    return csi && (bytes[i] != 'J' || nonzero);
}

}  // namespace

GoesBack settles_after(std::string_view bytes, size_t from)
{
    GoesBack g;
    size_t end = bytes.find('\x1a', from);
    g.ends = end != std::string_view::npos;
    if (!g.ends) end = bytes.size();
    size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + sizeof(Block) <= end; at += sizeof(Block))
            for (unsigned w = byte_bits(ENDS_GOING_BACK.in(block_at(bytes.data() + at))); w; w &= w - 1)
                if (size_t i = at + static_cast<size_t>(std::countr_zero(w)); goes_back(bytes, i, from)) g.last = i + 1;
    }
    for (; at < end; at++)
        if (goes_back(bytes, at, from)) g.last = at + 1;
    return g;
}

namespace {

// A stream cannot be read from its end: its SAUCE record is what follows
// the Ctrl-Z, if the stream ends within the largest record. A record that
// no Ctrl-Z announces is only found in a regular file.
std::optional<Sauce> sauce_behind(PieceSource pieces, std::string_view rest)
{
    std::string tail(rest);
    std::string_view more;
    bool ended = false;
    while (tail.size() <= SAUCE_MOST && !(ended = !pieces.next(pieces.ctx, more))) tail += more;
    if (!ended || tail.size() > SAUCE_MOST) return std::nullopt;
    return readsauce(tail);
}

// What the reading says about its picture besides the Cells: bright
// backgrounds asked for by colour make it iCE when nothing blinks (they
// could show only as blink otherwise, which is said as an approximation);
// the record's rows keep blank rows at the bottom.
Picture finish(Reader &r, std::optional<Sauce> sauce)
{
    Picture pic = std::move(r.pic);
    pic.ice = (sauce && sauce->ice) || (r.bright_bg && !r.blinked);
    pic.approximated = r.approximated || (r.bright_bg && !pic.ice);
    int rows = sauce && sauce->data_type == CHARACTER_DATA ? std::min(sauce->rows, MAX_PICTURE_ROWS) - r.base : 0;
    if (rows > pic.height()) pic.rows.resize(static_cast<size_t>(rows), Picture::blankrow());
    pic.sauce = std::move(sauce);
    return pic;
}

}  // namespace

Picture readansi(const AnsiSource &src, ReadEnd *end)
{
    Reading r(src.wrap, src.sauce.has_value(), src.endless);
    std::optional<Sauce> sauce = src.sauce;
    bool settles = src.settled.take && src.settles_from < src.data;
    // Rows settled are dropped as they go: room for those up to where they
    // begin, and a piece's more (a file is read 64 KB at a time). A picture
    // grown a row at a time would touch twice the pages, and a page first
    // touched costs more than its rows.
    if (src.data != UINT64_MAX) r.main.reserve(settles ? std::min(src.data, src.settles_from + (1 << 16)) : src.data);
    uint64_t left = src.data;
    std::string_view piece;
    while (!r.main.done && left > 0 && src.pieces.next(src.pieces.ctx, piece)) {
        piece = piece.substr(0, std::min<uint64_t>(piece.size(), left));
        left -= piece.size();
        size_t used = r.feed(piece);
        if (src.stream && r.main.done && r.main.end == ReadEnd::Whole) sauce = sauce_behind(src.pieces, piece.substr(used));
        if (settles && src.data - left >= src.settles_from) r.settle(src.settled, src.sauce && src.sauce->ice);
        if (src.endless && src.settled.take) r.settle_endless(src.settled, src.sauce && src.sauce->ice);
    }
    Reader &chosen = r.result(sauce.has_value());
    if (end) *end = chosen.end;
    return finish(chosen, std::move(sauce));
}

Picture readansi(std::string_view bytes, ReadEnd *end, Wrap wrap)
{
    std::string_view art = sauce_data(bytes);
    return readansi(AnsiSource{whole_source(art), art.size(), false, readsauce(bytes), wrap, {}, UINT64_MAX}, end);
}

// ------------------------------------------------------------- sniffing ---

bool has_ansi_codes(std::string_view head)
{
    constexpr std::string_view ART_FINALS = "mHfABCDJKsu";
    head = head.substr(0, SNIFF_BYTES);
    for (size_t i = head.find("\x1b["); i != std::string_view::npos; i = head.find("\x1b[", i + 1)) {
        size_t k = i + 2;
        while (k < head.size() && ((head[k] >= '0' && head[k] <= '9') || head[k] == ';')) k++;
        if (k < head.size() && ART_FINALS.find(head[k]) != std::string_view::npos) return true;
    }
    return false;
}
