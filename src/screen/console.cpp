// console.cpp - the console model: window, colours, cursor, the console
// writer's rules, the teletype road, rectangles and the key pairs.
#include "screen/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screen/backend.h"

Console con;
void (*console_echo)(Echo e, const uint8_t *run, size_t n, uint8_t attr) = nullptr;
void (*console_keyboard_lost)() = nullptr;

static void echo(Echo e, const uint8_t *run = nullptr, size_t n = 0)
{
    if (console_echo) console_echo(e, run, n, con.attr);
}

void console_init(uint8_t attr)
{
    con.attr = attr & 0x7F;
    con.ice = false;
    con.cells.fill(Cell{' ', con.attr});
    con.win = {1, 1, SCREEN_W, SCREEN_H};
    con.x = con.y = 1;
    con.shape = CursorShape::Underline;
    con.wscroll = 1;
    con.rows = SCREEN_H;
}

// ------------------------------------------------------------- colours ---

void textcolor(int c) { con.attr = (con.attr & 0x70) | (c & 0x8F); }
void textbackground(int c) { con.attr = (con.attr & 0x8F) | ((c & 7) << 4); }
void textattr(int a) { con.attr = a & 0xFF; }

// ---------------------------------------------------- window and cursor ---

static bool inside_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= SCREEN_W && bottom <= SCREEN_H &&
           left <= right && top <= bottom;
}

void setwindow(int left, int top, int right, int bottom)
{
    if (!inside_screen(left, top, right, bottom)) return;
    con.win = {left, top, right, bottom};
    con.x = left;
    con.y = top;
}

void cursorto(int x, int y)
{
    int sx = con.win.left + x - 1, sy = con.win.top + y - 1;
    if (sx < con.win.left || sx > con.win.right || sy < con.win.top || sy > con.win.bottom) return;
    con.x = sx;
    con.y = sy;
}

int wherex() { return con.x - con.win.left + 1; }
int wherey() { return con.y - con.win.top + 1; }

// --------------------------------------------------------- row motions ---

static void blank_run(int x1, int x2, int y)
{
    for (int x = x1; x <= x2; x++) cell_at(x, y) = Cell{' ', con.attr};
}

static void copy_run(int x1, int x2, int from, int to)
{
    std::memmove(&cell_at(x1, to), &cell_at(x1, from), sizeof(Cell) * (x2 - x1 + 1));
}

// Moves the rows top..bottom of columns left..right up by one; the bottom row
// becomes blank in the current attribute.
static void scroll_up(int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; y++) copy_run(left, right, y + 1, y);
    blank_run(left, right, bottom);
}

static void scroll_down(int left, int top, int right, int bottom)
{
    for (int y = bottom; y > top; y--) copy_run(left, right, y - 1, y);
    blank_run(left, right, top);
}

// ------------------------------------------------------ console writer ---

static bool is_control(uint8_t c) { return c == 7 || c == 8 || c == 10 || c == 13; }

// The bytes from s that go on the cursor's row as characters: up to a
// control byte, the window's right edge or the end. At least one, so that
// a cursor outside the window still writes and moves as a single byte would.
static size_t run_length(const uint8_t *s, size_t n, int x, bool glyphs)
{
    size_t room = x <= con.win.right ? static_cast<size_t>(con.win.right - x + 1) : 1;
    if (glyphs) return std::min(n, room);
    size_t len = 0;
    while (len < n && len < room && !is_control(s[len])) len++;
    return len;
}

// Writes bytes with the console writer's rules, reading the cursor at the
// start and setting it at the end. Ordinary bytes go a run at a time; a run
// ends where the byte-by-byte rules could first wrap or scroll. With glyphs
// set no byte is a control.
static void write_bytes(const uint8_t *s, size_t n, bool glyphs = false)
{
    const Window &w = con.win;
    int x = con.x, y = con.y;
    for (size_t i = 0; i < n;) {
        uint8_t c = s[i];
        size_t len = 1;
        switch (glyphs ? -1 : c) {
        case 7: term_bell(); echo(Echo::Bell); break;
        case 8: if (x > w.left) { x--; echo(Echo::Backspace); } break;
        case 10: y++; echo(Echo::LineFeed); break;
        case 13: x = w.left; echo(Echo::Return); break;
        default:
            len = run_length(s + i, n - i, x, glyphs);
            if (x >= 1 && x <= SCREEN_W && y >= 1 && y <= SCREEN_H) {
                int end = std::min(x + static_cast<int>(len), SCREEN_W + 1);
                for (int cx = x; cx < end; cx++) cell_at(cx, y) = Cell{s[i + (cx - x)], con.attr};
            }
            echo(Echo::Glyph, s + i, len);
            x += static_cast<int>(len);
        }
        i += len;
        if (x > w.right) {
            x = w.left;
            y += con.wscroll;
            echo(Echo::Wrap);
        }
        if (y > w.bottom) {
            scroll_up(w.left, w.top, w.right, w.bottom);
            y = w.bottom;
        }
    }
    con.x = x;
    con.y = y;
}

void putrun(const uint8_t *s, size_t n) { write_bytes(s, n); }

void putglyphs(const uint8_t *s, size_t n) { write_bytes(s, n, true); }

int cprintf(const char *format, ...)
{
    char small[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return n;
    if (static_cast<size_t>(n) < sizeof small) {
        write_bytes(reinterpret_cast<const uint8_t *>(small), n);
        return n;
    }
    std::vector<char> big(n + 1);
    va_start(ap, format);
    std::vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    write_bytes(reinterpret_cast<const uint8_t *>(big.data()), n);
    return n;
}

int putch(int c)
{
    uint8_t b = static_cast<uint8_t>(c);
    write_bytes(&b, 1);
    return c & 0xFF;
}

int outchr(int c) { return putch(c); }

// ---------------------------------------------------- teletype road ---

void stdout_putc(int c)
{
    uint8_t b = static_cast<uint8_t>(c);
    switch (b) {
    case 13: con.x = 1; echo(Echo::Return); break;
    case 8: if (con.x > 1) con.x--; echo(Echo::Backspace); break;
    case 10:
        con.x = 1;
        echo(Echo::Return);
        echo(Echo::LineFeed);
        if (con.y == SCREEN_H) scroll_up(1, 1, SCREEN_W, SCREEN_H);
        else con.y++;
        break;
    case 7: term_bell(); echo(Echo::Bell); break;
    default:
        cell_at(con.x, con.y) = Cell{b, con.attr};
        echo(Echo::Glyph, &b, 1);
        // The editor never writes past column 80 on this road; a terminal
        // would wrap there, so the model does too.
        if (++con.x > SCREEN_W) {
            con.x = 1;
            echo(Echo::Wrap);
            if (con.y == SCREEN_H) scroll_up(1, 1, SCREEN_W, SCREEN_H);
            else con.y++;
        }
    }
}

void stdout_puts(const char *s)
{
    while (*s) stdout_putc(static_cast<uint8_t>(*s++));
}

// ------------------------------------------------- clearing and lines ---

void clearwindow()
{
    for (int y = con.win.top; y <= con.win.bottom; y++) blank_run(con.win.left, con.win.right, y);
    con.x = con.win.left;
    con.y = con.win.top;
}

void cleartoeol() { blank_run(con.x, con.win.right, con.y); }

void insertline() { scroll_down(con.win.left, con.y, con.win.right, con.win.bottom); }

void deleteline() { scroll_up(con.win.left, con.y, con.win.right, con.win.bottom); }

// ---------------------------------------------------------- rectangles ---

int readrect(int left, int top, int right, int bottom, ScreenImage *image)
{
    if (!inside_screen(left, top, right, bottom)) return 0;
    size_t row = sizeof(Cell) * (right - left + 1);
    for (int y = top; y <= bottom; y++, image += row) std::memcpy(image, &cell_at(left, y), row);
    return 1;
}

int writerect(int left, int top, int right, int bottom, const ScreenImage *image)
{
    if (!inside_screen(left, top, right, bottom)) return 0;
    size_t row = sizeof(Cell) * (right - left + 1);
    for (int y = top; y <= bottom; y++, image += row) std::memcpy(&cell_at(left, y), image, row);
    return 1;
}

int moverect(int left, int top, int right, int bottom, int destleft, int desttop)
{
    int destright = destleft + right - left, destbottom = desttop + bottom - top;
    if (!inside_screen(left, top, right, bottom) ||
        !inside_screen(destleft, desttop, destright, destbottom))
        return 0;
    size_t row = sizeof(Cell) * (right - left + 1);
    auto copy = [&](int y) { std::memmove(&cell_at(destleft, desttop + y - top), &cell_at(left, y), row); };
    if (desttop > top)
        for (int y = bottom; y >= top; y--) copy(y);
    else
        for (int y = top; y <= bottom; y++) copy(y);
    return 1;
}

// ------------------------------------------------ cursor and keyboard ---

void setcursorshape(int n)
{
    if (n >= 0 && n <= 2) con.shape = static_cast<CursorShape>(n);
}

KeyEvent readkey()
{
    KeyEvent k = term_key();
    if (k.code < 0) {
        if (console_keyboard_lost) console_keyboard_lost();
        return {-1};
    }
    return k;
}
