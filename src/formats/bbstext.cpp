// bbstext.cpp - PCBoard, pipe and Ctrl-A colour codes in and out.
#include "formats/bbstext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "formats/ansi.h"
#include "screen/palette.h"

namespace {

// ----------------------------------------------------------------- reading ---

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

int hex_value(uint8_t c)
{
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Where the text goes: the cursor, the colours and the picture so far.
struct Pen {
    BbsRead out;
    int x = 1, y = 1;
    uint8_t attr = 0x07;
    bool done = false;  // Ctrl-Z met, or something to draw below the row limit

    void put(uint8_t ch)
    {
        if (y > MAX_PICTURE_ROWS) {
            out.end = ReadEnd::Cut;
            done = true;
            return;
        }
        out.pic.at(x, y) = Cell{ch, attr};
        if (++x > SCREEN_W) x = 1, down();
    }
    // Below the last row the cursor waits in the row after it.
    void down() { y = std::min(y + 1, MAX_PICTURE_ROWS + 1); }
    void clear()
    {
        out.pic.rows.clear();
        x = y = 1;
    }
    // The bytes that move the cursor rather than show a glyph, as the PC's
    // teletype output treats them; false for a glyph.
    bool control(uint8_t c)
    {
        switch (c) {
        case 10: x = 1, down(); return true;
        case 13: x = 1; return true;
        case 8: x = std::max(1, x - 1); return true;
        case 9: x = std::min(SCREEN_W, (x - 1) / 8 * 8 + 9); return true;
        case 26: done = true; return true;  // the end of the text
        case 0:
        case 7:
        case 27: return true;  // nothing to show
        default: return false;
        }
    }
};

// A code at s[i] (its first byte), applied to the pen; the bytes it takes,
// or 0 when it is no code and s[i] is text.
size_t pcboard_code(Pen &p, std::string_view s, size_t i)
{
    std::string_view rest = s.substr(i);
    if (rest.size() >= 4 && rest[1] == 'X' && hex_value(rest[2]) >= 0 && hex_value(rest[3]) >= 0) {
        p.attr = static_cast<uint8_t>(hex_value(rest[2]) << 4 | hex_value(rest[3]));
        return 4;
    }
    if (rest.starts_with("@CLS@")) {
        p.clear();
        return 5;
    }
    if (rest.starts_with("@POS:")) {
        size_t j = 5;
        int col = 0;
        while (j < rest.size() && is_digit(rest[j]) && j < 8) col = col * 10 + (rest[j++] - '0');
        if (j == 5 || j >= rest.size() || rest[j] != '@') return 0;
        p.x = std::clamp(col, 1, SCREEN_W);
        return j + 1;
    }
    return 0;
}

size_t pipe_code(Pen &p, std::string_view s, size_t i)
{
    if (i + 2 >= s.size() || !is_digit(s[i + 1]) || !is_digit(s[i + 2])) return 0;
    int n = (s[i + 1] - '0') * 10 + (s[i + 2] - '0');
    if (n > 31) return 0;
    if (n < 16) p.attr = static_cast<uint8_t>((p.attr & 0xF0) | n);
    else if (n < 24) p.attr = static_cast<uint8_t>((p.attr & 0x0F) | (n - 16) << 4);
    else p.attr = static_cast<uint8_t>((p.attr & 0x0F) | (n - 24 + 8) << 4), p.out.pic.ice = true;
    return 3;
}

constexpr std::string_view CTRLA_COLOURS = "KRGYBMCW";  // ANSI order

size_t ctrla_code(Pen &p, std::string_view s, size_t i)
{
    if (i + 1 >= s.size()) return 1;  // cut off: dropped
    uint8_t c = static_cast<uint8_t>(s[i + 1]);
    uint8_t up = c >= 'a' && c <= 'z' ? c - 32 : c;
    size_t colour = CTRLA_COLOURS.find(static_cast<char>(up));
    if (colour != std::string_view::npos) p.attr = static_cast<uint8_t>((p.attr & 0xF8) | ansi_of_pc[colour]);
    else if (c >= '0' && c <= '7') p.attr = static_cast<uint8_t>((p.attr & 0x8F) | ansi_of_pc[c - '0'] << 4);
    else if (up == 'H') p.attr |= 0x08;
    else if (up == 'I') p.attr |= 0x80;
    else if (up == 'E') p.attr |= 0x80, p.out.pic.ice = true;
    else if (up == 'N') p.attr = 0x07;
    else if (up == 'L') p.clear();
    else if (up == 'A') p.put(1);
    return 2;  // any other code is skipped whole
}

constexpr uint8_t code_start(BbsCodes kind)
{
    return kind == BbsCodes::PCBoard ? '@' : kind == BbsCodes::Pipe ? '|' : 1;
}

size_t code(BbsCodes kind, Pen &p, std::string_view s, size_t i)
{
    switch (kind) {
    case BbsCodes::PCBoard: return pcboard_code(p, s, i);
    case BbsCodes::Pipe: return pipe_code(p, s, i);
    case BbsCodes::CtrlA: return ctrla_code(p, s, i);
    }
    return 0;
}

// The most bytes a code takes: "@POS:80@" with a third digit, "|07", Ctrl-A
// and its letter. A code that a piece's end may cut waits for the next.
constexpr size_t longest_code(BbsCodes kind)
{
    return kind == BbsCodes::PCBoard ? 9 : kind == BbsCodes::Pipe ? 3 : 2;
}

// Reads text into the pen; returns how many bytes it took. Unless this is
// the last of the text, it stops before a code that may go on beyond it.
size_t feed(BbsCodes kind, Pen &p, std::string_view s, bool last)
{
    const uint8_t start = code_start(kind);
    size_t i = 0;
    while (i < s.size() && !p.done) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c == start) {
            if (!last && s.size() - i < longest_code(kind)) break;
            if (size_t n = code(kind, p, s, i)) {
                i += n;
                continue;
            }
        }
        if (!p.control(c)) p.put(c);
        i++;
    }
    return i;
}

// ----------------------------------------------------------------- writing ---

struct Writer {
    BbsCodes kind;
    BbsText out;
    int attr = -1;  // the reader's colours so far; -1 before the first code
    bool ice;       // bit 7 is a bright background, not blink

    void colours(uint8_t to);
    void noop_code() { colours_from(static_cast<uint8_t>(attr), true); }
    void colours_from(uint8_t to, bool always);
    void glyph(uint8_t ch, uint8_t next);
    void line_end();
};

void Writer::colours(uint8_t to)
{
    if (attr != to) colours_from(to, false);
}

void Writer::colours_from(uint8_t to, bool always)
{
    char code[16];
    std::string &b = out.bytes;
    switch (kind) {
    case BbsCodes::PCBoard:
        std::snprintf(code, sizeof code, "@X%02X", to);
        b += code;
        break;
    case BbsCodes::Pipe:
        if (always || attr < 0 || (attr & 0x0F) != (to & 0x0F)) std::snprintf(code, sizeof code, "|%02d", to & 0x0F), b += code;
        if (attr < 0 || (attr & 0xF0) != (to & 0xF0))
            std::snprintf(code, sizeof code, "|%02d", (to & 0x80 ? 24 : 16) + ((to >> 4) & 7)), b += code;
        break;
    case BbsCodes::CtrlA:
        // A bright foreground or a blink that goes needs a new start.
        if (attr < 0 || (attr & ~to & 0x88)) b += "\x01N", attr = 0x07;
        if ((attr & 0x07) != (to & 0x07)) b += '\x01', b += CTRLA_COLOURS[ansi_of_pc[to & 7]];
        if ((attr & 0x70) != (to & 0x70)) b += '\x01', b += static_cast<char>('0' + ansi_of_pc[(to >> 4) & 7]);
        if ((to & 0x08) && !(attr & 0x08)) b += "\x01H";
        if ((to & 0x80) && !(attr & 0x80)) b += ice ? "\x01" "E" : "\x01" "I";
        break;
    }
    attr = to;
}

// A glyph, and before it what keeps the text that it and the glyph after
// it (next) make from reading back as a code.
void Writer::glyph(uint8_t ch, uint8_t next)
{
    uint8_t shown = ansi_glyph(ch);
    out.replaced += shown != ch && ch != 0;
    if (kind == BbsCodes::CtrlA && shown == 1) {
        out.bytes += "\x01" "A";  // a Ctrl-A glyph itself
        return;
    }
    out.bytes += static_cast<char>(shown);
    bool opens = (kind == BbsCodes::Pipe && shown == '|' && is_digit(next)) ||
                 (kind == BbsCodes::PCBoard && shown == '@' && (next == 'X' || next == 'C' || next == 'P'));
    if (opens) noop_code();
}

// Rows end in black, so that a terminal scrolling the row below does not
// paint it in the row's background.
void Writer::line_end()
{
    if (attr >= 0 && (attr & 0xF0)) colours(0x07);
    out.bytes += "\r\n";
}

// The glyph that follows Cell x of row y in the file: the next Cell, or
// the next row's first when this one wraps by itself; 0 for a line end.
uint8_t following(const Picture &pic, int y, int x, int width)
{
    if (x + 1 < width) return pic.rows[y][x + 1].ch;
    return width == SCREEN_W && y + 1 < pic.height() ? pic.rows[y + 1][0].ch : 0;
}

}  // namespace

BbsRead read_bbs(BbsCodes kind, PieceSource source, uint64_t data)
{
    Pen p;
    std::string held;  // the start of a code that the last piece cut
    std::string_view piece;
    while (!p.done && data > 0 && source.next(source.ctx, piece)) {
        piece = piece.substr(0, std::min<uint64_t>(piece.size(), data));
        data -= piece.size();
        if (held.empty()) {
            held.assign(piece.substr(feed(kind, p, piece, false)));
        } else {
            held += piece;
            held.erase(0, feed(kind, p, held, false));
        }
    }
    if (!p.done) feed(kind, p, held, true);
    return std::move(p.out);
}

BbsRead read_bbs(BbsCodes kind, std::string_view bytes) { return read_bbs(kind, whole_source(bytes)); }

BbsText write_bbs(BbsCodes kind, const Picture &pic, bool all_rows)
{
    Writer w{kind, {}, -1, pic.ice};
    // What a PC shows is written: not the blanks on black at the ends of
    // the rows, nor below the last row that shows anything unless asked.
    for (int y = 0, rows = all_rows ? pic.height() : used_height(pic); y < rows; y++) {
        const PictureRow &row = pic.rows[y];
        int width = used_width(row);
        // Renderers draw down to the last row that something was drawn in.
        if (width == 0 && y == rows - 1) {
            w.colours(BLANK_CELL.attr);
            w.glyph(' ', 0);
        }
        for (int x = 0; x < width; x++) {
            w.colours(row[x].attr);
            w.glyph(row[x].ch, following(pic, y, x, width));
        }
        if (width < SCREEN_W) w.line_end();
    }
    return std::move(w.out);
}

bool ctrla_code_at(std::string_view bytes, size_t i)
{
    return bytes[i] == '\x01' && i + 1 < bytes.size() &&
           std::string_view("KRGYBMCWHEINLA01234567krgybmcwheinla").find(bytes[i + 1]) != std::string_view::npos;
}

bool has_bbs_codes(BbsCodes kind, std::string_view bytes)
{
    Pen p;
    const uint8_t start = code_start(kind);
    int found = 0;
    for (size_t i = bytes.find(static_cast<char>(start)); i != std::string_view::npos && found < 2;
         i = bytes.find(static_cast<char>(start), i + 1)) {
        bool known = kind != BbsCodes::CtrlA || ctrla_code_at(bytes, i);
        found += known && code(kind, p, bytes, i) > 0;
    }
    return found >= 2;
}
