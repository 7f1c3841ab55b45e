// stream.cpp - vshow's backend: the console's output events as a stream.
//
// vshow prints into the terminal's normal screen, below whatever the shell
// left there, and lets it scroll; so instead of painting a screen it follows
// the console writer event by event: colours as SGR, CP437 glyphs as UTF-8,
// line ends and wraps as CR LF. Standard output gets the same stream when it
// is a file or a pipe ("vshow menu.vor > menu.ans", "vshow menu.vor | less -R").
#include "viewer/stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "screen/backend.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/palette.h"
#include "screen/stopsignal.h"
#include "viewer/pace.h"

namespace {

// ------------------------------------------------------------ the stream ---

constexpr uint8_t START_ATTR = 7;  // the console's colours when vshow starts

char out[1 << 16];        // bytes not yet written to standard output
size_t used;              // ... how many
bool broken;              // a write failed: the rest is dropped
int shown = -1;           // the colours the terminal is set to, as an attribute; -1 its own
bool drawing;             // the drawing has begun: its colours are sent
bool truecolor;           // COLORTERM says 24-bit colours: the exact VGA ones are sent
std::string notes;        // term_note lines for standard error at exit
Pace pace;                // how fast the bytes may go (vshow --baud)

struct alignas(8) Glyph {
    char bytes[4];  // UTF-8 form of a CP437 code, copied whole for speed (one word, aligned)
    uint8_t len;    // ... how many of the bytes count
};
std::array<Glyph, 256> glyphs;  // filled by stream_open

// ------------------------------------------------------------- Ctrl-Z ---
// Ctrl-Z finds the terminal in the drawing's colours: they go back to the
// terminal's own before vshow stops, and come again when it goes on
// (SIGCONT), where it stopped. A stop that comes while the buffer is being
// written waits for the end of the glyph or colour code the written bytes
// stop in.

int sent = -1;                    // the colours the terminal is in after the buffers written whole
volatile sig_atomic_t writing;    // the buffer is being written: a stop waits for a sound place
volatile sig_atomic_t stop_due;   // ... and one is waiting

SgrMode sgr_mode(bool ice) { return SgrMode{.truecolor = truecolor, .ice = ice}; }

// write(2) to standard output until all is written or it fails; safe in a
// signal handler.
void write_out(const char *bytes, size_t n)
{
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
}

void on_tstp(int);

void catch_tstp()
{
    struct sigaction sa{};
    sa.sa_handler = on_tstp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
}

// Stops the program with the terminal in its own colours, the terminal
// being in colours now (-1: its own), and puts them back when it goes on.
// Safe in a signal handler.
void stop_in(int colours)
{
    int saved = errno;
    if (colours >= 0) write_out("\x1b[0m", 4);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    std::raise(SIGTSTP);  // stopped here until SIGCONT
    catch_tstp();
    char sgr[SGR_MAX];
    if (colours >= 0) write_out(sgr, static_cast<size_t>(sgr_change(sgr, -1, static_cast<uint8_t>(colours), sgr_mode(con.ice))));
    errno = saved;
}

// Between writes the terminal is in the colours sent; in the middle of one
// the stop is left to the writing.
void on_tstp(int)
{
    if (writing) stop_due = 1;
    else stop_in(sent);
}

// The colours a colour code of the stream takes the terminal to from
// `from`: the change that writes exactly these bytes (-1 for a reset, and
// where none does).
int code_colours(int from, std::string_view code)
{
    if (code == "\x1b[0m") return -1;
    char sgr[SGR_MAX];
    for (bool ice : {con.ice, !con.ice})
        for (int a = 0; a < 256; a++)
            if (std::string_view(sgr, static_cast<size_t>(sgr_change(sgr, from, static_cast<uint8_t>(a), sgr_mode(ice)))) == code) return a;
    return -1;
}

// The bytes of the glyph (UTF-8) or colour code that starts at byte i of
// the buffer.
size_t token_length(size_t i)
{
    auto b = static_cast<uint8_t>(out[i]);
    if (b == 0x1b) {
        const void *m = std::memchr(out + i, 'm', used - i);
        return m ? static_cast<size_t>(static_cast<const char *>(m) - (out + i)) + 1 : used - i;
    }
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// Where the writing may stop at or after byte p of the buffer without
// cutting a glyph or a colour code in two, and the colours the terminal is
// in there: every code before it read back.
size_t sound_end(size_t p, int &colours)
{
    colours = sent;
    size_t i = 0;
    while (i < p) {
        size_t n = token_length(i);
        if (out[i] == '\x1b') colours = code_colours(colours, std::string_view(out + i, n));
        i += n;
    }
    return std::min(i, used);
}

// A stop waited for while the first done bytes were written: the rest of a
// glyph or a code they cut is written, then vshow stops there. Returns the
// bytes written then.
size_t stop_while_writing(size_t done)
{
    int colours;
    size_t end = sound_end(done, colours);
    write_out(out + done, end - done);
    stop_due = 0;
    stop_in(colours);
    return end;
}

// ------------------------------------------------------------ the stream ---

void flush()
{
    size_t done = 0;
    writing = 1;
    while (done < used && !broken) {
        if (stop_due) {
            done = stop_while_writing(done);
            continue;
        }
        // A write that waits (on a pipe, a terminal held with Ctrl-S, the
        // pace of --baud) gives way to a stop: the rest is dropped.
        ssize_t n = pace.bits_per_second && stop_signal() ? -1 : paced_write(pace, STDOUT_FILENO, out + done, used - done);
        if (n < 0 && errno == EINTR && !stop_signal()) continue;
        if (n <= 0) broken = true;
        else done += static_cast<size_t>(n);
    }
    sent = shown;
    used = 0;
    writing = 0;
    if (stop_due) {  // it came as the writing ended
        stop_due = 0;
        stop_in(sent);
    }
}

void put(const char *s, size_t n)
{
    if (used + n > sizeof out) flush();
    std::memcpy(out + used, s, n);
    used += n;
}

void control(Echo e)
{
    // A terminal that scrolls fills the new row with the background set:
    // the colours go back to the terminal's own before a row is left.
    if (e != Echo::Backspace && e != Echo::Bell && shown >= 0 && attr_bg(static_cast<uint8_t>(shown), con.ice)) {
        put("\x1b[0m", 4);
        shown = -1;
    }
    switch (e) {
    case Echo::Glyph: break;
    case Echo::Return:
        put("\r", 1);
        // The model's rows are never shown here, only its column counts;
        // keeping its cursor off the bottom row spares it a scroll of the
        // whole screen at every line end that follows.
        con.y = 1;
        break;
    case Echo::LineFeed: put("\n", 1); break;
    case Echo::Backspace: put("\b", 1); break;
    case Echo::Wrap: put("\r\n", 2); break;  // the terminal may be wider than 80
    case Echo::Bell: put("\a", 1); break;
    }
}

// Glyphs in UTF-8 and their colour changes, written into room made in the
// buffer for n of them (a row at most), each in colours of its own. Where
// the writing stands is kept in locals while it goes, as the compiler
// would otherwise read it again after every byte stored, and put back at
// the end.
class Filling {
public:
    explicit Filling(size_t n)
    {
        if (used + n * (SGR_MAX + sizeof(Glyph::bytes)) > sizeof out) flush();
        to = out + used;
    }
    ~Filling()
    {
        used = static_cast<size_t>(to - out);
        shown = now;
    }
    // The terminal set to the colours of attr.
    void colours(uint8_t attr)
    {
        attr &= shows;
        // vshow's messages stay plain, in the terminal's own colours; the
        // drawing gets only what changes from one colour code to the next.
        if (attr != now && drawing) {
            to += sgr_change(to, now, attr, sgr_mode(con.ice));
            now = attr;
        }
    }
    void glyph(uint8_t ch)
    {
        const Glyph &g = glyphs[ch];
        std::memcpy(to, g.bytes, sizeof g.bytes);
        to += g.len;
    }

private:
    char *to;
    int now = shown;
    // The bits of an attribute that show: blink is never set by the Vorel
    // reader, and vshow does not blink; in iCE mode bit 7 is a colour.
    uint8_t shows = con.ice ? 0xFF : 0x7F;
};

// ------------------------------------------------ where the cursor stands ---

int tty_fd = -1;          // the terminal while its answer is awaited
termios tty_saved;        // its modes before
constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction old_actions[std::size(caught)];

// A signal while echo is off: the terminal gets its modes back first.
void give_back(int sig)
{
    tcsetattr(tty_fd, TCSANOW, &tty_saved);
    std::raise(sig);
}

void catch_signals(bool on)
{
    for (size_t i = 0; i < std::size(caught); i++) {
        if (on) {
            struct sigaction sa = {};
            sa.sa_handler = give_back;
            sa.sa_flags = SA_RESETHAND;
            sigaction(caught[i], &sa, &old_actions[i]);
        } else {
            sigaction(caught[i], &old_actions[i], nullptr);
        }
    }
}

// Reads the answer to CSI 6n ("ESC [ row ; col R") for a short while.
bool read_report(int fd, int &row, int &col)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::milliseconds(200);
    char buf[64];
    size_t len = 0;
    while (len < sizeof buf - 1) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
        ssize_t n = read(fd, buf + len, sizeof buf - 1 - len);
        if (n <= 0) break;
        len += static_cast<size_t>(n);
        buf[len] = 0;
        const char *csi = std::strstr(buf, "\x1b[");
        if (csi && std::strchr(csi, 'R')) return std::sscanf(csi, "\x1b[%d;%dR", &row, &col) == 2;
    }
    return false;
}

// Asks the terminal on standard output where its cursor is; false when
// standard output is no terminal of ours or no answer comes.
bool ask_cursor(int &row, int &col)
{
    const char *name = isatty(STDOUT_FILENO) ? ttyname(STDOUT_FILENO) : nullptr;
    if (!name) return false;
    int fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // A job in the background would be stopped for touching the modes.
    if (tcgetpgrp(fd) != getpgrp() || tcgetattr(fd, &tty_saved) != 0) {
        close(fd);
        return false;
    }
    tty_fd = fd;
    catch_signals(true);
    termios raw = tty_saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    bool ok = tcsetattr(fd, TCSANOW, &raw) == 0 && write(fd, "\x1b[6n", 4) == 4 && read_report(fd, row, col);
    tcsetattr(fd, TCSANOW, &tty_saved);
    catch_signals(false);
    tty_fd = -1;
    close(fd);
    return ok && row >= 1 && col >= 1;
}

}  // namespace

// ------------------------------------------------------------- backend ---

void stream_open()
{
    catch_stop_signals();  // before the cursor question, which puts them back
    for (int b = 0; b < 256; b++) glyphs[b].len = static_cast<uint8_t>(cp437_utf8(static_cast<uint8_t>(b), glyphs[b].bytes));
    const char *ct = std::getenv("COLORTERM");
    truecolor = ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
    console_init(START_ATTR);
    console_echo = stream_echo;
    int row = 1, col = 1;
    if (ask_cursor(row, col)) {
        // Beyond column 80 the drawing starts on a line of its own.
        if (col > SCREEN_W) {
            put("\r\n", 2);
            col = 1;
        }
        con.x = col;
        con.y = row < SCREEN_H ? row : SCREEN_H;
    }
    if (isatty(STDOUT_FILENO)) catch_tstp();
}

void stream_drawing_begins() { drawing = true; }

void stream_pace(int64_t bits_per_second) { pace.bits_per_second = bits_per_second; }

void stream_echo(Echo e, const uint8_t *run, size_t n, uint8_t attr)
{
    if (e != Echo::Glyph) return control(e);
    Filling f(n);
    f.colours(attr);
    for (size_t i = 0; i < n; i++) f.glyph(run[i]);
}

void stream_cells(const Cell *cells, size_t n)
{
    Filling f(n);
    for (size_t i = 0; i < n; i++) {
        f.colours(cells[i].attr);
        f.glyph(cells[i].ch);
    }
}

KeyEvent term_key() { return {-1}; }

bool term_stop_requested() { return stop_signal() != 0; }

void term_bell() {}  // the bell goes out in its place in the stream (Echo::Bell)

void term_note(const char *msg) { notes += std::string(msg) + "\n"; }

[[noreturn]] void term_exit(int status)
{
    if (shown >= 0) put("\x1b[0m", 4);  // the shell's prompt keeps its colours
    flush();
    // A stop dropped the rest of the drawing; the colours go back all the
    // same, whatever part of the dropped bytes the terminal had been sent.
    if (broken && stop_signal() && drawing) {
        ssize_t n = write(STDOUT_FILENO, "\x1b[0m", 4);
        (void)n;  // nothing more can be done if this fails too
    }
    fputs(notes.c_str(), stderr);
    die_if_stopped();
    std::exit(status);
}
