// scrolldemo - a view of a tall picture (scrolldemo.h) on the real terminal,
// scrolled by keys, for the end-to-end checks of the painter's scrolling.
//
// Row 1 says "top N" (the picture row on screen row 2); rows 2-25 show the
// picture from row N on. Keys: j and k move the view a row down and up, d
// and u three and five rows, J and K a screen; x marks the Cell under the
// view's middle row first column with 'X' (the picture changes beside the
// scroll) and moves the view a row down; q quits.
#include <algorithm>

#include "../scrolldemo.h"
#include "screen/backend.h"
#include "screen/console.h"
#include "terminal/tty.h"

static Cell marked[DEMO_ROWS + 1];  // 'X' where x marked a row, else {0, 0}

static void show(int top)
{
    cursorto(1, 1);
    textattr(0x1F);
    cleartoeol();
    cprintf("top %d", top);
    for (int y = 2; y <= SCREEN_H; y++) {
        const int row = top + y - 2;
        for (int x = 1; x <= SCREEN_W; x++) cell_at(x, y) = demo_cell(row, x);
        if (marked[row].ch) cell_at(1, y) = marked[row];
    }
    cursorto(1, SCREEN_H);
}

int main()
{
    tty_open(TtyMode::FullScreen);
    int top = 1;
    for (;;) {
        show(top);
        const int k = term_key().code;
        int by = 0;
        switch (k) {
        case 'j': by = 1; break;
        case 'k': by = -1; break;
        case 'd': by = 3; break;
        case 'u': by = -5; break;
        case 'J': by = DEMO_VIEW; break;
        case 'K': by = -DEMO_VIEW; break;
        case 'x': marked[top + DEMO_VIEW / 2] = Cell{'X', 0x4E}, by = 1; break;
        case 'q': term_exit(0);
        default: if (k < 0) term_exit(3);
        }
        top = std::clamp(top + by, 1, DEMO_ROWS - DEMO_VIEW + 1);
    }
}
