// viewer.cpp - vshow's program logic; the stream backend shows its output.
#include "viewer/viewer.h"

#include <string>

#include "formats/formats.h"
#include "formats/vorel.h"
#include "screen/backend.h"
#include "screen/console.h"

void (*vshow_drawing_begins)();

// The message is the program's own, whatever the reason; the reason goes
// to standard error.
[[noreturn]] static void cannot_open(const char *name, const Status &s)
{
    // Interrupted while it waited for a pipe's writer: no message.
    if (term_stop_requested()) term_exit(1);
    cprintf("File does not Exist!");
    term_note(("vshow: " + std::string(name) + ": " + s.why).c_str());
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

// The decoder's steps played on the console, which the backend streams.
static void replay(Echo e, const uint8_t *run, size_t n, uint8_t attr)
{
    switch (e) {
    case Echo::Glyph:
        textattr(attr);
        putglyphs(run, n);
        return;
    case Echo::Return: stdout_putc(13); return;
    case Echo::LineFeed: outchr(10); return;
    case Echo::Backspace: putch(8); return;
    case Echo::Bell: putch(7); return;
    case Echo::Wrap: return;  // the console wraps by itself after column 80
    }
}

ReadEnd showvorel(PieceSource source)
{
    return vorel_decode(source, {.start_x = wherex(), .attr = con.attr, .rows = VorelRows::None, .echo = replay}).end;
}

int vshow_main(int argc, char **argv)
{
    if (argc < 2) {
        stdout_puts("Must specify a filename!\n");
        term_exit(1);
    }
    // A pipe or a device is read too ("vshow <(command)"), as far as the
    // row limit.
    FileStream file;
    if (Status s = open_stream(argv[1], file); !s.ok()) cannot_open(argv[1], s);
    const Format &format = format_for_load(argv[1], file.piece, file.sauce ? &*file.sauce : nullptr);
    // A Vorel drawing is streamed as it is read; other art is laid out whole.
    Picture pic;
    ReadEnd end = format.flows ? ReadEnd::Whole : read_stream(file, format, pic);
    std::string said = "vshow: " + std::string(argv[1]) + ": ";
    if (!file.refused.empty()) {
        term_note((said + file.refused).c_str());
        term_exit(1);
    }
    textcolor(15);
    textbackground(0);
    if (vshow_drawing_begins) vshow_drawing_begins();
    if (format.flows) end = showvorel({next_piece, &file});
    else if (end != ReadEnd::Stopped) showpicture(pic);
    if (!file.note.empty()) term_note((said + file.note).c_str());
    if (end == ReadEnd::Cut) term_note(("vshow: " + cut_note(argv[1])).c_str());
    term_exit(1);
}
