// help.cpp - the key summary shown over the drawing.
//
// The box is copied over the drawing, and the screen underneath is put back
// from a copy afterwards.
#include "commands/help.h"

#include <iterator>

#include "editor/editor.h"
#include "screen/console.h"

// Where the box goes on the screen.
constexpr int HELP_LEFT = 10, HELP_TOP = 4;

void showhelp()
{
    CoveredScreen covered;
    setcursorshape(0);
    const help_detail::HelpImage *pages[] = {&help_image, &help_image_2, &help_image_3};
    constexpr int LAST = std::size(pages) - 1;
    // Any key but a page's turn closes the box, an extended one consumed whole.
    for (int page = 0;;) {
        writerect(HELP_LEFT, HELP_TOP, HELP_LEFT + HELP_W - 1, HELP_TOP + HELP_H - 1, pages[page]->data());
        int key = wholekey().code;
        if (page < LAST && key == ext(scan::PgDn)) page++;
        else if (page > 0 && key == ext(scan::PgUp)) page--;
        else break;
    }

    covered.restore();
    showcursor();
    modecursor();
}
