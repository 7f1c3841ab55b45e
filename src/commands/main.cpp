// main.cpp - vsketch on the real terminal.
//
// --help and --version are answered before the terminal is touched, so that
// they work in pipes and scripts and leave the terminal's modes alone.
#include <cstdio>
#include <cstring>

#include "commands/loop.h"
#include "screen/cp437.h"
#include "terminal/tty.h"

static const char USAGE[] =
    "Usage: vsketch [FILE]\n"
    "       vsketch --help | --version\n"
    "\n"
    "A full-screen editor for colour text screens (80x25, CP437) such as BBS\n"
    "menus. FILE is the drawing to load; its name is offered when saving even\n"
    "if it does not exist yet. A name ending in .ans, or a file whose SAUCE\n"
    "record says ANSi, is read as ANSI art (its first 24 rows).\n"
    "\n"
    "Alt-Z inside the editor lists the keys; Alt-X leaves. Besides:\n"
    "  Alt-E          export the drawing as ANSI art, with an optional SAUCE record\n"
    "  Alt-N          iCE colours: the blink bit shows as a bright background\n"
    "  Alt-Q          the drawing's SAUCE record: title, author, group, date, flags,\n"
    "                 font and comments, written with the next export\n"
    "  Alt-T          lettering in a TheDraw font (.tdf) from beside FILE,\n"
    "                 ~/.local/share/vsketch/fonts or $VSKETCH_FONTS\n"
    "  Alt-Backspace  undo the last change to the drawing, a load too (up to 1,000)\n"
    "  Alt-R          redo what was undone\n"
    "  mouse click    place the cursor; pick in the file and META lists\n";

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", cp437_to_utf8(VERSION_TEXT).c_str());
        return 0;
    }
    tty_open(TtyMode::FullScreen);
    return vsketch_main(argc, argv);
}
