// charsets.cpp - the 15 character sets on F1-F10, the set line on the
// status line and the full-screen set chooser.
#include "commands/charsets.h"

#include "editor/drawing.h"
#include "editor/editor.h"
#include "screen/console.h"

// None of the entries is 07, 08, 0A or 0D: the console writer would act on
// those instead of showing them, and F-keys must always insert a glyph.
const std::array<std::array<uint8_t, 10>, 15> char_sets = {{
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC1, 0xC2},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCA, 0xCB},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5, 0xCF, 0xD1},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6, 0xD0, 0xD2},
    {0xC5, 0xCE, 0xD8, 0xD7, 0xE8, 0xE9, 0x9B, 0x9C, 0x99, 0xEF},
    {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xFE, 0xFA},
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF0, 0x7F, 0x0E, 0x0F},
    {0x18, 0x19, 0x1E, 0x1F, 0x10, 0x11, 0x12, 0x1D, 0x14, 0x15},
    {0xAE, 0xAF, 0xF2, 0xF3, 0xA9, 0xAA, 0xFD, 0xF6, 0xAB, 0xAC},
    {0xE3, 0xF1, 0xF4, 0xF5, 0xEA, 0x9D, 0xE4, 0xF8, 0xFB, 0xFC},
    {0xE0, 0xE1, 0xE2, 0xE5, 0xE6, 0xE7, 0xEB, 0xEC, 0xED, 0xEE},
    {0x80, 0x87, 0xA5, 0xA4, 0x98, 0x9F, 0xF7, 0xF9, 0xAD, 0xA8},
    {0x83, 0x84, 0x85, 0xA0, 0xA6, 0x86, 0x8E, 0x8F, 0x91, 0x92},
    {0x88, 0x89, 0x8A, 0x82, 0x90, 0x8C, 0x8B, 0x8D, 0xA1, 0x9E},
    {0x93, 0x94, 0x95, 0xA2, 0xA7, 0x96, 0x81, 0x97, 0xA3, 0x9A},
}};

// --------------------------------------------------------- the set line ---

// For sets 10-15 the text is one character longer than columns 30-80; with
// wrapping off its last blank lands in column 1 of row 1, which the position
// field covers again after the key, and row 2 is never touched.
void showset(int n)
{
    const auto &s = char_sets[n - 1];
    int x = wherex(), y = wherey();
    int wrap = con.wscroll;
    con.wscroll = 0;
    cursorto(30, 1);
    textcolor(color::White);
    textbackground(color::Blue);
    cprintf("Set %d : 1=%c 2=%c 3=%c 4=%c 5=%c 6=%c 7=%c 8=%c 9=%c 10=%c   ", n,
            s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
    con.wscroll = wrap;
    cursorto(x, y);
    textattr(drawing_attr());
}

// --------------------------------------------------------- the chooser ---

constexpr int FIRST_ROW = 5;  // set 1's row; set n stands on row n + 4

static void marker(int index, const char *text)
{
    cursorto(60, FIRST_ROW + index);
    textcolor(color::White);
    cprintf("%s", text);
}

static void drawchooser()
{
    textbackground(color::Black);
    clearwindow();
    setcursorshape(0);
    cursorto(16, 3);
    textcolor(color::White);
    cprintf("Choose a Set, Up and Down Arrow Keys, Esc to Abort");
    for (int n = 1; n <= 15; n++) {
        const auto &s = char_sets[n - 1];
        cursorto(20, FIRST_ROW + n - 1);
        textcolor(n % 2 ? color::Cyan : color::LightBlue);
        cprintf("Set %-2d :  %c  %c  %c  %c  %c  %c  %c  %c  %c  %c", n,
                s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
    }
}

// The highlighted set's index when the user confirms with Enter, or -1 when
// he leaves with Esc.
static int pickset()
{
    int at = E.current_set;
    marker(at, "<\xC4\xC4");
    for (;;) {
        int step = 0;
        switch (wholekey().code) {
        case keych::Enter: return at;
        case keych::Esc: return -1;
        case ext(scan::Up): step = at > 0 ? -1 : 0; break;
        case ext(scan::Down): step = at < 14 ? 1 : 0; break;
        }
        if (step == 0) continue;
        marker(at, "   ");
        at += step;
        marker(at, "<\xC4\xC4");
    }
}

void chooseset()
{
    CoveredScreen cover;
    drawchooser();
    int chosen = pickset();
    if (chosen >= 0) E.current_set = chosen;
    clearwindow();
    cover.restore();
    showcursor();
    showcolor();
    showset(E.current_set + 1);
}
