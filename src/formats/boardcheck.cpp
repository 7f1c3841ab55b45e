// boardcheck.cpp - the checks of art for the board: the table of kinds,
// the scanner of ANSI art's bytes, the checks of the picture and of the
// SAUCE record, and the copy with what can be mended mended.
#include "formats/boardcheck.h"

#include <algorithm>
#include <utility>

#include "formats/ansi.h"

namespace {

// ---------------------------------------------------------------- table ---

constexpr ProblemKind KINDS[] = {
    {Problem::FullRow, "full-row",
     "rows filled to column 80 and then ended by a line end: DOS-style terminals show an empty row after them, "
     "late-wrapping ones none",
     Mends::Mostly},
    {Problem::Control, "control",
     "control bytes a terminal acts on inside the art: bell, backspace, tab, vertical tab, form feed, NUL, a lone CR "
     "or LF, bytes behind a Ctrl-Z before the SAUCE record, an ESC that starts no sequence",
     Mends::Mostly},
    {Problem::NoIce, "no-ice", "bright backgrounds asked for without a SAUCE record that says iCE", Mends::Yes},
    {Problem::Blink, "blink", "blinking Cells without a SAUCE record that says iCE (iCE art that lost its record blinks)",
     Mends::No, true},
    {Problem::IceUnused, "ice-unused", "a SAUCE record that says iCE where nothing is drawn on a bright background",
     Mends::Yes},
    {Problem::NoReset, "no-reset", "colours or attributes still set after the last row", Mends::Yes},
    {Problem::Modern, "modern",
     "codes older terminals do not read: 256 and 24-bit colours, 90-97 and 100-107, SGR codes DOS's ANSI.SYS did not "
     "know, private modes, other sequences",
     Mends::No},
    {Problem::FarMove, "far-move", "cursor moves that need a terminal taller than 25 rows or wider than the art", Mends::No},
    {Problem::SauceTwice, "sauce-twice", "more than one SAUCE record", Mends::Yes},
    {Problem::SauceEof, "sauce-eof", "no Ctrl-Z before the SAUCE record", Mends::Yes},
    {Problem::SauceSize, "sauce-size", "a SAUCE file size other than the art's", Mends::Yes},
    {Problem::SauceType, "sauce-type", "a SAUCE data or file type other than the file's", Mends::Yes},
    {Problem::SauceWidth, "sauce-width", "a SAUCE width that is not the art's", Mends::Yes},
    {Problem::SauceHeight, "sauce-height", "a SAUCE height below the rows the art draws", Mends::Yes},
    {Problem::SauceComments, "sauce-comments", "a SAUCE comment count other than the comment block's lines", Mends::Yes},
    {Problem::SauceDate, "sauce-date", "a SAUCE date that is not a date", Mends::Yes},
    {Problem::SauceText, "sauce-text", "SAUCE texts (title, author, group, font, comments) with control bytes", Mends::Yes},
};

constexpr bool kinds_in_order()
{
    for (size_t i = 0; i < std::size(KINDS); i++)
        if (KINDS[i].kind != static_cast<Problem>(i)) return false;
    return true;
}
static_assert(kinds_in_order(), "the table has a row for each kind, in the order of Problem");

constexpr size_t MOST_PLACES = 3;  // places kept of a kind; the rest are counted
constexpr int SCREEN_ROWS = 25;    // the rows of the screens art is made for

const std::string MODERN_MEND = "vconv IN OUT writes the art in the codes DOS knew, each colour the nearest of the 16";
const std::string FAR_MEND = "vconv IN OUT writes the art row by row, without moves";
const std::string OTHER_FORMAT = "--fix mends ANSI art only: vconv IN OUT writes the file anew";

// The problems found, one Found for each kind and what, in the order met.
struct Findings {
    std::vector<Found> found;

    void add(Problem kind, std::string_view what, std::string_view mend, bool mended, Where at)
    {
        auto same = [&](const Found &f) { return f.kind == kind && f.mended == mended && f.what == what && f.mend == mend; };
        auto it = std::find_if(found.begin(), found.end(), same);
        if (it == found.end())
            it = found.insert(found.end(), Found{.kind = kind, .what = std::string(what), .mend = std::string(mend), .mended = mended});
        it->count++;
        if (it->places.size() < MOST_PLACES) it->places.push_back(at);
    }
};

// ------------------------------------------------------------- scanner ---

// A CSI sequence's parameters as the reader takes them: a separator without
// digits before it stands for a 0, a colon makes a part of the code before.
struct Params {
    std::vector<int> v;
    std::vector<bool> sub;
    int at(size_t k, int dflt) const { return k < v.size() && v[k] ? v[k] : dflt; }
};

// The codes of SGR that DOS's ANSI.SYS knew.
bool dos_sgr(int c) { return c == 0 || c == 1 || c == 4 || c == 5 || c == 7 || c == 8 || (c >= 30 && c <= 37) || (c >= 40 && c <= 47); }

// The glyphs that terminals act on as controls: what each does, and what
// the reference renderer draws for it.
struct ControlGlyph {
    uint8_t byte;
    std::string_view what;
};
constexpr ControlGlyph CONTROL_GLYPHS[] = {
    {0, "a NUL (byte 0), which a terminal skips and the reference renderer draws as a blank"},
    {7, "a bell (byte 7), which a terminal rings and the reference renderer draws as a glyph"},
    {8, "a backspace (byte 8), which takes a terminal back a column and the reference renderer draws as a glyph"},
    {11, "a vertical tab (byte 11), which a terminal takes as a line feed and the reference renderer draws as a glyph"},
    {12, "a form feed (byte 12), which a terminal takes as a line feed or a clear of the screen and the reference "
         "renderer draws as a glyph"},
};

// Follows ANSI art's bytes as the reader lays them out, the cursor, the
// colours and the screen a terminal would show them on, and notes what a
// terminal would do otherwise than the reference renderer draws. Where the
// two differ at a control byte (a backspace, a lone CR, a tab) the cursor
// goes as the reference renderer draws, as it does in the mended file:
// so a mend moves nothing after it, and a second finds what the first did.
struct Scanner {
    std::string_view art;  // the art's bytes, up to where it ends
    bool late;             // a filled row wraps with the next glyph (the layout)
    bool dos_known;        // the layout is DOS's for certain: a filled row's line end can be mended
    int width;             // the art's columns

    Findings out{};
    std::vector<Edit> edits{};
    size_t i = 0;
    int x = 1, y = 1;                 // the cursor (column 81: a filled row waits to wrap, late)
    int lowest = 1;                   // the lowest row the cursor reached: a terminal has scrolled the art up to it
    int saved_x = 1, saved_y = 1;
    uint16_t colours = sgr::RESET;
    bool ext_fg = false, ext_bg = false;  // a colour by number or RGB is set
    bool classic = true;                  // only codes ANSI.SYS knew since the last reset
    bool after_full = false;              // a row was filled, and only colour codes came since
    bool dos_vote = false;                // ... and then something else than a line end: DOS's layout, for the reader
    // A move right of the art's last column, said once something is drawn
    // after it in the row (a line end makes it harmless): where, and what.
    std::optional<Where> beyond{};
    std::string beyond_what{};
    // Filled rows ended by a line end, said once something is drawn below
    // them (after the art's last one, only where the board's next line
    // goes differs): the row, the line end, and the blank that mends it.
    struct FilledRow {
        Where row;
        std::string blank;
    };
    std::vector<FilledRow> filled{};

    Where here(size_t at) const { return {y, std::min(x, SCREEN_W), at}; }
    // The art's row at the top of a terminal of 25 rows.
    int top() const { return std::max(1, lowest - (SCREEN_ROWS - 1)); }
    void down(int n)
    {
        y = std::min(y + n, MAX_PICTURE_ROWS + 1);
        lowest = std::max(lowest, y);
    }
    void wrap()
    {
        x = 1;
        down(1);
    }
    void mended(Problem k, std::string_view what, std::string_view how, Edit e, Where at)
    {
        out.add(k, what, how, true, at);
        edits.push_back(std::move(e));
    }
    void mended(Problem k, std::string_view what, std::string_view how, Edit e) { mended(k, what, how, e, here(e.at)); }
    void said(Problem k, std::string_view what, std::string_view how, size_t at) { out.add(k, what, how, false, here(at)); }
    void far(std::string_view what, size_t at) { said(Problem::FarMove, what, FAR_MEND, at); }
    // Something else than colours follows a filled row.
    void other()
    {
        dos_vote |= after_full;
        after_full = false;
    }

    void run();
    void glyph();
    void control(uint8_t c);
    void tab();
    void line_end(uint8_t c);
    void full_row(const FilledRow &f);
    std::string blank() const;
    void escape();
    void csi();
    void sequence(uint8_t final, const Params &p, size_t at);
    void sgr(const Params &p, size_t at);
    size_t extended(const Params &p, size_t k, size_t at);
    // The sequence from at to the reading's place, as a user would write it.
    std::string text_of(size_t at) const { return "ESC" + std::string(art.substr(at + 1, std::min<size_t>(i - at - 1, 24))); }
};

void Scanner::run()
{
    while (i < art.size()) {
        uint8_t c = static_cast<uint8_t>(art[i]);
        switch (c) {
        case 27: escape(); break;
        case 10: case 13: line_end(c); break;
        case 9: tab(); break;
        case 0: case 7: case 8: case 11: case 12: control(c); break;
        default: glyph(); break;
        }
    }
}

void Scanner::glyph()
{
    other();
    if (beyond) out.add(Problem::FarMove, beyond_what, FAR_MEND, false, *std::exchange(beyond, std::nullopt));
    for (const FilledRow &f : std::exchange(filled, {})) full_row(f);
    if (x > SCREEN_W) wrap();
    if (++x > SCREEN_W) {
        after_full = true;
        if (!late) wrap();
    }
    i++;
}

// A control byte that the reference renderer draws as a glyph: written as
// its look-alike.
void Scanner::control(uint8_t c)
{
    const ControlGlyph &g = *std::find_if(std::begin(CONTROL_GLYPHS), std::end(CONTROL_GLYPHS), [c](const ControlGlyph &k) { return k.byte == c; });
    uint8_t look = ansi_glyph(c);
    std::string how = c == 0 ? "written as a blank" : "written as the look-alike glyph " + std::to_string(look);
    mended(Problem::Control, g.what, how, {i, 1, std::string(1, static_cast<char>(look))});
    glyph();
}

// The reference renderer moves 8 columns on, a terminal to the next tab
// stop.
void Scanner::tab()
{
    constexpr int TAB = 8;
    std::string_view what = "a tab (byte 9), which takes a terminal to the next tab stop and the reference renderer 8 columns on";
    other();
    if (x + TAB <= SCREEN_W)
        mended(Problem::Control, what, "written as a move 8 columns on (ESC[8C), as the reference renderer draws it", {i, 1, "\x1b[8C"});
    else
        said(Problem::Control, what,
             "so near the row's end the reference renderer goes on in the next row and a terminal stops at column 80: "
             "draw what follows without the tab",
             i);
    x = std::min(SCREEN_W, x + TAB);
    i++;
}

void Scanner::line_end(uint8_t c)
{
    size_t at = i;
    bool pair = c == 13 && i + 1 < art.size() && art[i + 1] == '\n';
    if (c == 13 && !pair) {
        mended(Problem::Control,
               "a carriage return without a line feed (byte 13), which takes a terminal back to column 1 of the row and "
               "which the reference renderer leaves out",
               "left out", {at, 1, ""});
        i++;
        return;
    }
    if (c == 10)
        mended(Problem::Control,
               "a line feed without a carriage return (byte 10), which takes a terminal down a row but not back to column 1",
               "written as CR LF", {at, 1, "\r\n"});
    if (after_full) filled.push_back({{late ? y : y - 1, SCREEN_W, at}, blank()});
    after_full = false;
    beyond.reset();
    x = 1;
    down(1);
    i += pair ? 2 : 1;
}

// What keeps the row after a filled one where DOS puts it, on every
// terminal: a blank before the line end, in colours that show none ("" when
// the colours cannot be put back exactly after it).
std::string Scanner::blank() const
{
    if (!ext_fg && !ext_bg && (sgr_attr(colours) & 0xF0) == 0) return " ";
    if (classic && !(colours & (sgr::REVERSE | sgr::CONCEAL))) return "\x1b[0m " + sgr_from_reset(sgr_attr(colours));
    return "";
}

void Scanner::full_row(const FilledRow &f)
{
    std::string_view what = "a row filled to column 80 and ended by a line end, which DOS-style terminals show with an "
                            "empty row after it and late-wrapping ones without";
    const Where &row = f.row;
    if (!dos_known)
        out.add(Problem::FullRow, what,
                "without a SAUCE record its layout is a guess: vconv --wrap dos IN OUT (or --wrap late) writes the art "
                "alike for both, and so does vconv --fix --wrap dos IN OUT",
                false, row);
    else if (f.blank.empty())
        out.add(Problem::FullRow, what, "its colours have a background: vconv IN OUT writes the art alike for both",
                false, row);
    else
        mended(Problem::FullRow, what, "a blank written before the line end, so that every terminal shows the empty row",
               {row.offset, 0, f.blank}, row);
}

void Scanner::escape()
{
    if (i + 1 < art.size() && art[i + 1] == '[') return csi();
    mended(Problem::Control,
           "an ESC (byte 27) that starts no sequence, which a terminal takes with the byte after it as a code and the "
           "reference renderer leaves out",
           "left out", {i, 1, ""});
    i++;
}

// A CSI sequence read as the reader reads it; one cut by a byte that has no
// place in it is dropped, and that byte read as what it is.
void Scanner::csi()
{
    size_t at = i, k = i + 2;
    Params p;
    uint8_t marker = 0, separator = 0;
    bool intermediate = false, number = false;
    for (; k < art.size(); k++) {
        uint8_t b = static_cast<uint8_t>(art[k]);
        bool digit = b >= '0' && b <= '9', separates = b == ';' || b == ':';
        if ((digit || separates) && !number) p.v.push_back(0), p.sub.push_back(separator == ':');
        number = digit;
        if (digit) p.v.back() = std::min(p.v.back() * 10 + (b - '0'), 9999);
        else if (separates) separator = b;
        else if (b >= 0x3C && b <= 0x3F && k == at + 2) marker = b;
        else if (b >= 0x20 && b <= 0x3F) intermediate = true;
        else break;
    }
    if (k == art.size()) {
        mended(Problem::Control,
               "an escape sequence cut off by the art's end, which a terminal ends with what the board sends next",
               "left out", {at, k - at, ""});
        i = k;
        return;
    }
    uint8_t final = static_cast<uint8_t>(art[k]);
    i = k;
    if (final < 0x40 || final > 0x7E)
        return mended(Problem::Control,
                      "an escape sequence broken off by a byte that has no place in it, which the reader drops and a "
                      "terminal reads on past",
                      "left out", {at, k - at, ""});
    i = k + 1;
    if (marker == '=' && (final == 'h' || final == 'l')) return;  // ANSI.SYS's own modes
    if (marker || intermediate) return said(Problem::Modern, "a private sequence, " + text_of(at) + ", which older terminals do not read", MODERN_MEND, at);
    if (final != 'm') {
        other();
        x = std::min(x, SCREEN_W);
    }
    sequence(final, p, at);
}

void Scanner::sequence(uint8_t final, const Params &p, size_t at)
{
    int n = p.at(0, 1);
    auto past = [&](std::string_view move) {
        beyond = here(at);
        beyond_what = std::string(move) + " right of column " + std::to_string(width) +
                      ", the art's last, with more drawn after it: a wider terminal goes on past it";
    };
    switch (final) {
    case 'm': sgr(p, at); break;
    case 'A':
        if (y - n < top()) far("a move up past the top of a screen of 25 rows, which the art has scrolled off", at);
        y = std::max(1, y - n);
        break;
    case 'B':
        if (y + n > top() + SCREEN_ROWS - 1) far("a move down past the bottom of a screen of 25 rows, where a terminal stops", at);
        down(n);
        break;
    case 'C':
        if (x + n > width) past("a move");
        x = std::min(SCREEN_W, x + n);
        break;
    case 'D': x = std::max(1, x - n); break;
    case 'H': case 'f': {
        int r = p.at(0, 1), c = p.at(1, 1);
        if (r > SCREEN_ROWS) far("a place below row 25 of the screen", at);
        else if (top() > 1) far("a place on the screen after the art has scrolled past its row 25: a terminal puts it on another row of the art", at);
        beyond.reset();
        if (c > width) past("a place");
        y = std::clamp(r, 1, MAX_PICTURE_ROWS + 1);
        lowest = std::max(lowest, y);
        x = std::clamp(c, 1, SCREEN_W);
        break;
    }
    case 's': saved_x = x, saved_y = y; break;
    case 'u':
        if (saved_y < top()) far("a return to a place saved before the art scrolled it off a screen of 25 rows", at);
        x = saved_x, y = saved_y;
        break;
    case 'J': {
        int mode = p.v.empty() ? 0 : p.v[0];
        if ((mode == 1 || mode == 2) && top() > 1)
            far("an erase above the cursor after the art has scrolled past its row 25, which a terminal does to the screen only", at);
        if (mode == 2) x = y = lowest = 1;
        break;
    }
    case 'K': case 'h': case 'l': case 'n': case 'p': break;  // ANSI.SYS's, and no move
    default: said(Problem::Modern, "a sequence older terminals do not read, " + text_of(at), MODERN_MEND, at); break;
    }
}

void Scanner::sgr(const Params &p, size_t at)
{
    std::vector<int> codes = p.v.empty() ? std::vector<int>{0} : p.v;
    for (size_t k = 0; k < codes.size(); k++) {
        int c = codes[k];
        if (c == 38 || c == 48) {
            k = extended(p, k, at);
            continue;
        }
        bool bright = (c >= 90 && c <= 97) || (c >= 100 && c <= 107);
        if (bright)
            said(Problem::Modern,
                 c < 100 ? "a bright foreground (SGR 90-97), which older terminals do not read"
                         : "a bright background (SGR 100-107), which older terminals do not read",
                 MODERN_MEND, at);
        else if (!dos_sgr(c))
            said(Problem::Modern, "SGR code " + std::to_string(c) + ", which DOS's ANSI.SYS did not know", MODERN_MEND, at);
        classic = (classic && !bright) || c == 0;
        ext_fg = ext_fg && c != 0 && !(c >= 30 && c <= 39) && !(c >= 90 && c <= 97);
        ext_bg = ext_bg && c != 0 && !(c >= 40 && c <= 49) && !(c >= 100 && c <= 107);
        colours = sgr_code(colours, c);
        while (k + 1 < p.v.size() && p.sub[k + 1]) k++;  // the parts of codes not read here
    }
}

// A colour by number (38;5;n) or RGB (38;2;r;g;b), or in their colon
// forms, at p.v[k]; returns the index of its last parameter.
size_t Scanner::extended(const Params &p, size_t k, size_t at)
{
    size_t first = k + 1, last = first, n = p.v.size();
    while (last < n && p.sub[last]) last++;
    int mode = first < n ? p.v[first] : 0;
    if (last == first && first < n) last = std::min(n, first + (mode == 5 ? 2 : mode == 2 ? 4 : 1));
    said(Problem::Modern,
         mode == 5   ? "a colour by number (SGR 38;5 or 48;5), which older terminals do not read"
         : mode == 2 ? "a colour by RGB (SGR 38;2 or 48;2), which older terminals do not read"
                     : "SGR 38 or 48 without a colour, which older terminals do not read",
         MODERN_MEND, at);
    (p.v[k] == 38 ? ext_fg : ext_bg) = true;
    classic = false;
    return std::max(last, first) - 1;
}

// ------------------------------------------------------ where art ends ---

// Where the art of a file's data ends, and what follows it.
struct ArtEnd {
    size_t end = 0;              // the art: the bytes before its first Ctrl-Z and older records right before it
    size_t ctrl_z = SIZE_MAX;    // the first Ctrl-Z
    size_t hidden = 0;           // bytes behind it but Ctrl-Zs and older records: a board sends them on
    std::vector<size_t> older;   // where older records start, the last one first
};

// Where the run of older records (with their comment blocks) and Ctrl-Zs
// that ends at `to` starts, not before from.
size_t peel(std::string_view bytes, size_t from, size_t to, std::vector<size_t> &older)
{
    for (;;) {
        if (to > from && bytes[to - 1] == '\x1a') {
            to--;
            continue;
        }
        std::string_view before = bytes.substr(0, to);
        SauceLayout l = sauce_layout(before);
        if (l.record == SIZE_MAX || l.record < from || before.substr(l.record, 7) != "SAUCE00") return to;
        older.push_back(l.record);
        to = std::max(from, l.data);
    }
}

ArtEnd art_end(std::string_view bytes, size_t data_end)
{
    ArtEnd a;
    a.ctrl_z = bytes.substr(0, data_end).find('\x1a');
    bool z = a.ctrl_z != std::string_view::npos;
    std::vector<size_t> before_z;
    a.end = peel(bytes, 0, z ? a.ctrl_z : data_end, before_z);
    if (z) {
        size_t rest = peel(bytes, a.ctrl_z + 1, data_end, a.older);
        for (size_t k = a.ctrl_z + 1; k < rest; k++) a.hidden += bytes[k] != '\x1a';
    } else {
        a.ctrl_z = SIZE_MAX;
    }
    a.older.insert(a.older.end(), before_z.begin(), before_z.end());
    return a;
}

// ---------------------------------------------------------- the picture ---

// The columns up to the last that shows anything in any row.
int used_columns(const Picture &pic)
{
    int used = 0;
    for (int y = 0; y < pic.height(); y++)
        for (int x = pic.width - 1; x >= used; x--)
            if (!blank_on_black(cell_at(pic, x, y))) {
                used = x + 1;
                break;
            }
    return used;
}

// Cells drawn with bit 7 (blink, or a bright background with iCE), and
// what the record says of them.
void check_ice(const Picture &pic, const std::optional<Sauce> &rec, size_t record_at, bool ice_after, bool may_record,
               Findings &out)
{
    const char *unrecorded = "a record would lay the art out as DOS does, with an empty row after each filled one: vconv "
                             "--wrap late IN OUT writes it anew with a record that says iCE";
    bool says = rec && rec->ice, any = false;
    for (int y = 0; y < pic.height(); y++)
        for (int x = 0; x < SCREEN_W; x++) {
            if (!(pic.rows[y][x].attr & 0x80) || says) continue;
            any = true;
            Where at{y + 1, x + 1, SIZE_MAX};
            if (pic.ice)
                out.add(Problem::NoIce,
                        "a bright background with no SAUCE record that says iCE, which a board shows blinking or not at all",
                        ice_after ? "the record written with its iCE flag"
                        : may_record ? "vconv --fix IN OUT writes a record that says iCE"
                                     : unrecorded,
                        ice_after, at);
            else
                out.add(Problem::Blink,
                        "a blinking Cell with no SAUCE record that says iCE: if bright backgrounds are meant (iCE "
                        "colours), a board shows them blinking",
                        ice_after ? "the record written with its iCE flag"
                        : may_record ? "vconv --fix --ice on IN OUT writes a record that says iCE"
                                     : unrecorded,
                        ice_after, at);
        }
    for (int y = 0; y < pic.height() && says && !any; y++)
        any = std::any_of(pic.rows[y].begin(), pic.rows[y].end(), [](Cell c) { return c.attr & 0x80; });
    if (says && !any)
        out.add(Problem::IceUnused, "a SAUCE record that says iCE, where nothing is drawn on a bright background",
                ice_after ? "vconv --fix IN OUT clears the flag" : "the record's iCE flag cleared", !ice_after,
                {0, 0, record_at});
}

// ------------------------------------------------------------- SAUCE ---

bool has_controls(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; });
}

// The text with a blank for each control byte, without blanks at its end.
std::string cleaned(std::string text)
{
    for (char &c : text)
        if (static_cast<uint8_t>(c) < 0x20) c = ' ';
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What a file's record says that its art and its bytes do not bear out.
struct RecordCheck {
    std::string_view bytes;
    const SauceLayout &l;
    const Sauce &s;
    const ArtEnd &art;
    size_t data_end;
    const Picture &pic;
    bool ansi;  // checked as ANSI art, which --fix mends
    Findings &out;

    void add(Problem k, const std::string &what, const std::string &mend, size_t at) const
    {
        out.add(k, what, ansi ? mend : OTHER_FORMAT, ansi, {0, 0, at});
    }
    void run() const;
    void texts() const;
};

void RecordCheck::run() const
{
    size_t rec = l.record;
    for (size_t at : art.older)
        add(Problem::SauceTwice, "a SAUCE record before the last one, which no reader takes", "left out: one record stays", at);
    if (data_end == 0 || bytes[data_end - 1] != '\x1a')
        add(Problem::SauceEof, "no Ctrl-Z before the SAUCE record, so that a board shows the record as text after the art",
            "a Ctrl-Z written before the record", rec);
    if (l.size < art.end || l.size > data_end)
        add(Problem::SauceSize, "a SAUCE file size of " + std::to_string(l.size) + " where the art has " + std::to_string(art.end) + " bytes",
            "the record written with the art's size", rec);
    if (l.counted != l.found)
        add(Problem::SauceComments, "a SAUCE record that counts " + std::to_string(l.counted) + " comment lines where the file holds " + std::to_string(l.found),
            "the record written with the lines the file holds", rec);
    if (!sauce_date(s.date))
        add(Problem::SauceDate, "a SAUCE date \"" + s.date + "\" that is not a date (CCYYMMDD)", "the record written with today's date", rec);
    texts();
    if (!ansi) return;
    std::string_view data = bytes.substr(0, art.end);
    bool plain = s.file_type == ASCII_FILE && data.find('\x1b') == std::string_view::npos;
    if (s.data_type != CHARACTER_DATA || !(s.file_type == ANSI_FILE || s.file_type == 2 || plain))
        add(Problem::SauceType, "a SAUCE record of data type " + std::to_string(s.data_type) + " and file type " + std::to_string(s.file_type) + " for ANSI art (1 and 1)",
            "the record written for ANSI art", rec);
    int used = used_columns(pic);
    if (s.width == 0 || s.width < used || s.width > pic.width)
        add(Problem::SauceWidth, "a SAUCE width of " + std::to_string(s.width) + " columns for art laid out in " + std::to_string(pic.width) +
                                     " (drawn up to column " + std::to_string(used) + ")",
            "the record written with " + std::to_string(pic.width), rec);
    if (s.rows < pic.height())
        add(Problem::SauceHeight, "a SAUCE height of " + std::to_string(s.rows) + " rows for art that draws " + std::to_string(pic.height()),
            "the record written with " + std::to_string(pic.height()), rec);
}

void RecordCheck::texts() const
{
    const std::pair<const char *, const std::string *> fields[] = {
        {"title", &s.title}, {"author", &s.author}, {"group", &s.group}, {"font name", &s.font}};
    for (auto [name, text] : fields)
        if (has_controls(*text))
            add(Problem::SauceText, std::string("a SAUCE ") + name + " with control bytes, which a board's file list acts on",
                "written with a blank for each", l.record);
    for (const std::string &line : s.comments)
        if (has_controls(line))
            add(Problem::SauceText, "a SAUCE comment line with control bytes, which a board's file list acts on",
                "written with a blank for each", l.record);
}

// The record --fix writes: the old one's texts (cleaned), flags, font and
// comments (those the file holds), a date if it has one, and what the art
// is: its width, the height of the art mended (as read with no record) and
// its iCE flag; the writer adds its size.
Sauce rebuilt(Sauce s, std::string_view bytes, const SauceLayout &l, const Picture &mended, int width, bool ice)
{
    if (l.found != l.counted) s.comments = l.found ? sauce_comments(bytes.substr(l.block), l.found) : std::vector<std::string>{};
    for (std::string *t : {&s.title, &s.author, &s.group, &s.font}) *t = cleaned(*t);
    for (std::string &line : s.comments) line = cleaned(line);
    if (!sauce_date(s.date)) s.date = sauce_today();
    s.width = width;
    s.rows = std::max(s.rows, mended.height());
    s.ice = ice;
    return s;
}

bool has(const Findings &f, Problem p)
{
    return std::any_of(f.found.begin(), f.found.end(), [p](const Found &k) { return k.kind == p; });
}

// The art's bytes looked through in the layout the reader gives them: a
// record's (DOS's) or the one asked for; without either, late unless a
// filled row is followed by anything but a line end.
Scanner scanned(std::string_view art, Wrap wrap, int width)
{
    Scanner s{.art = art, .late = wrap == Wrap::Late, .dos_known = wrap == Wrap::Dos, .width = width};
    s.run();
    if (wrap != Wrap::Guess || s.dos_vote) return s;
    Scanner late{.art = art, .late = true, .dos_known = false, .width = width};
    late.run();
    return late;
}

// What follows the art in the file, and the colours it ends in.
void check_end(Scanner &s, const ArtEnd &art)
{
    if (art.hidden)
        s.out.add(Problem::Control,
                  std::to_string(art.hidden) + " bytes behind a Ctrl-Z (byte 26) before the file's end or its SAUCE "
                                               "record: viewers stop at the Ctrl-Z, a board sends them on",
                  "left out: the art ends at the Ctrl-Z", true, {s.y, std::min(s.x, SCREEN_W), art.ctrl_z});
    if (s.colours != sgr::RESET || s.ext_fg || s.ext_bg)
        s.out.add(Problem::NoReset, "colours left set at the end of the art, which run on into what the board shows next",
                  "a reset (ESC[0m) written at the end", true, s.here(art.end));
}

// The art as a round of --fix writes it: its bytes with the edits, and a
// reset at the end where its colours are left set.
std::string mended_art(std::string_view bytes, const BoardCheck &c)
{
    std::string out;
    size_t at = 0;
    for (const Edit &e : c.edits) {
        out.append(bytes.substr(at, e.at - at));
        out += e.with;
        at = e.at + e.length;
    }
    out.append(bytes.substr(at, c.art_end - at));
    if (c.reset) out += "\x1b[0m";
    return out;
}

// The file as a round of --fix writes it: the art mended, then a Ctrl-Z and
// the record rebuilt, or else what followed the art (a Ctrl-Z alone, where
// that is dropped).
std::string mended_file(std::string_view bytes, const BoardCheck &c)
{
    if (!c.fixable) return std::string(bytes);
    std::string out = mended_art(bytes, c);
    if (c.record) {
        size_t size = out.size();
        out += '\x1a';
        out += saucerecord(*c.record, size);
    } else if (c.drop_tail) {
        out += '\x1a';
    } else {
        out.append(bytes.substr(c.art_end));
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------ the checks ---

std::span<const ProblemKind> problem_kinds() { return KINDS; }

const ProblemKind &problem_kind(Problem p) { return KINDS[static_cast<size_t>(p)]; }

BoardCheck check_board(std::string_view bytes, const Picture &pic, const Format &format, const CheckOptions &o)
{
    BoardCheck c;
    c.fixable = format.name == "ans";
    SauceLayout l = sauce_layout(bytes);
    std::optional<Sauce> rec = readsauce(bytes);
    // A comment block that the record does not count is no art either.
    size_t data_end = l.found && l.found != l.counted ? l.block : l.data;
    ArtEnd art = art_end(bytes, data_end);
    Findings found;
    bool ice = false;
    if (c.fixable) {
        Scanner s = scanned(bytes.substr(0, art.end), rec ? Wrap::Dos : o.wrap, pic.width);
        check_end(s, art);
        // A record where there was none would lay the art out as DOS does,
        // with an empty row after each filled one where the reader did not.
        bool may_record = rec || !s.late || !has(s.out, Problem::FullRow);
        ice = may_record && (o.ice >= 0 ? o.ice == 1 : needs_record(format, pic));
        // ... and says so: its filled rows can be mended with it.
        if (!rec && ice && !s.late && !s.dos_known) {
            s = scanned(s.art, Wrap::Dos, pic.width);
            check_end(s, art);
        }
        c.reset = has(s.out, Problem::NoReset);
        c.edits = std::move(s.edits);
        found = std::move(s.out);
        check_ice(pic, rec, l.record, ice, may_record, found);
    }
    if (rec) RecordCheck{bytes, l, *rec, art, data_end, pic, c.fixable, found}.run();
    for (size_t at : rec ? std::vector<size_t>() : art.older)
        found.add(Problem::SauceTwice, "a SAUCE record before the file's end, which no reader takes",
                  c.fixable ? "left out, and written anew at the end" : OTHER_FORMAT, c.fixable, {0, 0, at});
    c.found = std::move(found.found);
    std::stable_sort(c.found.begin(), c.found.end(), [](const Found &a, const Found &b) { return a.kind < b.kind; });
    if (!c.fixable) return c;
    // (An insertion goes before the change of the byte at its place.)
    std::stable_sort(c.edits.begin(), c.edits.end(),
                     [](const Edit &a, const Edit &b) { return std::pair(a.at, a.length) < std::pair(b.at, b.length); });
    c.art_end = art.end;
    c.drop_tail = art.hidden || !art.older.empty();
    // Whatever is mended, the record (if any) is written anew for the art as
    // mended; without one at the end, from the last one before it.
    std::optional<Sauce> base = rec || art.older.empty() ? rec : readsauce(bytes.substr(0, art.older.front() + SAUCE_BYTES));
    bool changed = std::any_of(c.found.begin(), c.found.end(), [](const Found &f) { return f.mended; });
    if (changed && (base || ice))
        c.record = rebuilt(base.value_or(Sauce{}), bytes, l, readansi(mended_art(bytes, c), nullptr, Wrap::Dos), pic.width, ice);
    return c;
}

std::string fixed_bytes(std::string_view bytes, const BoardCheck &c, const CheckOptions &o)
{
    std::string out = mended_file(bytes, c);
    // A mend can make another possible (text moved away from a row's end
    // by one before it): the mended file is checked again, a few times.
    constexpr int ROUNDS = 4;
    for (int round = 1; round < ROUNDS && c.fixable; round++) {
        BoardCheck again = check_board(out, readansi(out, nullptr, o.wrap), *format_named("ans"), o);
        if (std::none_of(again.found.begin(), again.found.end(), [](const Found &f) { return f.mended; })) break;
        out = mended_file(out, again);
    }
    return out;
}

std::vector<Found> export_problems(const Picture &pic, const Sauce *sauce)
{
    std::string bytes = ansitext(pic, sauce).bytes;
    BoardCheck c = check_board(bytes, readansi(bytes), *format_named("ans"));
    std::erase_if(c.found, [](const Found &f) { return problem_kind(f.kind).drawn; });
    return std::move(c.found);
}

double transfer_seconds(size_t bytes, int bps) { return static_cast<double>(bytes) * 10 / bps; }
