// main.cpp - vsketch on the real terminal.
//
// --help and --version are answered before the terminal is touched, so that
// they work in pipes and scripts and leave the terminal's modes alone.
#include <cstdio>
#include <cstring>

#include "commands/loop.h"
#include "screen/cp437.h"
#include "terminal/tty.h"

// Answers the two informational options straight from argv; otherwise opens the terminal
// full-screen and hands the whole command line to vsketch_main, which loads the first argument and
// runs the editor. The usage text is one string joined from adjacent literals, so each line
// carries its own newline.
static const char USAGE[] =
    "Usage: vsketch [FILE]\n"
    "       vsketch --help | --version\n"
    "\n"
    "A full-screen editor for colour text screens (80 columns, CP437) such as BBS\n"
    "menus and ANSI art: a picture of 1 to 10,000 rows seen through the terminal.\n"
    "FILE is the drawing to load; its name is offered when saving even if it\n"
    "does not exist yet. Vorel drawings, plain text, ANSI art, PCBoard, pipe and\n"
    "Ctrl-A screens, XBin and BIN are read, as a SAUCE record, a header, the\n"
    "extension or the codes in the text say (ANSI art under any name).\n"
    "\n"
    "Alt-Z inside the editor lists the keys; Alt-X leaves. Besides:\n"
    "  PgUp, PgDn     page through a tall picture; Ctrl-Home, Ctrl-End its first\n"
    "                 and last row; the mouse wheel scrolls the view\n"
    "  Alt-H          the picture's height (24 to 10,000 rows)\n"
    "  Alt-E          export as ANSI art, or the format the name's extension\n"
    "                 gives, with an optional SAUCE record\n"
    "  Alt-L          load; a name with * opens a picker that turns pages\n"
    "  Alt-N          iCE colours: the blink bit shows as a bright background\n"
    "  Alt-D          drawing tools: pen, colour, half-block, shade, line,\n"
    "                 rectangle, box, ellipse, fill (the mouse draws too)\n"
    "  Alt-Q          the drawing's SAUCE record: title, author, group, date, flags,\n"
    "                 font and comments, written with the next export\n"
    "  Alt-T          lettering in a TheDraw font (.tdf) from beside FILE,\n"
    "                 ~/.local/share/vsketch/fonts or $VSKETCH_FONTS\n"
    "  Alt-Backspace  undo the last change to the drawing, a load too (up to 1,000)\n"
    "  Alt-R          redo what was undone\n"
    "  mouse click    place the cursor; pick in the file and META lists\n";

// Only the first argument is compared, and exactly: `vsketch a.vor --help` loads a.vor, while
// `vsketch --Help` takes --Help as a drawing's name.
int main(int argc, char **argv)
{
    // The argc test comes first because argv[1] is null without arguments, and strcmp must not get
    // a null pointer.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // VERSION_TEXT ends in the CP437 byte E1, which is not valid UTF-8 by itself, hence the
    // conversion before printing.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", cp437_to_utf8(VERSION_TEXT).c_str());
        return 0;
    }
    // Must precede vsketch_main, which draws the title box and waits for a key before it loads
    // anything.
    tty_open(TtyMode::FullScreen);
    // The editor's loop is [[noreturn]], so leaving the editor does not pass back through here.
    return vsketch_main(argc, argv);
}
