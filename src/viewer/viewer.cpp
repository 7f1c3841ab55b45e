// viewer.cpp - vshow's program logic; the stream backend shows its output.
#include "viewer/viewer.h"

#include "viewer/pace.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/formats.h"
#include "formats/vorel.h"
#include "screen/backend.h"
#include "screen/console.h"

void (*vshow_drawing_begins)();
void (*vshow_steps)(Echo e, const uint8_t *run, size_t n, uint8_t attr);
void (*vshow_cells)(const Cell *cells, size_t n);

// Every message goes to standard error, a line each, so that standard
// output holds the drawing alone ("vshow menu.ans > menu.txt").
[[noreturn]] static void fail(const std::string &msg)
{
    term_note(msg.c_str());
    term_exit(1);
}

// The program's own words for a file that cannot be opened, whatever the
// reason, and the reason behind them; a directory is said to be one.
[[noreturn]] static void cannot_open(const char *name, const Status &s)
{
    // Interrupted while it waited for a pipe's writer: no message.
    if (term_stop_requested()) term_exit(1);
    struct stat st;
    if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) fail("vshow: " + std::string(name) + ": " + s.why);
    fail("File does not Exist! (" + std::string(name) + ": " + s.why + ")");
}

// A file of a kind that no format reads.
[[noreturn]] static void cannot_read(const char *name, const Status &s) { fail("vshow: " + std::string(name) + ": " + s.why); }

// The drawing's steps played on the console, which the backend streams.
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

// Where the drawing's steps go: straight to a backend that takes them as
// they are (vshow's stream, which would get them from the console one by
// one all the same), else through the console.
static void step(Echo e, const uint8_t *run = nullptr, size_t n = 0, uint8_t attr = 0)
{
    (vshow_steps ? vshow_steps : replay)(e, run, n, attr);
}

static void line_end()
{
    step(Echo::Return);
    step(Echo::LineFeed);
}

// How far the drawing has come, as rows are shown while they settle.
struct Showing {
    bool begun = false;    // the output is the drawing (begin_drawing)
    bool at_left = false;  // laid-out art has been taken to the left edge
};

// From here on the output is the drawing, which starts in white on black.
static void begin_drawing(Showing &s)
{
    if (std::exchange(s.begun, true)) return;
    textcolor(15);
    textbackground(0);
    if (vshow_drawing_begins) vshow_drawing_begins();
}

// Rows of a picture from column 1, each up to its last Cell that is more
// than a blank on black; a full row wraps by itself. ice is the picture's
// flag (as far as it is known for rows that settled while it was read).
static void showrows(Showing &s, std::span<const PictureRow> rows, bool ice)
{
    if (!std::exchange(s.at_left, true) && wherex() != 1) line_end();  // art is laid out from the left edge
    con.ice = ice;
    for (const PictureRow &row : rows) {
        int width = used_width(row);
        uint8_t run[SCREEN_W];
        if (vshow_cells) vshow_cells(row.data(), static_cast<size_t>(width));
        for (int x = 0; x < width && !vshow_cells;) {
            int n = 0;
            for (uint8_t a = row[x].attr; x + n < width && row[x + n].attr == a; n++) run[n] = row[x + n].ch;
            step(Echo::Glyph, run, static_cast<size_t>(n), row[x].attr);
            x += n;
        }
        if (width < SCREEN_W) line_end();
        else step(Echo::Wrap);
    }
}

// Rows that settled while the art was read: shown at once.
static void show_settled(void *showing, std::span<const PictureRow> rows, bool ice)
{
    auto &s = *static_cast<Showing *>(showing);
    begin_drawing(s);
    showrows(s, rows, ice);
}

ReadEnd showvorel(PieceSource source)
{
    return vorel_decode(source, {.start_x = wherex(), .attr = con.attr, .rows = VorelRows::None, .echo = step}).end;
}

// What of a picture the terminal does not show, said after it (an XBin's
// columns past 80, its own font and palette), a line each.
static void say_unshown(const std::string &said, const Picture &pic)
{
    if (pic.width > SCREEN_W)
        term_note((said + std::to_string(pic.width - SCREEN_W) + " columns right of column 80 not shown").c_str());
    bool font = !pic.font.empty(), palette = !pic.palette.empty();
    if (font || palette)
        term_note((said + "its own " + (font && palette ? "font and palette" : font ? "font" : "palette") +
                   " not shown: the terminal's stand in")
                      .c_str());
}

static const char USAGE[] =
    "usage: vshow [--wrap dos|late] [--baud N] [FILE | -]\n"
    "       vshow --help | --version\n";
static const char HELP[] =
    "\n"
    "Prints a Vorel drawing, ANSI art, a BBS screen in PCBoard, pipe or Ctrl-A\n"
    "codes, an XBin or a BIN in colour from where the cursor stands, however\n"
    "long. Without FILE, or with -, it reads standard input.\n"
    "  --wrap dos   a line end right behind a full row of art leaves an empty row\n"
    "  --wrap late  it does not (art made for xterm and the like); without the\n"
    "               option the file's own rows tell\n"
    "  --baud N     show it at N bits per second, as over a modem (10 bits a byte)\n"
    "With COLORTERM=truecolor or 24bit the exact VGA colours are sent.\n"
    "Ctrl-Z puts the terminal's colours back before vshow stops.\n"
    "Exit status: 0 shown, 1 it cannot be shown, 2 a wrong call.\n";

// The bits per second --baud gives; a wrong number is said and ends vshow.
template <typename Answer>
static int64_t baud_of(const char *text, Answer &answer)
{
    int64_t bps = parse_bits_per_second(text);
    if (!bps)
        answer(1, "vshow: --baud takes bits per second, a whole number from 1 to " + std::to_string(MOST_BITS_PER_SECOND) + "\n",
               true);
    return bps;
}

VshowArgs vshow_args(int argc, char **argv)
{
    VshowArgs a;
    auto answer = [&](int status, std::string text, bool err) {
        if (a.answered < 0) a.answered = status, a.answer = std::move(text), a.to_stderr = err;
    };
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        std::optional<Wrap> wrap;
        if (arg == "--help") answer(0, std::string(USAGE) + HELP, false);
        else if (arg == "--version") answer(0, "vshow (VorelSketch) 1.02\n", false);
        else if (arg == "--wrap" && i + 1 < argc && (wrap = wrap_named(argv[i + 1]))) a.wrap = *wrap, i++;
        else if (arg.starts_with("--wrap=") && (wrap = wrap_named(arg.substr(7)))) a.wrap = *wrap;
        else if (arg == "--baud" || arg.starts_with("--baud=")) a.baud = baud_of(arg == "--baud" ? (++i < argc ? argv[i] : "") : argv[i] + 7, answer);
        else if (arg.starts_with("-") && arg.size() > 1) answer(2, USAGE, true);
        else if (a.file) answer(2, "vshow: one file at a time, not also \"" + std::string(arg) + "\"\n" + USAGE, true);
        else a.file = argv[i];
    }
    // Without a name standard input is the drawing, unless it is the
    // terminal, where nobody would type one.
    if (!a.file && isatty(STDIN_FILENO)) answer(2, "Must specify a filename!\n" + std::string(USAGE), true);
    return a;
}

int vshow_main(int argc, char **argv)
{
    VshowArgs args = vshow_args(argc, argv);
    if (args.answered >= 0) {
        if (args.to_stderr) std::fputs(args.answer.c_str(), stderr);
        else stdout_puts(args.answer.c_str());
        term_exit(args.answered);
    }
    const char *name = args.file && std::string_view(args.file) != "-" ? args.file : "-";
    // A pipe or a device is read too ("vshow <(command)", "cat x | vshow").
    FileStream file;
    file.wrap = args.wrap;
    Showing showing;
    file.settled = {show_settled, &showing};
    file.endless = true;  // a viewer has no row limit: ANSI art's rows are shown as they go
    if (Status s = open_stream(name == std::string_view("-") ? "/dev/stdin" : name, file); !s.ok()) cannot_open(name, s);
    if (Status s = readable(file); !s.ok()) cannot_read(name, s);
    const Format &format = format_for_load(name, file.piece, file.sauce ? &*file.sauce : nullptr);
    // A Vorel drawing is streamed as it is read; other art is laid out, and
    // shown as its rows settle (ANSI in a regular file) or else whole.
    Picture pic;
    ReadEnd end = format.flows ? ReadEnd::Whole : read_stream(file, format, pic);
    if (!file.refused.empty()) cannot_read(name, {file.refused});
    std::string said = "vshow: " + std::string(name) + ": ";
    begin_drawing(showing);
    if (format.flows) end = showvorel({next_piece, &file});
    else if (end != ReadEnd::Stopped) showrows(showing, pic.rows, pic.ice);
    if (!file.note.empty()) term_note((said + file.note).c_str());
    if (end == ReadEnd::Cut) term_note(("vshow: " + cut_note(name)).c_str());
    if (pic.approximated) term_note(("vshow: " + approximated_note(name)).c_str());
    say_unshown(said, pic);
    term_exit(0);
}
