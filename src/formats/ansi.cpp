// ansi.cpp - the ANSI writer and the ANSI reader.
#include "formats/ansi.h"

#include <algorithm>
#include <cstdint>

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
// backs up, 9 tabs, 10 and 13 end lines, 26 ends the file, 27 starts a
// sequence) and what stands for each: the nearest glyph of the set.
uint8_t ansi_glyph(uint8_t ch)
{
    switch (ch) {
    case 0: return ' ';
    case 7: return 249;   // bullet: small centred dot
    case 8: return 219;   // inverse bullet: full block
    case 9: return 'o';   // white circle
    case 10: return 219;  // inverse white circle: full block
    case 13: return 14;   // eighth note: the double note
    case 26: return 16;   // right arrow: right-pointing triangle
    case 27: return 17;   // left arrow: left-pointing triangle
    default: return ch;
    }
}

AnsiText ansitext(const Picture &pic, const Sauce *sauce)
{
    AnsiText t;
    std::string &out = t.bytes;
    out = "\x1b[0m";
    uint8_t attr = RESET_ATTR;
    int rows = used_height(pic);
    for (int y = 0; y < rows; y++) {
        const PictureRow &row = pic.rows[y];
        int width = used_width(row);
        for (int x = 0; x < width; x++) {
            set_attr(out, attr, row[x].attr);
            uint8_t ch = ansi_glyph(row[x].ch);
            t.replaced += ch != row[x].ch;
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
    if (sauce) {
        Sauce s = *sauce;
        s.width = SCREEN_W;
        s.rows = rows;
        s.ice = pic.ice;
        size_t size = out.size();
        out += '\x1a';
        out += saucerecord(s, size);
    }
    return t;
}

// -------------------------------------------------------------- reading ---

namespace {

constexpr int MAX_PARAMS = 16;    // parameters of a sequence kept; more are dropped
constexpr int TAB_STOP = 8;

int clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

bool is_control(uint8_t c) { return c == 8 || c == 9 || c == 10 || c == 13 || c == 26 || c == 27; }

struct Params {
    int n = 0;               // how many were given
    int v[MAX_PARAMS] = {};  // each at most 9999
    int at(int i, int dflt) const { return i < n && v[i] ? v[i] : dflt; }
};

// The reader takes a file in pieces, so that a sequence may be cut by a
// piece's end: where it stands is kept between them.
enum class In : uint8_t { Text, Escape, Csi };

struct Reader {
    Picture pic;
    int x = 1, y = 1;            // the cursor, column 1-80 and row from 1
    int saved_x = 1, saved_y = 1;
    uint8_t fg = 7, bg = 0;      // PC colour numbers 0-7
    bool bold = false, blink = false, reverse = false, conceal = false;
    In in = In::Text;
    Params p;                    // of the CSI sequence being read
    int index = -1;              // ... of its parameter being read; MAX_PARAMS for those beyond
    bool in_number = false, ignored = false;
    bool done = false;           // Ctrl-Z met, or the row limit
    ReadEnd end = ReadEnd::Whole;

    uint8_t attr() const
    {
        int f = reverse ? bg : fg, b = reverse ? fg : bg;
        if (conceal) f = b;
        else if (bold) f |= 8;
        return static_cast<uint8_t>(f | b << 4 | (blink ? 0x80 : 0));
    }

    // Room for the rows that a file of this many bytes likely has: art is
    // mostly full rows of 80 glyphs or more bytes each, and rows reserved
    // up front spare the copies of a growing picture.
    void reserve(uint64_t bytes) { pic.rows.reserve(std::min<uint64_t>(bytes / SCREEN_W, MAX_PICTURE_ROWS)); }

    // Something to draw below the last row: reading ends here.
    size_t cut()
    {
        end = ReadEnd::Cut;
        done = true;
        return 0;
    }

    // The glyphs that s starts with, from the cursor on up to a control
    // byte or the row's end, in one pass; returns how many (s starts with
    // a glyph).
    size_t put(std::string_view s)
    {
        if (y > MAX_PICTURE_ROWS) return cut();
        Cell c{0, attr()};
        Cell *cell = &pic.at(x, y);
        size_t n = 0, room = std::min(s.size(), static_cast<size_t>(SCREEN_W - x + 1));
        do c.ch = static_cast<uint8_t>(s[n]), cell[n] = c;
        while (++n < room && !is_control(static_cast<uint8_t>(s[n])));
        x += static_cast<int>(n);
        if (x > SCREEN_W) {
            x = 1;
            down(1);
        }
        return n;
    }
    // Below the last row the cursor waits in the row after it.
    void down(int n) { y = std::min(y + n, MAX_PICTURE_ROWS + 1); }

    // Blanks columns x1-x2 of row r in the current colours; a row not yet
    // in the picture is only added for a colour that shows.
    void erase(int r, int x1, int x2)
    {
        Cell blank{' ', attr()};
        if (r > pic.height() && blank == BLANK_CELL) return;
        if (r > MAX_PICTURE_ROWS) {
            cut();
            return;
        }
        for (int c = x1; c <= x2; c++) pic.at(c, r) = blank;
    }
    void erase_display(int mode)
    {
        if (mode == 2) {
            pic.rows.clear();
            x = y = 1;
            return;
        }
        erase(y, mode ? 1 : x, mode ? x : SCREEN_W);
        int from = mode ? 1 : y + 1, to = mode ? y - 1 : pic.height();
        for (int r = from; r <= to; r++) erase(r, 1, SCREEN_W);
    }
    void erase_line(int mode)
    {
        erase(y, mode == 0 ? x : 1, mode == 1 ? x : SCREEN_W);
    }

    void reset_colours()
    {
        fg = 7, bg = 0;
        bold = blink = reverse = conceal = false;
    }
    void sgr(const Params &p);
    void sequence(uint8_t final, const Params &p);
    void control(uint8_t c);
    void escape(uint8_t c);
    bool csi(uint8_t b);
    size_t feed(std::string_view s);
};

void Reader::sgr(const Params &p)
{
    if (p.n == 0) return sgr(Params{1, {0}});
    for (int i = 0; i < p.n; i++) {
        int c = p.v[i];
        if (c == 0) reset_colours();
        else if (c == 1) bold = true;
        else if (c == 2 || c == 21 || c == 22) bold = false;
        else if (c == 5 || c == 6) blink = true;
        else if (c == 7) reverse = true;
        else if (c == 8) conceal = true;
        else if (c == 25) blink = false;
        else if (c == 27) reverse = false;
        else if (c == 28) conceal = false;
        else if (c >= 30 && c <= 37) fg = static_cast<uint8_t>(ansi_of_pc[c - 30]);
        else if (c == 39) fg = 7;
        else if (c >= 40 && c <= 47) bg = static_cast<uint8_t>(ansi_of_pc[c - 40]);
        else if (c == 49) bg = 0;
        else if (c >= 90 && c <= 97) fg = static_cast<uint8_t>(ansi_of_pc[c - 90]), bold = true;
        else if (c >= 100 && c <= 107) bg = static_cast<uint8_t>(ansi_of_pc[c - 100]), blink = true;
        // Colours by number (38;5;n) or by RGB (38;2;r;g;b) are beyond 16
        // colours: their parameters go unread.
        else if ((c == 38 || c == 48) && i + 1 < p.n) i += p.v[i + 1] == 5 ? 2 : p.v[i + 1] == 2 ? 4 : 1;
    }
}

void Reader::sequence(uint8_t final, const Params &p)
{
    switch (final) {
    case 'A': y = std::max(1, y - p.at(0, 1)); break;
    case 'B': down(p.at(0, 1)); break;
    case 'C': x = std::min(SCREEN_W, x + p.at(0, 1)); break;
    case 'D': x = std::max(1, x - p.at(0, 1)); break;
    case 'H':
    case 'f':
        y = clamp(p.at(0, 1), 1, MAX_PICTURE_ROWS + 1);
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
    case 8: x = std::max(1, x - 1); break;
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
        p = Params{};
        index = -1;
        in_number = ignored = false;
    }
}

// A byte of a CSI sequence. The sequence is ignored when it is private,
// has intermediate bytes, or is cut off by the end or by a byte that has
// no place in it; that byte is then read again as what it is (false).
bool Reader::csi(uint8_t b)
{
    bool digit = b >= '0' && b <= '9';
    if ((digit || b == ';' || b == ':') && !in_number) {
        index = std::min(index + 1, MAX_PARAMS);  // a separator without digits before it stands for a 0
        p.n = std::min(index + 1, MAX_PARAMS);
    }
    in_number = digit;
    if (digit) {
        if (index < MAX_PARAMS) p.v[index] = std::min(p.v[index] * 10 + (b - '0'), 9999);
        return true;
    }
    if (b >= 0x20 && b <= 0x3F) {
        ignored |= b != ';' && b != ':';  // private markers and intermediates
        return true;
    }
    in = In::Text;
    if (b < 0x40 || b > 0x7E) return false;
    if (!ignored) sequence(b, p);
    return true;
}

// Reads the next piece of a file; returns how many of its bytes were
// taken: all, unless the reading is done.
size_t Reader::feed(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && !done) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (in == In::Csi) {
            i += csi(c);
        } else if (in == In::Escape) {
            // A lone ESC is dropped; what follows it is read as it stands.
            in = In::Text;
            if (c == '7' || c == '8' || c == '[') escape(c), i++;
        } else if (!is_control(c)) {
            // Most of a file is runs of glyphs: up to the row's end in one step.
            i += put(s.substr(i));
        } else {
            control(c);
            i++;
        }
    }
    return i;
}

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

}  // namespace

Picture readansi(const AnsiSource &src, ReadEnd *end)
{
    Reader r;
    std::optional<Sauce> sauce = src.sauce;
    if (src.data != UINT64_MAX) r.reserve(src.data);
    uint64_t left = src.data;
    std::string_view piece;
    while (!r.done && left > 0 && src.pieces.next(src.pieces.ctx, piece)) {
        piece = piece.substr(0, std::min<uint64_t>(piece.size(), left));
        left -= piece.size();
        size_t used = r.feed(piece);
        if (src.stream && r.done && r.end == ReadEnd::Whole) sauce = sauce_behind(src.pieces, piece.substr(used));
    }
    r.pic.ice = sauce && sauce->ice;
    r.pic.sauce = std::move(sauce);
    if (end) *end = r.end;
    return std::move(r.pic);
}

Picture readansi(std::string_view bytes, ReadEnd *end)
{
    std::string_view art = sauce_data(bytes);
    return readansi(AnsiSource{whole_source(art), art.size(), false, readsauce(bytes)}, end);
}
