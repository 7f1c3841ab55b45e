// viewer.cpp - vshow's program logic; the stream backend shows its output.
#include "viewer/viewer.h"

#include "files/vorel.h"
#include "screen/backend.h"
#include "screen/console.h"

void (*vshow_drawing_begins)();

int vshow_main(int argc, char **argv)
{
    if (argc < 2) {
        stdout_puts("Must specify a filename!\n");
        term_exit(1);
    }
    DrawingFile f;
    if (!f.open(argv[1])) {
        cprintf("File does not Exist!");
        term_exit(1);
    }
    textcolor(15);
    textbackground(0);
    if (vshow_drawing_begins) vshow_drawing_begins();
    readdrawing(f);
    f.close();
    term_exit(1);
}
