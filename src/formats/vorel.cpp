// vorel.cpp - the Vorel format's writers and its decoder.
#include "formats/vorel.h"

#include <algorithm>
#include <array>

#include "formats/ansi.h"
#include "formats/hostfs.h"

// ------------------------------------------------------------- writing ---

constexpr int SAVED_COLUMNS = 79;  // column 80 never reaches a file

uint8_t vorel_glyph(uint8_t ch)
{
    // The bell, backspace, tab, line end, CR and Ctrl-Z, which the reader
    // acts on; a NUL, a blank in ANSI art, would vanish from the line and
    // shift the rest of the row left.
    switch (ch) {
    case 0: return ' ';
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 26: return ansi_glyph(ch);
    default: return ch;
    }
}

// Colour number to code value: "1"-"9" for 0-8, "A"-"G" for 9-15.
static char colour_value(int c) { return static_cast<char>(c < 9 ? '1' + c : 'A' + c - 9); }

static const uint8_t *row_cells(const ScreenImage *canvas, int row)
{
    return canvas + static_cast<size_t>(row) * SCREEN_W * sizeof(Cell);
}

namespace {

// A line as the reader will take it. A "{" starts a code when the byte
// behind it is "B" or "F"; behind another byte the reader shows the two and
// then takes even a "{" as a glyph. So a "{" glyph that a code or a "B" or
// "F" would follow is shown as "{{" and a backspace, and the next glyph
// overwrites the second brace; where the reader takes the next byte as a
// glyph whatever it is, a code goes behind that glyph and a backspace. The
// glyph after either is never trimmed as a trailing blank.
struct Line {
    std::string text;
    enum class Next : uint8_t { Any, Letter, Glyph } next = Next::Any;  // what the reader takes the next byte for
    size_t keep = 0;   // bytes that trimming leaves
    size_t glyphs = 0;

    void put(std::string_view codes, uint8_t glyph)
    {
        bool undone = false;
        if (next == Next::Letter && (!codes.empty() || glyph == 'B' || glyph == 'F')) {
            text += "{\b";
            undone = true;
        } else if (next == Next::Glyph && !codes.empty()) {
            text += static_cast<char>(glyph);
            text += '\b';
            undone = true;
        }
        if (undone) next = Next::Any;
        text += codes;
        text += static_cast<char>(glyph);
        glyphs++;
        if (undone) keep = text.size();
        next = next == Next::Letter ? Next::Glyph : next == Next::Glyph || glyph != '{' ? Next::Any : Next::Letter;
    }

    // The line and its end into out: trailing blanks go, and a line left
    // without a single glyph gets a run of blanks, so that on reading its
    // line end moves the cursor off column 1 and is not ignored.
    void end(std::string &out, size_t blanks)
    {
        size_t trailing = 0;
        while (text.size() - trailing > keep && text[text.size() - 1 - trailing] == ' ') trailing++;
        text.resize(text.size() - trailing);
        if (glyphs == trailing) text.append(blanks, ' ');
        out += text;
        out += "\r\n";
        *this = Line{};
    }
};

}  // namespace

std::string voreltext(const ScreenImage *canvas, int rows)
{
    std::string out;
    Line line;
    // The complement differs in every bit, so the first Cell gets both codes.
    uint8_t prev = static_cast<uint8_t>(~canvas[1]);
    for (int r = 0; r < rows; r++) {
        const uint8_t *cell = row_cells(canvas, r);
        for (int x = 0; x < SAVED_COLUMNS; x++, cell += 2) {
            uint8_t at = cell[1];
            char codes[6];
            size_t n = 0;
            if ((at ^ prev) & 0x70) codes[n++] = '{', codes[n++] = 'B', codes[n++] = colour_value((at >> 4) & 7);
            if ((at ^ prev) & 0x0F) codes[n++] = '{', codes[n++] = 'F', codes[n++] = colour_value(at & 0x0F);
            prev = at;
            line.put(std::string_view(codes, n), vorel_glyph(cell[0]));
        }
        line.end(out, 6);
    }
    return out;
}

std::string asciitext(const ScreenImage *canvas, int rows)
{
    std::string out;
    Line line;
    for (int r = 0; r < rows; r++) {
        const uint8_t *cell = row_cells(canvas, r);
        for (int x = 0; x < SAVED_COLUMNS; x++, cell += 2) line.put({}, vorel_glyph(cell[0]));
        line.end(out, 7);
    }
    return out;
}

// ------------------------------------------------------------ decoding ---

namespace {

// The bytes a run of plain characters stops at: a code's brace, the line
// end, the tab, CR and Ctrl-Z that the file's reading takes out, and the
// bell and backspace that are no glyphs.
constexpr std::array<bool, 256> STOPS_RUN = [] {
    std::array<bool, 256> t{};
    for (int c : {int{'{'}, 7, 8, 9, 10, 13, 26}) t[c] = true;
    return t;
}();

constexpr uint8_t TAB_BLANKS[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};

struct Decoder {
    PieceSource source;  // the pieces after in; none when next is null
    const VorelOptions &o;
    VorelDecoded &out;
    uint8_t attr;
    std::string_view in;  // the piece being read
    size_t pos = 0;       // ... its next byte
    bool ended = false;   // the end or a Ctrl-Z met
    // A line end waiting for the file to go on with something to draw: line
    // ends alone (empty lines at the end) never move the cursor on.
    bool held = false;

    // The next piece; false at the end.
    bool refill()
    {
        while (!ended && source.next && source.next(source.ctx, in)) {
            pos = 0;
            if (!in.empty()) return true;
        }
        ended = true;
        return false;
    }

    // The next byte as the file is read as text, -1 at its end.
    int get()
    {
        for (;;) {
            if (pos == in.size() && !refill()) return -1;
            uint8_t c = static_cast<uint8_t>(in[pos++]);
            if (c == 26) {
                ended = true;
                pos = in.size();
                return -1;
            }
            if (c != 13) return c;
        }
    }
    int next()
    {
        int c = get();
        if (c >= 0 && c != 10 && held) {
            line_end();
            held = false;
        }
        return c;
    }

    void echo(Echo e, const uint8_t *run = nullptr, size_t n = 0)
    {
        if (o.echo) o.echo(e, run, n, attr);
    }

    // The one place where the cursor goes down a row.
    void down()
    {
        out.y++;
        if (o.rows == VorelRows::Canvas && out.pic.height() < out.y && out.y <= MAX_PICTURE_ROWS)
            out.pic.rows.push_back(blank_row(Cell{' ', attr}));
    }

    static PictureRow blank_row(Cell blank)
    {
        PictureRow r;
        r.fill(blank);
        return r;
    }

    // Something to draw below the last row: decoding ends here.
    void cut()
    {
        out.end = ReadEnd::Cut;
        ended = true;
        in = {};
        pos = 0;
    }

    // Glyphs at the cursor, on to the next row after column 80; the first
    // one that would go below the last row ends the decoding.
    void glyphs(const uint8_t *s, size_t n)
    {
        while (n > 0) {
            if (out.y > MAX_PICTURE_ROWS) return cut();
            size_t k = std::min(n, static_cast<size_t>(SCREEN_W + 1 - out.x));
            if (o.rows != VorelRows::None) {
                if (out.pic.height() < out.y) out.pic.rows.resize(out.y, Picture::blankrow());
                Cell *cell = &out.pic.rows[out.y - 1][out.x - 1];
                for (size_t i = 0; i < k; i++) cell[i] = Cell{s[i], attr};
            }
            echo(Echo::Glyph, s, k);
            out.x += static_cast<int>(k);
            s += k;
            n -= k;
            if (out.x > SCREEN_W) {
                out.x = 1;
                echo(Echo::Wrap);
                down();
            }
        }
    }

    // One byte as the console writer takes it: the bell and the backspace
    // act, every other byte is a glyph (no line end or CR comes here).
    void byte(uint8_t c)
    {
        if (c == 7) {
            out.bells++;
            echo(Echo::Bell);
        } else if (c == 8) {
            if (out.x > 1) {
                out.x--;
                echo(Echo::Backspace);
            }
        } else {
            glyphs(&c, 1);
        }
    }

    void line_end()
    {
        out.x = 1;
        echo(Echo::Return);
        echo(Echo::LineFeed);
        down();
    }

    void colour_code(int letter, int value)
    {
        if (letter == 'B') {
            if (value >= '1' && value <= '8') attr = static_cast<uint8_t>((attr & 0x8F) | (value - '1') << 4);
        } else if (value >= '1' && value <= '9') {
            attr = static_cast<uint8_t>((attr & 0x70) | (value - '1'));
        } else if (value >= 'A' && value <= 'G') {
            attr = static_cast<uint8_t>((attr & 0x70) | (value - 'A' + 9));
        }
    }

    // A character of the drawing, and the plain ones that follow it: one
    // run from the byte just read (get gave the piece's last byte taken).
    void characters(int c)
    {
        // Of a tab's blanks those below the last row are dropped, as they
        // would not show; only a tab that starts below it cuts the drawing.
        if (c == 9) {
            size_t row_end = static_cast<size_t>(SCREEN_W + 1 - out.x);
            return glyphs(TAB_BLANKS, out.y == MAX_PICTURE_ROWS ? std::min(sizeof TAB_BLANKS, row_end) : sizeof TAB_BLANKS);
        }
        if (c == 7 || c == 8) return byte(static_cast<uint8_t>(c));
        size_t start = pos - 1;
        while (pos < in.size() && !STOPS_RUN[static_cast<uint8_t>(in[pos])]) pos++;
        glyphs(reinterpret_cast<const uint8_t *>(in.data()) + start, pos - start);
    }

    void run();
};

void Decoder::run()
{
    int c = next();
    while (c >= 0) {
        // Colour codes; a "{" with another letter is shown, and then even a
        // "{" right behind it is an ordinary character.
        bool shown = false;
        while (c == '{' && !shown) {
            int letter = next();
            if (letter == 'B' || letter == 'F') {
                int value = next();
                if (value < 0) return;  // a code cut off by the end shows nothing
                colour_code(letter, value);
                c = next();
                continue;
            }
            byte('{');
            if (letter < 0) return;
            shown = true;
            if (letter == 10) {
                c = letter;  // and the line ends as any other
            } else {
                byte(static_cast<uint8_t>(letter));
                c = next();
            }
        }
        if (c < 0) return;
        if (c != 10) {
            characters(c);
        } else if (out.x != 1) {
            if (o.last == LastLineEnd::Held) held = true;
            else line_end();
        }
        c = next();
    }
}

}  // namespace

VorelDecoded vorel_decode(PieceSource source, const VorelOptions &o)
{
    VorelDecoded out;
    out.x = o.start_x;
    if (o.rows == VorelRows::Canvas) out.pic.rows.assign(o.canvas_rows, Decoder::blank_row(Cell{' ', o.attr}));
    Decoder d{source, o, out, o.attr, {}};
    d.run();
    return out;
}

VorelDecoded vorel_decode(std::string_view bytes, const VorelOptions &o) { return vorel_decode(whole_source(bytes), o); }
