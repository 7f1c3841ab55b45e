// The painter, checked two ways: its bytes fed to a small model of a VT
// terminal must reproduce the Cell array, and typical paints must take the
// short forms (no repeated SGR, the cheapest cursor move).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/palette.h"
#include "screen/present.h"

namespace {

// ---------------------------------------------------- terminal model ---

constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct VtCell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;  // PC colour numbers; -1 the terminal's default
    bool blink = false;
};

// What a modelled terminal can do beyond an ANSI terminal's basics.
struct VtKind {
    bool edit = true;  // IL/DL/ICH/DCH
    bool bce = true;   // erased Cells take the pen's background
    bool rep = true;   // REP
    bool scroll = true;  // SU/SD
};

// Just enough of an xterm to run the painter's output: printing with the
// pending wrap at the right margin, CR/LF/BS/RI, CUP/CUU/CUD/CUF/CUB, the
// scroll region, SU/SD, IL/DL/ICH/DCH, EL/ED, REP, SGR, DECSCUSR and cursor
// visibility. A terminal without back-colour erase fills erased Cells with
// a mark in its default colours, so that they must be painted over; one
// without an operation fails the test when it gets it.
struct Vt {
    int w, h;
    VtKind kind;
    std::vector<VtCell> cells;
    int x = 1, y = 1;
    bool wrap_pending = false;
    VtCell pen;
    char32_t last = 0;  // the last glyph printed, for REP
    bool visible = true;
    int style = 0;  // the last DECSCUSR
    int top = 1, bottom;  // the scroll region

    Vt(int w_, int h_, VtKind k = {}) : w(w_), h(h_), kind(k), cells(w_ * h_), bottom(h_) {}
    VtCell &at(int cx, int cy) { return cells[(cy - 1) * w + (cx - 1)]; }
    VtCell erased() const { return kind.bce ? VtCell{' ', pen.fg, pen.bg} : VtCell{U'?', -1, -1}; }

    // Rows from r0 to the region's bottom move down (-1) or up (+1) by n; the
    // rows that come in are erased.
    void move_rows(int r0, int n, int dir)
    {
        auto row = [&](int r) { return cells.begin() + (r - 1) * w; };
        n = std::min(n, bottom - r0 + 1);
        if (dir > 0) std::copy(row(r0 + n), row(bottom + 1), row(r0));
        else std::copy_backward(row(r0), row(bottom + 1 - n), row(bottom + 1));
        int first = dir > 0 ? bottom + 1 - n : r0;
        std::fill(row(first), row(first + n), erased());
    }

    void line_feed()
    {
        if (y == bottom) move_rows(top, 1, +1);
        else y = std::min(h, y + 1);
        wrap_pending = false;
    }

    void print(char32_t c)
    {
        if (wrap_pending) {
            x = 1;
            line_feed();
        }
        VtCell cell = pen;
        cell.ch = last = c;
        at(x, y) = cell;
        if (x == w) wrap_pending = true;
        else x++;
    }

    int colour(const std::vector<int> &p, size_t &i)
    {
        uint32_t rgb = p.at(i + 2) << 16 | p.at(i + 3) << 8 | p.at(i + 4);
        i += 4;
        for (int c = 0; c < 16; c++)
            if (vga_rgb[c] == rgb) return c;
        ADD_FAILURE() << "colour outside the palette: " << std::hex << rgb;
        return -1;
    }

    void sgr(const std::vector<int> &p)
    {
        for (size_t i = 0; i < p.size(); i++) {
            int v = p[i];
            if (v == 0) pen = VtCell{};
            else if (v == 5) pen.blink = true;
            else if (v == 25) pen.blink = false;
            else if (v >= 30 && v <= 37) pen.fg = pc_of_ansi[v - 30];
            else if (v >= 90 && v <= 97) pen.fg = 8 + pc_of_ansi[v - 90];
            else if (v >= 40 && v <= 47) pen.bg = pc_of_ansi[v - 40];
            else if (v >= 100 && v <= 107) pen.bg = 8 + pc_of_ansi[v - 100];
            else if (v == 38) pen.fg = colour(p, i);
            else if (v == 48) pen.bg = colour(p, i);
            else ADD_FAILURE() << "unexpected SGR " << v;
        }
    }

    void erase(int from_x, int from_y, int to_x, int to_y)  // inclusive
    {
        for (int i = (from_y - 1) * w + from_x - 1; i <= (to_y - 1) * w + to_x - 1; i++) cells[i] = erased();
    }

    // The row's Cells from the cursor on move right (+1) or left (-1) by n.
    void shift(int n, int dir)
    {
        auto first = cells.begin() + (y - 1) * w + (x - 1), end = cells.begin() + y * w;
        n = std::min<int>(n, end - first);
        if (dir > 0) std::copy_backward(first, end - n, end), std::fill(first, first + n, erased());
        else std::copy(first + n, end, first), std::fill(end - n, end, erased());
    }

    void edit(int n, char final)
    {
        if (!kind.edit) return ADD_FAILURE() << "this terminal has no CSI " << final;
        if (final == '@' || final == 'P') return shift(n, final == '@' ? 1 : -1);
        if (y >= top && y <= bottom) move_rows(y, n, final == 'M' ? 1 : -1);
        x = 1;
    }

    void csi(const std::string &priv, std::vector<int> p, char final)
    {
        auto arg = [&](size_t i, int dflt) { return i < p.size() && p[i] ? p[i] : dflt; };
        bool was_pending = wrap_pending;
        wrap_pending = wrap_pending && final == 'm';
        if (priv == "?" && p == std::vector<int>{25}) visible = final == 'h';
        else if (priv == " " && final == 'q') style = arg(0, 0);
        else if (!priv.empty()) ADD_FAILURE() << "unexpected private sequence";
        else if (final == 'm') sgr(p.empty() ? std::vector<int>{0} : p), wrap_pending = was_pending;
        else if (final == 'H') y = std::min(arg(0, 1), h), x = std::min(arg(1, 1), w);
        else if (final == 'A') y = std::max(1, y - arg(0, 1));
        else if (final == 'B') y = std::min(h, y + arg(0, 1));
        else if (final == 'C') x = std::min(w, x + arg(0, 1));
        else if (final == 'D') x = std::max(1, x - arg(0, 1));
        else if (final == 'r') top = arg(0, 1), bottom = arg(1, h), x = y = 1;
        else if (final == 'J' && arg(0, 0) == 2) erase(1, 1, w, h);
        else if (final == 'J' && p.empty()) erase(x, y, w, h);
        else if (final == 'K' && p.empty()) erase(x, y, w, y);
        else if (final == 'L' || final == 'M' || final == '@' || final == 'P') edit(arg(0, 1), final);
        else if ((final == 'S' || final == 'T') && !kind.scroll) ADD_FAILURE() << "this terminal has no SU/SD";
        else if (final == 'S' || final == 'T') move_rows(top, arg(0, 1), final == 'S' ? 1 : -1);
        else if (final == 'b' && !kind.rep) ADD_FAILURE() << "this terminal has no REP";
        else if (final == 'b') for (int n = arg(0, 1); n > 0; n--) print(last);
        else ADD_FAILURE() << "unexpected CSI final " << final;
    }

    void feed(const std::string &s)
    {
        for (size_t i = 0; i < s.size();) {
            unsigned char b = s[i];
            if (b == 0x1b && s.at(i + 1) == 'M') {  // reverse index
                if (y == top) move_rows(top, 1, -1);
                else y = std::max(1, y - 1);
                wrap_pending = false;
                i += 2;
            } else if (b == 0x1b) {
                ASSERT_EQ(s.at(i + 1), '[') << "only CSI sequences are expected";
                i += 2;
                std::string priv;
                std::vector<int> p;
                bool digits = false;
                for (; !(s.at(i) >= '@' && s.at(i) <= '~'); i++) {
                    char c = s[i];
                    if (c >= '0' && c <= '9') {
                        if (!digits) p.push_back(0);
                        p.back() = p.back() * 10 + (c - '0');
                        digits = true;
                    } else if (c == ';') {
                        if (!digits) p.push_back(0);
                        digits = false;
                    } else {
                        priv += c;
                    }
                }
                csi(priv, p, s[i++]);
            } else if (b == '\r') {
                x = 1, wrap_pending = false, i++;
            } else if (b == '\n') {
                line_feed(), i++;
            } else if (b == '\b') {
                x = std::max(1, x - 1), wrap_pending = false, i++;
            } else {
                int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
                char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : b & 0x0F;
                for (int k = 1; k < len; k++) c = c << 6 | (s.at(i + k) & 0x3F);
                print(c);
                i += len;
            }
        }
    }
};

// The terminal shows what the console holds, cursor and shape included. A
// blank shows only its background.
void expect_shows(Vt &vt, const Console &c, bool ice = false)
{
    for (int y = 1; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            const Cell cell = c.cells[(y - 1) * SCREEN_W + (x - 1)];
            const VtCell &v = vt.at(x, y);
            ASSERT_EQ(v.ch, cp437_unicode[cell.ch]) << "at " << x << "," << y;
            ASSERT_EQ(v.bg, attr_bg(cell.attr, ice)) << "at " << x << "," << y;
            if (v.ch == ' ') continue;
            ASSERT_EQ(v.fg, cell.attr & 15) << "at " << x << "," << y;
            ASSERT_EQ(v.blink, attr_blinks(cell.attr, ice)) << "at " << x << "," << y;
        }
    EXPECT_EQ(vt.x, c.x);
    EXPECT_EQ(vt.y, c.y);
    EXPECT_EQ(vt.visible, c.shape != CursorShape::Hidden);
    if (c.shape != CursorShape::Hidden) {
        EXPECT_EQ(vt.style, c.shape == CursorShape::Block ? 2 : 4);
    }
}

// Terminals of the kinds the painter tells apart, each with its model.
struct Kind {
    const char *name;
    TermCaps caps;
    VtKind vt;
    int w, h;
};

TermCaps caps_of(VtKind k, int cols, int rows, bool truecolor = false, bool ice = false)
{
    TermCaps t;
    t.sgr = {truecolor, ice};
    t.edit = k.edit, t.bce = k.bce, t.rep = k.rep, t.scroll = k.scroll, t.cols = cols, t.rows = rows;
    return t;
}

constexpr VtKind LINUX_VT{true, true, false, false}, SCREEN_VT{true, false, false, false}, PLAIN_VT{false, false, false, false};
const Kind XTERM{"xterm 80x25", caps_of({}, 80, 25), {}, 80, 25};
const Kind XTERM_TALL{"xterm 132x40, truecolor", caps_of({}, 132, 40, true), {}, 132, 40};
const Kind LINUX{"Linux console", caps_of(LINUX_VT, 80, 25), LINUX_VT, 80, 25};
const Kind PLAIN{"unknown terminal", caps_of(PLAIN_VT, 0, 0), PLAIN_VT, 80, 25};

const Kind KINDS[] = {
    XTERM,
    XTERM_TALL,
    LINUX,
    {"GNU screen, size unknown", caps_of(SCREEN_VT, 0, 0), SCREEN_VT, 100, 30},
    {"size unknown, iCE colours", caps_of({}, 0, 0, false, true), {}, 90, 28},
    PLAIN,
};

// The console in a known state, painted once onto a model terminal: a valid
// painter over it. Every repaint goes to the model, which must then show
// the console.
struct PresentTest : ::testing::Test {
    Painter p;
    std::unique_ptr<Vt> vt;
    std::string out;

    void SetUp() override { use(XTERM); }
    void use(const Kind &k)
    {
        console_init(7);
        vt = std::make_unique<Vt>(k.w, k.h, k.vt);
        painter_reset(p, k.caps);
        repaint();
    }
    std::string repaint()
    {
        out.clear();
        paint(p, con, out);
        vt->feed(out);
        expect_shows(*vt, con, p.caps.sgr.ice);
        return out;
    }
};

// Rows of distinct letters in the start colours, the cursor home.
void letter_rows()
{
    for (int y = 1; y <= 25; y++) cursorto(1, y), cprintf("%s", std::string(30, static_cast<char>('A' + y - 1)).c_str());
    cursorto(1, 1);
}

// ------------------------------------------------------------- tests ---

// Random edits of every kind the editor makes, on every kind of terminal:
// whatever ways the painter picks, the terminal ends up showing the console.
TEST(Present, RandomEditsReachEveryKindOfTerminal)
{
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        std::mt19937 rng(k.w * 31 + k.h);
        auto pick = [&](int n) { return static_cast<int>(rng() % n); };
        auto some_attr = [&] { return static_cast<uint8_t>(pick(4) ? pick(256) : 7); };
        console_init(7);
        con.ice = k.caps.sgr.ice;  // the painter follows the console's switch
        Painter p;
        painter_reset(p, k.caps);
        Vt vt(k.w, k.h, k.vt);
        for (int step = 0; step < 500; step++) {
            const int x = 1 + pick(80), y = 1 + pick(25);
            switch (pick(12)) {
            case 0:  // a few scattered Cells
                for (int n = pick(8); n >= 0; n--) cell_at(1 + pick(80), 1 + pick(25)) = Cell{uint8_t(pick(256)), some_attr()};
                break;
            case 1:  // a run of text in one attribute, to the row's end at times
                textattr(some_attr());
                cursorto(x, y);
                for (int n = pick(90); n > 0 && con.x <= 80; n--) cell_at(con.x, con.y) = {uint8_t(pick(256)), con.attr}, con.x++;
                con.x = std::min(con.x, 80);
                break;
            case 2: moverect(1, 3, 80, 25, 1, 2); break;  // a row deleted
            case 3:  // a row inserted somewhere
                cursorto(1, y);
                insertline();
                break;
            case 4:  // a Cell deleted or inserted: the rest of the row moves
                if (pick(2)) moverect(x + (x < 80), y, 80, y, x, y), cell_at(80, y) = Cell{' ', some_attr()};
                else moverect(x, y, 79, y, x + 1, y), cell_at(x, y) = Cell{uint8_t(pick(256)), some_attr()};
                break;
            case 5:  // every row from 2 on one column left or right
                if (pick(2)) moverect(2, 2, 80, 25, 1, 2);
                else moverect(1, 2, 79, 25, 2, 2);
                break;
            case 6:  // one glyph many times
                for (int n = pick(40); n > 0 && x + n <= 80; n--) cell_at(x + n, y) = Cell{0xCD, 0x1E};
                break;
            case 7:  // the rest of a row or of the screen blank
                textattr(some_attr());
                setwindow(x, y, 80, pick(2) ? y : 25);
                clearwindow();
                setwindow(1, 1, 80, 25);
                break;
            case 8: setcursorshape(pick(3)); break;
            case 9: {  // the view scrolled by some rows, new ones coming in
                const int by = 1 + pick(23), top = 2 + pick(by < 23 ? 2 : 1);
                if (pick(2)) moverect(1, top + by, 80, 25, 1, top);
                else moverect(1, top, 80, 25 - by, 1, top + by);
                for (int n = pick(40); n >= 0; n--) cell_at(1 + pick(80), 1 + pick(25)) = Cell{uint8_t(pick(256)), some_attr()};
                break;
            }
            default: cursorto(x, y);
            }
            std::string bytes;
            paint(p, con, bytes);
            vt.feed(bytes);
            expect_shows(vt, con, k.caps.sgr.ice);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(PresentTest, NothingChangedSendsNothing) { EXPECT_EQ(repaint(), ""); }

TEST_F(PresentTest, TypedCharacterIsItsGlyphAlone)
{
    cursorto(10, 5);
    repaint();
    putch(0xC4);  // ─ in the attribute the terminal already has; the cursor follows by itself
    EXPECT_EQ(repaint(), "\u2500");
}

TEST_F(PresentTest, SgrOnlyWhereTheAttributeChanges)
{
    cursorto(1, 3);
    textattr(0x1E);
    cprintf("yellow on blue");
    textattr(0x1F);
    cprintf("white");
    textattr(0x9F);
    cprintf("blinking");
    textattr(0x1F);
    cprintf("steady");
    cursorto(1, 3);
    // Each change carries only what changed: fg and bg, then fg, blink, blink.
    EXPECT_EQ(repaint(), "\n\n\x1b[93;44myellow on blue\x1b[97mwhite\x1b[5mblinking\x1b[25msteady\r");
}

// A deleted and an inserted row, per kind of terminal: delete/insert line
// where it has them (inside a scroll region unless it is exactly 25 rows
// high), else a line feed or reverse index at a region's edge; the row that
// comes in needs no painting where erasing leaves the right background.
TEST_F(PresentTest, RowsMovedByTheTerminal)
{
    struct Case {
        const Kind &kind;
        std::string deleted, inserted;
    } cases[] = {
        {XTERM, "\x1b[5H\x1b[M\r", "\x1b[L\r"},
        {KINDS[4], "\x1b[5;25r\x1b[S\x1b[r\x1b[5H", "\x1b[5;25r\x1b[T\x1b[r\x1b[5H"},
        {LINUX, "\x1b[5H\x1b[M\r", "\x1b[L\r"},
        {PLAIN, "\x1b[5;25r\x1b[25H\n\x1b[r\x1b[25H" + std::string(80, ' ') + "\x1b[5H",
         "\x1b[5;25r\x1b[5H\x1bM\x1b[r\x1b[5H" + std::string(80, ' ') + "\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.name);
        use(c.kind);
        letter_rows();
        repaint();
        cursorto(1, 5);
        deleteline();  // rows 6-25 move up, 25 comes in blank
        EXPECT_EQ(repaint(), c.deleted);
        insertline();  // and back down, 5 blank
        EXPECT_EQ(repaint(), c.inserted);
    }
}

// A view of a tall picture: the status line on row 1, then picture rows
// from top on in rows first_row-25 (over it when first_row is 1). Each
// picture row differs from every other, in text and colours; the cursor
// stands on the view's bottom row.
void show_view(int top, int first_row = 2)
{
    textattr(0x1F);
    cursorto(1, 1);
    cprintf("X:01 Y:0001  status line");
    for (int y = first_row; y <= 25; y++) {
        const int row = top + y - first_row;
        textattr(static_cast<uint8_t>((row % 7 + 1) << 4 | (row % 15 + 1)));
        cursorto(1, y);
        cprintf("%s row %04d", std::string(1 + row % 40, static_cast<char>(0xB0 + row % 3)).c_str(), row);
        cleartoeol();
    }
    cursorto(1, 25);
}

// The view scrolled by some rows, down the picture (rows move up) or back,
// alone or with rows changed besides: the terminal moves the band by
// itself, leaves the status line alone, and only the rows that came in or
// changed are written. On xterm 80x25 the band ends at the screen's bottom
// (delete/insert line, no region); a taller one needs a region and scrolls
// it where the cursor stands; the Linux console and GNU screen get no SU/SD;
// a terminal with none of these takes line feeds or reverse indexes at the
// region's edge. A paint never costs more than writing the rows that changed.
TEST_F(PresentTest, ViewScrolledByTheTerminal)
{
    struct Case {
        int from, to;   // the view's top row before and after
        int first_row;  // the band's first screen row
        bool edits;     // a few Cells changed besides, one on row 2
        const char *xterm;  // the scroll's bytes on xterm 80x25 ("" where not checked)
    } cases[] = {
        {100, 101, 2, false, "\x1b[2H\x1b[M"},
        {100, 99, 2, false, "\x1b[2H\x1b[L"},
        {100, 105, 2, false, "\x1b[2H\x1b[5M"},
        {100, 95, 2, false, "\x1b[2H\x1b[5L"},
        {100, 123, 2, false, "\x1b[2H\x1b[23M"},
        {100, 101, 2, true, "\x1b[2H\x1b[M"},
        {100, 96, 2, true, "\x1b[2H\x1b[4L"},
        {100, 101, 1, false, "\n"},  // the whole screen, the cursor on its last row
        {100, 97, 1, true, "\x1b[3T"},
        {100, 101, 20, false, "\x1b[5A\x1b[M"},  // a band of six rows at the bottom
        {100, 98, 20, true, "\x1b[5A\x1b[2L"},
    };
    for (const Case &c : cases)
        for (const Kind *k : {&XTERM, &XTERM_TALL, &LINUX, &KINDS[3], &PLAIN}) {
            SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " from row " + std::to_string(c.first_row) +
                         (c.edits ? " edited" : "") + " on " + k->name);
            use(*k);
            show_view(c.from, c.first_row);
            repaint();
            show_view(c.to, c.first_row);
            if (c.edits) cell_at(7, 2) = Cell{'*', 0x4E}, cell_at(70, 25) = Cell{'#', 0x02}, cell_at(40, 13).attr ^= 0x08;
            const std::string bytes = repaint();
            if (c.first_row > 1) {
                EXPECT_EQ(bytes.find("status"), std::string::npos) << "the status line was written again";
            }
            // Against the whole screen written anew: the rows that came in
            // and the edited ones (row 2, 13 and 25 at most), a row's share,
            // and the scroll's few bytes.
            Painter fresh;
            painter_reset(fresh, k->caps);
            std::string full;
            paint(fresh, con, full);
            const size_t band = 26 - c.first_row, rows = std::abs(c.to - c.from) + (c.edits ? 3 : 0);
            EXPECT_LE(bytes.size(), full.size() * std::min(rows, band) / band + 20) << bytes.size() << " of " << full.size();
            if (k == &XTERM) {
                EXPECT_EQ(bytes.rfind(c.xterm, 0), 0u) << testing::PrintToString(bytes.substr(0, 40));
            }
        }
}

// Rows of unlike lengths, the bottom ones blank: a row inserted under a
// shorter one moves only the rows from it down, not the short row above
// (which the move would erase and write again), though the blank new row
// looks more like it than like the long one it replaces; a deleted row
// moves the blank rows too, which spares a scroll region.
TEST_F(PresentTest, RowsMovedAreTheRowsBelow)
{
    struct Case {
        const char *what;
        void (*edit)();
        const char *bytes;
    } cases[] = {
        {"inserted", insertline, "\x1b[L\r"},
        {"deleted", deleteline, "\x1b[M\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        console_init(7);
        for (int y = 2; y <= 20; y++) cursorto(1, y), cprintf("%s", std::string(y == 9 ? 5 : 70, static_cast<char>('A' + y)).c_str());
        cursorto(1, 10);
        repaint();
        c.edit();
        EXPECT_EQ(repaint(), c.bytes);
    }
}

// Edits within a row and blank runs, on xterm and on a terminal with none
// of its operations (where the model checks the Cells written instead).
TEST_F(PresentTest, RowEditsUseTheTerminalsOperations)
{
    struct Case {
        const char *what;
        void (*edit)();
        const char *xterm;
    } cases[] = {
        {"Del", [] { moverect(4, 3, 80, 3, 3, 3); }, "l\x1b[P\b"},
        {"insert", [] { moverect(3, 3, 79, 3, 4, 3), cell_at(3, 3) = Cell{'X', 7}, cursorto(4, 3); }, "\x1b[@X"},
        {"row blank", [] { cursorto(1, 3), cleartoeol(); }, "\r\x1b[K"},
        {"row blue", [] { textattr(0x17), cursorto(1, 3), cleartoeol(); }, "\r\x1b[44m\x1b[K"},
        {"screen blue", [] { textattr(0x17), clearwindow(); }, "\x1b[H\x1b[44m\x1b[J"},
        {"a line", [] { for (int x = 1; x <= 20; x++) cell_at(x, 3) = Cell{0xCD, 7}; }, "\r\u2550\x1b[19b\r\x1b[2C"},
    };
    for (const Case &c : cases)
        for (const Kind *k : {&XTERM, &PLAIN}) {
            SCOPED_TRACE(std::string(c.what) + " on " + k->name);
            use(*k);
            cursorto(1, 3);
            cprintf("hello world");
            cursorto(3, 3);
            repaint();
            c.edit();
            std::string bytes = repaint();
            if (k == &XTERM) {
                EXPECT_EQ(bytes, c.xterm);
            }
        }
}

TEST_F(PresentTest, CursorTakesTheCheapestMove)
{
    struct Case {
        int x, y;
        const char *bytes;
    } cases[] = {
        {11, 5, " "},          // one step right: the unchanged blank again
        {9, 5, "\b"},          {1, 6, "\n\r"},        {10, 7, "\n\n"},
        {10, 4, "\x1bM"},     {10, 2, "\x1b[3A"},     {50, 20, "\x1b[20;50H"}, {1, 1, "\x1b[H"},
        {1, 12, "\x1b[12H"},   {30, 5, "\x1b[20C"},
    };
    for (const Case &c : cases) {
        cursorto(10, 5);
        repaint();
        cursorto(c.x, c.y);
        EXPECT_EQ(repaint(), c.bytes) << c.x << "," << c.y;
    }
}

TEST_F(PresentTest, CursorShapesAndVisibility)
{
    struct Case {
        int shape;
        const char *bytes;
    } cases[] = {{1, "\x1b[2 q"}, {2, "\x1b[4 q"}, {0, "\x1b[?25l"}, {1, "\x1b[2 q\x1b[?25h"},
                 {1, ""}};
    for (const Case &c : cases) {
        setcursorshape(c.shape);
        EXPECT_EQ(repaint(), c.bytes) << c.shape;
    }
    TermCaps linux_console = term_caps("linux", nullptr, false);
    painter_reset(p, linux_console);
    paint(p, con, out);
    for (const Case &c : {Case{2, "\x1b[?2c"}, Case{1, "\x1b[?6c"}}) {
        setcursorshape(c.shape);
        out.clear();
        paint(p, con, out);
        EXPECT_EQ(out, c.bytes) << "Linux console " << c.shape;
    }
}

// A full paint clears in the background most blanks have and writes what
// differs from that; a terminal whose erase leaves its own colours gets
// every Cell.
TEST_F(PresentTest, FullPaintWritesWhatIsNotBlank)
{
    painter_reset(p, XTERM.caps);
    EXPECT_EQ(repaint(), "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[4 q\x1b[?25h");
    textattr(0x17);
    clearwindow();
    cprintf("hi");
    painter_reset(p, XTERM.caps);
    EXPECT_EQ(repaint(), "\x1b[0;37;44m\x1b[H\x1b[2Jhi\x1b[4 q\x1b[?25h");

    use(PLAIN);
    painter_reset(p, PLAIN.caps);
    std::string bytes = repaint();
    EXPECT_EQ(bytes.rfind("\x1b[0;37;40m\x1b[H\x1b[2J ", 0), 0u) << bytes.substr(0, 40);
    // 2000 blanks, a line end between rows, the cursor home and its shape.
    EXPECT_EQ(bytes.size(), 17 + 2000 + 24 * 2 + 3 + 5 + 6u);
}

TEST(Present, TerminalsByName)
{
    struct Case {
        const char *term, *colorterm;
        bool real_xterm;
        bool truecolor, linux_console, edit, bce, rep, scroll;
    } cases[] = {
        {"xterm-256color", nullptr, false, false, false, true, true, false, true},
        {"xterm-256color", "truecolor", true, true, false, true, true, true, true},
        {"tmux-256color", "24bit", false, true, false, true, true, false, true},
        {"screen.xterm-256color", nullptr, false, false, false, true, false, false, false},
        {"linux", nullptr, false, false, true, true, true, false, false},
        {"rxvt-unicode-256color", nullptr, false, false, false, true, true, false, true},
        {"dumb", "truecolor", false, true, false, false, false, false, false},
        {nullptr, nullptr, false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        TermCaps t = term_caps(c.term, c.colorterm, c.real_xterm);
        SCOPED_TRACE(c.term ? c.term : "unset");
        EXPECT_EQ(t.sgr.truecolor, c.truecolor);
        EXPECT_FALSE(t.sgr.ice);
        EXPECT_EQ(t.linux_console, c.linux_console);
        EXPECT_EQ(t.edit, c.edit);
        EXPECT_EQ(t.bce, c.bce);
        EXPECT_EQ(t.rep, c.rep);
        EXPECT_EQ(t.scroll, c.scroll);
    }
}

// From an unknown state a reset and every part; from a known one only what
// changed. In iCE colours bit 7 is a bright background.
TEST(Present, SgrCarriesWhatChanged)
{
    struct Case {
        int from;
        uint8_t to;
        SgrMode mode;
        const char *sgr;
    } cases[] = {
        {-1, 0x07, {}, "\x1b[0;37;40m"},
        {-1, 0x8F, {}, "\x1b[0;5;97;40m"},
        {-1, 0x16, {}, "\x1b[0;33;44m"},
        {0x07, 0x0F, {}, "\x1b[97m"},
        {0x07, 0x17, {}, "\x1b[44m"},
        {0x87, 0x07, {}, "\x1b[25m"},
        {0x07, 0x9E, {}, "\x1b[5;93;44m"},
        {0x07, 0x07, {}, ""},
        {-1, 0x4E, {true, false}, "\x1b[0;38;2;255;255;85;48;2;170;0;0m"},
        {0x4E, 0x46, {true, false}, "\x1b[38;2;170;85;0m"},
        {-1, 0xC7, {false, true}, "\x1b[0;37;101m"},
        {0x47, 0xC7, {false, true}, "\x1b[101m"},
        {-1, 0x9F, {true, true}, "\x1b[0;38;2;255;255;255;48;2;85;85;255m"},
    };
    for (const Case &c : cases) {
        std::string s;
        append_sgr(s, c.from, c.to, c.mode);
        EXPECT_EQ(s, c.sgr) << c.from << " to " << int(c.to);
    }
}

}  // namespace
