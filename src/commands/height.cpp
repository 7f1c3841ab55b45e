// height.cpp - Alt-H: making the picture taller or shorter.
#include "commands/height.h"

#include <string>

#include "commands/dialog.h"
#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/prompts.h"

using namespace dialogcolour;

constexpr int HEIGHT_DIGITS = 5;

// The typed height, 0 for an empty answer, -1 for one that is no number of
// rows a picture may have.
static int typedheight()
{
    char typed[HEIGHT_DIGITS + 1] = "";
    inputtext(typed, HEIGHT_DIGITS);
    if (!typed[0]) return 0;
    int n = 0;
    for (const char *c = typed; *c; c++) {
        if (*c < '0' || *c > '9') return -1;
        n = n * 10 + (*c - '0');
    }
    return n >= PICTURE_MIN_ROWS && n <= MAX_PICTURE_ROWS ? n : -1;
}

// The lowest row that shows anything, 0 for none.
static int lastusedrow()
{
    int y = E.pic.height();
    while (y > 0 && !row_used(y)) y--;
    return y;
}

static void tell(const std::string &text)
{
    clearbottom();
    dialogcolours(LightRed);
    cprintf("%s", text.c_str());
    waitkey();
}

// Whether rows from below `rows` on may go: yes when none shows anything,
// else as the user answers.
static bool maycut(int rows)
{
    int used = lastusedrow();
    if (used <= rows) return true;
    clearbottom();
    dialogcolours(LightRed);
    cprintf("Rows %d-%d hold drawing, Cut them? ", rows + 1, used);
    return askyesno();
}

static void heightdialog()
{
    clearbottom();
    dialogcolours(LightRed);
    cprintf("Height (%d-%d), now %d:\r\n:", PICTURE_MIN_ROWS, MAX_PICTURE_ROWS, E.pic.height());
    int rows = typedheight();
    if (rows < 0) tell("The height must be " + std::to_string(PICTURE_MIN_ROWS) + " to " + std::to_string(MAX_PICTURE_ROWS) + " rows!");
    if (rows <= 0 || !maycut(rows)) return;
    set_height(rows);
    E.cursor_y = std::min(E.cursor_y, rows);
    follow_cursor();
}

void askheight()
{
    CoveredScreen cover;
    heightdialog();
    restorescreen(cover);
}
