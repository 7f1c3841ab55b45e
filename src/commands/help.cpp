// help.cpp - the key summary shown over the drawing.
//
// The box is copied over the drawing, and the screen underneath is put back
// from a copy afterwards.
#include "commands/help.h"

#include "editor/editor.h"
#include "screen/console.h"

// Where the box goes on the screen.
constexpr int HELP_LEFT = 10, HELP_TOP = 4;

void showhelp()
{
    CoveredScreen covered;
    setcursorshape(0);
    const help_detail::HelpImage *page = &help_image;
    // Any key but a page's turn closes the box, an extended one consumed whole.
    for (;;) {
        writerect(HELP_LEFT, HELP_TOP, HELP_LEFT + HELP_W - 1, HELP_TOP + HELP_H - 1, page->data());
        int key = wholekey().code;
        if (page == &help_image && key == ext(scan::PgDn)) page = &help_image_2;
        else if (page == &help_image_2 && key == ext(scan::PgUp)) page = &help_image;
        else break;
    }

    covered.restore();
    showcursor();
    modecursor();
}
