// colors.cpp - the colour dialog, colour under the cursor, global recolouring.
//
// The drawing colours live in the editor's state (E); these commands change
// them or the picture as a whole and always leave the status line's
// colour sample showing what is current.
#include "commands/colors.h"

#include <cstdlib>

#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"

namespace {

// -------------------------------------------------------------- palette ---

constexpr int FG_COUNT = 16;

constexpr uint8_t attribute(int fg, int bg) { return static_cast<uint8_t>(bg << 4 | fg); }

// ------------------------------------------------------- colour dialog ---

// Writes the numbers 0..count-1 from (15,row), each in its own colours and
// followed by a blank on black. Zero is drawn inverted since black on black
// could not be seen.
void samplerow(int row, int count, uint8_t (*colours)(int))
{
    cursorto(15, row);
    for (int i = 0; i < count; i++) {
        textattr(colours(i));
        cprintf("%d", i);
        textbackground(color::Black);
        putch(' ');
    }
}

uint8_t fgsample(int i) { return i == 0 ? attribute(color::Black, color::LightGrey) : attribute(i, color::Black); }
uint8_t bgsample(int i) { return i == 0 ? attribute(color::White, color::Black) : attribute(color::Black, i); }

// Asks at (20,row) and stores the answer in *colour if it names one of
// count colours. The answer is read like C's atoi: blanks, a sign, digits up
// to the first other character, and no digits at all meaning 0 (so a letter
// picks black). An empty answer means the user kept the colour.
void askcolour(int row, const char *question, int maxlen, int count, int *colour)
{
    char answer[4];
    cursorto(20, row);
    cprintf("%s", question);
    inputupper(answer, maxlen);
    if (answer[0] == '\0') return;
    long value = std::strtol(answer, nullptr, 10);
    if (value >= 0 && value < count) *colour = static_cast<int>(value);
}

}  // namespace

// ---------------------------------------------------------- commands ---

int background_count() { return E.ice ? 16 : 8; }

void toggleice()
{
    E.ice = !E.ice;  // the Cells stay; only how bit 7 shows changes
    E.bg_color %= background_count();
    showcolor();
}

void colordialog()
{
    CoveredScreen covered;

    textbackground(color::Black);
    clearwindow();
    samplerow(5, FG_COUNT, fgsample);
    samplerow(7, background_count(), bgsample);
    textattr(attribute(color::Cyan, color::Black));
    askcolour(10, "Foreground: ", 2, FG_COUNT, &E.fg_color);
    askcolour(12, "Background: ", E.ice ? 2 : 1, background_count(), &E.bg_color);

    clearwindow();
    covered.restore();
    showcursor();
    showcolor();
}

void colorunder()
{
    uint8_t attr = cell(E.cursor_x, E.cursor_y).attr;
    E.bg_color = attr >> 4 & (background_count() - 1);  // without iCE bit 7 is blink, no colour: dropped
    E.fg_color = attr & 15;
    showcolor();
}

void globalcolor()
{
    uint8_t to = attribute(E.fg_color, E.bg_color);
    uint8_t under = cell(E.cursor_x, E.cursor_y).attr;
    uint8_t from = attribute(under & 15, under >> 4 & (background_count() - 1));
    recolour(from, to);
    showcolor();
}
