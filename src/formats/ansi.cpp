// ansi.cpp - the ANSI writer, the ANSI reader and SAUCE records.
#include "formats/ansi.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/hostfs.h"
#include "screen/palette.h"

// ---------------------------------------------------------------- SAUCE ---

namespace {

// Where the fields stand in the 128-byte record.
enum SauceAt : size_t {
    TITLE_AT = 7, AUTHOR_AT = 42, GROUP_AT = 62, DATE_AT = 82, SIZE_AT = 90, DATATYPE_AT = 94,
    FILETYPE_AT = 95, TINFO1_AT = 96, TINFO2_AT = 98, COMMENTS_AT = 104, FLAGS_AT = 105, FONT_AT = 106,
};
constexpr uint8_t CHARACTER_DATA = 1, ANSI_FILE = 1;
constexpr size_t COMMENT_LINE = 64;
// TFlags: bit 0 bright backgrounds; letter spacing 9 pixels (binary 10 in
// bits 1-2) and the legacy aspect (01 in bits 3-4), as a VGA text screen
// shows its 720x400 pixels on a 4:3 monitor.
constexpr uint8_t FLAG_ICE = 0x01, FLAGS_VGA = 0x04 | 0x08;

void put_le(std::string &rec, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) rec[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t get_le(std::string_view rec, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | static_cast<uint8_t>(rec[at + i]);
    return v;
}

void put_text(std::string &rec, size_t at, size_t width, std::string_view text)
{
    rec.replace(at, width, std::string(text.substr(0, width)).append(width - std::min(width, text.size()), ' '));
}

std::string get_text(std::string_view rec, size_t at, size_t width)
{
    std::string_view s = rec.substr(at, width);
    size_t end = s.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

std::string saucerecord(const Sauce &s, size_t datasize)
{
    std::string rec(SAUCE_BYTES, '\0');
    rec.replace(0, 7, "SAUCE00");
    put_text(rec, TITLE_AT, SAUCE_TITLE, s.title);
    put_text(rec, AUTHOR_AT, SAUCE_AUTHOR, s.author);
    put_text(rec, GROUP_AT, SAUCE_GROUP, s.group);
    put_text(rec, DATE_AT, 8, s.date);
    put_le(rec, SIZE_AT, static_cast<uint32_t>(datasize), 4);
    rec[DATATYPE_AT] = CHARACTER_DATA;
    rec[FILETYPE_AT] = ANSI_FILE;
    put_le(rec, TINFO1_AT, static_cast<uint32_t>(s.width), 2);
    put_le(rec, TINFO2_AT, static_cast<uint32_t>(s.rows), 2);
    rec[FLAGS_AT] = static_cast<char>(FLAGS_VGA | (s.ice ? FLAG_ICE : 0));
    rec.replace(FONT_AT, 7, "IBM VGA");
    return rec;
}

bool is_sauce(std::string_view rec) { return rec.size() == SAUCE_BYTES && rec.starts_with("SAUCE"); }

bool says_ansi(std::string_view rec)
{
    return static_cast<uint8_t>(rec[DATATYPE_AT]) == CHARACTER_DATA && static_cast<uint8_t>(rec[FILETYPE_AT]) == ANSI_FILE;
}

}  // namespace

std::string sauce_today()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    char buf[16];
    localtime_r(&now, &local);
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
}

bool findsauce(std::string_view bytes, Sauce &out)
{
    if (bytes.size() < SAUCE_BYTES) return false;
    std::string_view rec = bytes.substr(bytes.size() - SAUCE_BYTES);
    if (!is_sauce(rec)) return false;
    out.title = get_text(rec, TITLE_AT, SAUCE_TITLE);
    out.author = get_text(rec, AUTHOR_AT, SAUCE_AUTHOR);
    out.group = get_text(rec, GROUP_AT, SAUCE_GROUP);
    out.date = get_text(rec, DATE_AT, 8);
    out.width = static_cast<int>(get_le(rec, TINFO1_AT, 2));
    out.rows = static_cast<int>(get_le(rec, TINFO2_AT, 2));
    out.ice = static_cast<uint8_t>(rec[DATATYPE_AT]) == CHARACTER_DATA && (rec[FLAGS_AT] & FLAG_ICE);
    return true;
}

// The bytes before the SAUCE record and its comment block, if any.
static std::string_view sauce_data(std::string_view bytes)
{
    size_t end = bytes.size() - SAUCE_BYTES;
    size_t block = 5 + COMMENT_LINE * static_cast<uint8_t>(bytes[end + COMMENTS_AT]);
    if (block <= end && bytes.substr(end - block, 5) == "COMNT") end -= block;
    return bytes.substr(0, end);
}

// -------------------------------------------------------------- writing ---

namespace {

constexpr uint8_t RESET_ATTR = 0x07;  // what ESC[0m leaves: light grey on black

int used_height(const Picture &pic)
{
    int n = pic.height();
    while (n > 0 && used_width(pic.rows[n - 1]) == 0) n--;
    return n;
}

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
    if (!sauce && out.size() >= SAUCE_BYTES && is_sauce(std::string_view(out).substr(out.size() - SAUCE_BYTES)))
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
constexpr size_t PIECE = 1 << 16;  // bytes read from a file at a time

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
    void finish(AnsiFile &f);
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

void Reader::finish(AnsiFile &f)
{
    f.pic = std::move(pic);
    f.pic.ice = f.has_sauce && f.sauce.ice;
    f.end = end;
}

}  // namespace

AnsiFile readansi(std::string_view bytes)
{
    AnsiFile f;
    if ((f.has_sauce = findsauce(bytes, f.sauce))) bytes = sauce_data(bytes);
    Reader r;
    r.reserve(bytes.size());
    r.feed(bytes);
    r.finish(f);
    return f;
}

// ---------------------------------------------------------------- files ---

// The most bytes a SAUCE record takes with its comment block.
constexpr size_t SAUCE_MOST = SAUCE_BYTES + 5 + COMMENT_LINE * 255;

// A regular file's SAUCE record, read from its end; returns the size of
// the data before it.
static uint64_t sauce_of_file(int fd, uint64_t size, AnsiFile &f)
{
    std::string tail(std::min<uint64_t>(size, SAUCE_MOST), '\0');
    off_t at = static_cast<off_t>(size - tail.size());
    if (pread(fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size())) return size;
    if (!(f.has_sauce = findsauce(tail, f.sauce))) return size;
    return size - (tail.size() - sauce_data(tail).size());
}

// A stream cannot be read from its end: its SAUCE record is what follows
// the Ctrl-Z, if the stream ends within the largest record. A record that
// no Ctrl-Z announces is only found in a regular file. false when the
// program was told to stop meanwhile.
static bool sauce_after(int fd, std::string tail, AnsiFile &f)
{
    char more[4096];
    ssize_t n = 1;
    while (tail.size() <= SAUCE_MOST && (n = read_piece(fd, more, sizeof more)) > 0)
        tail.append(more, static_cast<size_t>(n));
    if (n == 0 && tail.size() <= SAUCE_MOST) f.has_sauce = findsauce(tail, f.sauce);
    return n >= 0 || errno != EINTR;
}

// Feeds the reader the file's pieces, up to data bytes (a stream: to its
// end); false on a read error.
static bool read_pieces(int fd, Reader &r, uint64_t data, bool stream, AnsiFile &f)
{
    std::string piece(PIECE, '\0');
    while (!r.done && data > 0) {
        ssize_t n = read_piece(fd, piece.data(), std::min<uint64_t>(PIECE, data));
        if (n < 0 && errno == EINTR) r.end = ReadEnd::Stopped;
        if (n <= 0) return n == 0 || r.end == ReadEnd::Stopped;
        data -= static_cast<uint64_t>(n);
        size_t used = r.feed(std::string_view(piece.data(), static_cast<size_t>(n)));
        if (stream && r.done && r.end == ReadEnd::Whole && !sauce_after(fd, piece.substr(used, static_cast<size_t>(n) - used), f))
            r.end = ReadEnd::Stopped;
    }
    return true;
}

bool readansifile(const char *name, bool regular_only, AnsiFile &out)
{
    out = AnsiFile{};
    int fd = open_to_read(name, regular_only);
    if (fd < 0) return false;
    struct stat st;
    bool stream = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    Reader r;
    uint64_t data = UINT64_MAX;
    if (!stream) {
        data = sauce_of_file(fd, static_cast<uint64_t>(st.st_size), out);
        r.reserve(data);
    }
    bool ok = read_pieces(fd, r, data, stream, out);
    int err = errno;
    close(fd);
    errno = err;
    r.finish(out);
    return ok;
}

// Only a regular file is looked into: opening a FIFO would wait for a
// writer, or take bytes that are meant for the reading.
static bool sauce_says_ansi(const char *name)
{
    int fd = open_to_read(name, true);
    if (fd < 0) return false;
    struct stat st;
    char rec[SAUCE_BYTES];
    bool ok = fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(SAUCE_BYTES) &&
              pread(fd, rec, SAUCE_BYTES, st.st_size - static_cast<off_t>(SAUCE_BYTES)) == SAUCE_BYTES;
    close(fd);
    std::string_view r(rec, SAUCE_BYTES);
    return ok && is_sauce(r) && says_ansi(r);
}

bool ansi_named(const char *name) { return has_extension(name, ".ans") || sauce_says_ansi(name); }
