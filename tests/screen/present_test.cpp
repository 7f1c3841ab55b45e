// The painter, checked two ways: its bytes fed to a small model of a VT
// terminal must reproduce the Cell array, and typical paints must take the
// short forms (no repeated SGR, the cheapest cursor move).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/present.h"

namespace {

// ---------------------------------------------------- terminal model ---

// The PC palette as 24-bit colours and the ANSI order of the 8 base colours.
constexpr uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct VtCell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;  // PC colour numbers; -1 the terminal's default
    bool blink = false;
};

// Just enough of an xterm to run the painter's output: printing with the
// pending wrap at the right margin, CR/LF/BS, CUP/CUU/CUD/CUF/CUB, ED 2,
// SGR, DECSCUSR and cursor visibility.
struct Vt {
    int w, h;
    std::vector<VtCell> cells;
    int x = 1, y = 1;
    bool wrap_pending = false;
    VtCell pen;
    bool visible = true;
    int style = 0;  // the last DECSCUSR
    int top = 1, bottom;  // the scroll region

    Vt(int w_, int h_) : w(w_), h(h_), cells(w_ * h_), bottom(h_) {}
    VtCell &at(int cx, int cy) { return cells[(cy - 1) * w + (cx - 1)]; }

    // Rows of the region move up (+1) or down (-1); the row that comes in
    // holds a mark that no paint would leave, so it must be painted over.
    void scroll(int dir)
    {
        auto row = [&](int r) { return cells.begin() + (r - 1) * w; };
        if (dir > 0) std::copy(row(top + 1), row(bottom + 1), row(top));
        else std::copy_backward(row(top), row(bottom), row(bottom + 1));
        std::fill(row(dir > 0 ? bottom : top), row(dir > 0 ? bottom : top) + w, VtCell{U'?', pen.fg, pen.bg});
    }

    void line_feed()
    {
        if (y == bottom) scroll(+1);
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
        cell.ch = c;
        at(x, y) = cell;
        if (x == w) wrap_pending = true;
        else x++;
    }

    int colour(const std::vector<int> &p, size_t &i)
    {
        uint32_t rgb = p.at(i + 2) << 16 | p.at(i + 3) << 8 | p.at(i + 4);
        i += 4;
        for (int c = 0; c < 16; c++)
            if (vga[c] == rgb) return c;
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
            else if (v == 38) pen.fg = colour(p, i);
            else if (v == 48) pen.bg = colour(p, i);
            else ADD_FAILURE() << "unexpected SGR " << v;
        }
    }

    void csi(const std::string &priv, std::vector<int> p, char final)
    {
        auto arg = [&](size_t i, int dflt) { return i < p.size() && p[i] ? p[i] : dflt; };
        wrap_pending = wrap_pending && final == 'm';
        if (priv == "?" && p == std::vector<int>{25}) visible = final == 'h';
        else if (priv == " " && final == 'q') style = arg(0, 0);
        else if (!priv.empty()) ADD_FAILURE() << "unexpected private sequence";
        else if (final == 'm') sgr(p.empty() ? std::vector<int>{0} : p);
        else if (final == 'H') y = std::min(arg(0, 1), h), x = std::min(arg(1, 1), w);
        else if (final == 'A') y = std::max(1, y - arg(0, 1));
        else if (final == 'B') y = std::min(h, y + arg(0, 1));
        else if (final == 'C') x = std::min(w, x + arg(0, 1));
        else if (final == 'D') x = std::max(1, x - arg(0, 1));
        else if (final == 'r') top = arg(0, 1), bottom = arg(1, h), x = y = 1;
        else if (final == 'J' && arg(0, 0) == 2) std::fill(cells.begin(), cells.end(), VtCell{' ', pen.fg, pen.bg});
        else ADD_FAILURE() << "unexpected CSI final " << final;
    }

    void feed(const std::string &s)
    {
        for (size_t i = 0; i < s.size();) {
            unsigned char b = s[i];
            if (b == 0x1b && s.at(i + 1) == 'M') {  // reverse index
                if (y == top) scroll(-1);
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

// The terminal shows what the console holds, cursor and shape included.
void expect_shows(Vt &vt, const Console &c)
{
    for (int y = 1; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            const Cell cell = c.cells[(y - 1) * SCREEN_W + (x - 1)];
            const VtCell &v = vt.at(x, y);
            ASSERT_EQ(v.ch, cp437_unicode[cell.ch]) << "at " << x << "," << y;
            ASSERT_EQ(v.fg, cell.attr & 15) << "at " << x << "," << y;
            ASSERT_EQ(v.bg, (cell.attr >> 4) & 7) << "at " << x << "," << y;
            ASSERT_EQ(v.blink, (cell.attr & 0x80) != 0) << "at " << x << "," << y;
        }
    EXPECT_EQ(vt.x, c.x);
    EXPECT_EQ(vt.y, c.y);
    EXPECT_EQ(vt.visible, c.shape != CursorShape::Hidden);
    if (c.shape != CursorShape::Hidden) {
        EXPECT_EQ(vt.style, c.shape == CursorShape::Block ? 2 : 4);
    }
}

// The console in a known state, painted once: a valid painter over it.
struct PresentTest : ::testing::Test {
    Painter p;
    std::string out;

    void SetUp() override
    {
        console_init(7);
        painter_reset(p, false);
        paint(p, con, out);
        out.clear();
    }
    std::string repaint()
    {
        out.clear();
        paint(p, con, out);
        return out;
    }
};

// ------------------------------------------------------------- tests ---

TEST(Present, RandomEditsReachEveryTerminalWidth)
{
    for (int width : {80, 132})
        for (bool truecolor : {false, true}) {
            SCOPED_TRACE("width " + std::to_string(width) + (truecolor ? " truecolor" : ""));
            std::mt19937 rng(width + truecolor);
            auto pick = [&](int n) { return static_cast<int>(rng() % n); };
            console_init(7);
            Painter p;
            painter_reset(p, truecolor);
            Vt vt(width, 40);
            for (int step = 0; step < 400; step++) {
                switch (pick(7)) {
                case 0:  // a few scattered Cells
                    for (int n = pick(8); n >= 0; n--)
                        cell_at(1 + pick(80), 1 + pick(25)) = Cell{uint8_t(pick(256)), uint8_t(pick(256))};
                    break;
                case 1:  // a run of text in one attribute, to the row's end at times
                    textattr(pick(256));
                    cursorto(1 + pick(80), 1 + pick(25));
                    for (int n = pick(90); n > 0 && con.x <= 80; n--) cell_at(con.x, con.y) = {uint8_t(pick(256)), con.attr}, con.x++;
                    con.x = std::min(con.x, 80);
                    break;
                case 2: moverect(1, 3, 80, 25, 1, 2); break;  // a row deleted
                case 5:  // a row inserted somewhere
                    cursorto(1, 1 + pick(25));
                    insertline();
                    break;
                case 3: setcursorshape(pick(3)); break;
                default: cursorto(1 + pick(80), 1 + pick(25));
                }
                std::string bytes;
                paint(p, con, bytes);
                vt.feed(bytes);
                expect_shows(vt, con);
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

TEST_F(PresentTest, RowsMovedByAScrollAreNotRepainted)
{
    for (int y = 1; y <= 25; y++) cursorto(1, y), cprintf("row %d", y);
    cursorto(1, 1);
    repaint();
    cursorto(1, 5);
    deleteline();  // rows 6-25 move up, 25 comes in blank
    EXPECT_EQ(repaint(), "\x1b[5;25r\x1b[25H\n\x1b[r\x1b[25H" + std::string(80, ' ') + "\x1b[5H");
    insertline();  // and back down, 5 blank
    EXPECT_EQ(repaint(), "\x1b[5;25r\x1b[5H\x1bM\x1b[r\x1b[5H" + std::string(80, ' ') + "\r");
}

TEST_F(PresentTest, CursorTakesTheCheapestMove)
{
    struct Case {
        int x, y;
        const char *bytes;
    } cases[] = {
        {11, 5, " "},          // one step right: the unchanged blank again
        {9, 5, "\b"},          {1, 6, "\n\r"},        {10, 7, "\n\n"},
        {10, 4, "\x1b[A"},     {50, 20, "\x1b[20;50H"}, {1, 1, "\x1b[H"},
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
    painter_reset(p, false, true);
    repaint();
    for (const Case &c : {Case{2, "\x1b[?2c"}, Case{1, "\x1b[?6c"}}) {
        setcursorshape(c.shape);
        EXPECT_EQ(repaint(), c.bytes) << "Linux console " << c.shape;
    }
}

TEST_F(PresentTest, ResetRepaintsEverything)
{
    painter_reset(p, false);
    std::string bytes = repaint();
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;37;40m", 0), 0u) << bytes.substr(0, 40);
    // 2000 blanks, a line end between rows, the cursor home and its shape.
    EXPECT_EQ(bytes.size(), 11 + 10 + 2000 + 24 * 2 + 3 + 5 + 6u);
}

TEST(Present, ColoursAreAlwaysExplicit)
{
    struct Case {
        uint8_t attr;
        bool truecolor;
        const char *params;
    } cases[] = {
        {0x07, false, "0;37;40"},
        {0x00, false, "0;30;40"},
        {0x8F, false, "0;5;97;40"},
        {0x4E, false, "0;93;41"},
        {0x16, false, "0;33;44"},
        {0x4E, true, "0;38;2;255;255;85;48;2;170;0;0"},
        {0x06, true, "0;38;2;170;85;0;48;2;0;0;0"},
    };
    for (const Case &c : cases) EXPECT_EQ(attr_sgr_params(c.attr, c.truecolor), c.params) << int(c.attr);
}

}  // namespace
