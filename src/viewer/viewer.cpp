// viewer.cpp - vshow's program logic; the stream backend shows its output.
#include "viewer/viewer.h"

#include <string>

#include "formats/ansi.h"
#include "formats/vorel.h"
#include "screen/backend.h"
#include "screen/console.h"

void (*vshow_drawing_begins)();

[[noreturn]] static void cannot_open()
{
    // Interrupted while it waited for a pipe's writer: no message.
    if (term_stop_requested()) term_exit(1);
    cprintf("File does not Exist!");
    term_exit(1);
}

static void line_end()
{
    stdout_putc(13);
    outchr(10);
}

// A picture's rows from column 1, each up to its last Cell that is more
// than a blank on black; a full row wraps by itself.
static void showpicture(const Picture &pic)
{
    if (wherex() != 1) line_end();  // art is laid out from the left edge
    con.ice = pic.ice;
    for (const PictureRow &row : pic.rows) {
        int width = used_width(row);
        uint8_t run[SCREEN_W];
        for (int x = 0; x < width;) {
            int n = 0;
            for (uint8_t a = row[x].attr; x + n < width && row[x + n].attr == a; n++) run[n] = row[x + n].ch;
            textattr(row[x].attr);
            putglyphs(run, n);
            x += n;
        }
        if (width < SCREEN_W) line_end();
    }
}

int vshow_main(int argc, char **argv)
{
    if (argc < 2) {
        stdout_puts("Must specify a filename!\n");
        term_exit(1);
    }
    // A pipe or a device is read too ("vshow <(command)"), as far as the
    // row limit.
    const bool ansi = ansi_named(argv[1]);
    AnsiFile art;
    DrawingFile f;
    if (ansi ? !readansifile(argv[1], false, art) : !f.open(argv[1])) cannot_open();
    textcolor(15);
    textbackground(0);
    if (vshow_drawing_begins) vshow_drawing_begins();
    ReadEnd end = art.end;
    if (!ansi) {
        end = readdrawing(f);
        f.close();
    } else if (end != ReadEnd::Stopped) {
        showpicture(art.pic);
    }
    if (end == ReadEnd::Cut) term_note(("vshow: " + cut_note(argv[1])).c_str());
    term_exit(1);
}
