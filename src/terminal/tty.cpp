// tty.cpp - the real terminal: raw keys, the painter's bytes, and giving the
// terminal back on every way out.
//
// The program owns the terminal from tty_open until it ends. Signals that
// must change the terminal (resize, stop, continue, terminate) only set
// flags; they are blocked except while term_key sleeps in ppoll, so they
// are acted on at one safe place. Long work (loading a large file) looks
// for a pending stop signal at its own safe points (term_stop_requested).
// Fatal signals cannot wait: their handler writes a prepared byte string
// and the saved modes, both async-signal-safe.
#include "terminal/tty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "screen/backend.h"
#include "screen/console.h"
#include "screen/keydecode.h"
#include "screen/present.h"

// --------------------------------------------------------------- state ---

namespace {

constexpr int IN_FD = 0, OUT_FD = 1;

struct Tty {
    termios saved;           // the user's modes, given back on every way out
    sigset_t wait_mask;      // the signal mask while sleeping for input
    Painter painter;         // what the terminal shows
    TermCaps caps;           // from TERM and COLORTERM, with the size measured
    bool kitty;              // the kitty keyboard flags were pushed
    bool pixel_mouse;        // mouse positions in pixels (1016) were asked for
    bool bell;               // a bell waits for the next paint
    bool too_small;          // the terminal shows the "enlarge" notice
    bool resized;            // it changed between 24 and 25 rows: a scan::Resize is due
    bool ended;              // input ended or the program was told to stop
    int esc_ms;              // how long an Esc may wait for the rest of a sequence
    std::vector<std::string> notes;  // lines for stderr once the terminal is back
    KeyDecoder decoder;      // state across calls (inside a paste)
    uint8_t in[4096];        // input bytes not yet decoded
    size_t in_len;           // ... how many
    long in_since;           // ms clock when the first of them arrived
    long last_read;          // ms clock of the latest read
};
Tty tty;

// The signals that end the program: acted on between keys, and looked for
// at the safe points of long work (term_stop_requested).
constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT};

// Touched by signal handlers, hence sig_atomic_t.
volatile sig_atomic_t active;     // the terminal is in our modes
volatile sig_atomic_t hung_up;    // the terminal is gone: write nothing more
volatile sig_atomic_t sig_stop;   // SIGTERM, SIGHUP or SIGINT arrived
volatile sig_atomic_t sig_winch;  // the terminal was resized
volatile sig_atomic_t sig_tstp;   // asked to suspend
volatile sig_atomic_t sig_cont;   // continued after a stop

// The bytes that undo our modes, prepared ahead for the fatal-signal
// handler: two buffers, so that the one in use is never half rewritten.
struct LeaveSeq {
    char bytes[128];
    size_t len;
};
LeaveSeq leave_seqs[2];
volatile sig_atomic_t leave_in_use;  // index into leave_seqs

long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Writes everything unless the terminal is gone; a failure means it is.
// Async-signal-safe.
void write_all(const char *s, size_t n)
{
    while (n > 0 && !hung_up) {
        ssize_t w = write(OUT_FD, s, n);
        if (w > 0) {
            s += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EAGAIN) {
            pollfd pfd{OUT_FD, POLLOUT, 0};  // someone made it non-blocking
            poll(&pfd, 1, -1);
        } else if (w == 0 || errno != EINTR) {
            hung_up = 1;
        }
    }
}

void write_str(const std::string &s) { write_all(s.data(), s.size()); }

}  // namespace

// --------------------------------------------------------------- modes ---

namespace {

// Alternate screen; xterm's Alt as Esc (its old value saved first);
// bracketed paste; the mouse's presses and releases reported (1000) and its
// motion while a button is held (1002, for drawing by drags), in the SGR
// form (1006), which has no limit on the coordinates and says which button
// was let go. Motion without a button is not asked for, and a terminal
// keeps Shift+click for its own text selection. The kitty flags are pushed
// later, on this screen's stack, and pixel positions (1016) once the
// terminal has said how large a Cell is.
constexpr char enter_seq[] = "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[?2004h\x1b[?1000h\x1b[?1002h\x1b[?1006h";

// Asks for the size of a Cell in pixels (CSI 6 ; h ; w t comes back).
constexpr char cell_size_query[] = "\x1b[16t";
// Pixel positions, and the question whether the terminal took them: its
// answer comes behind every report still in Cells.
constexpr char pixel_mouse_seq[] = "\x1b[?1016h\x1b[?1016$p";

void prepare_leave_seq()
{
    std::string s = "\x1b[0m\x1b[?25h\x1b[0 q";
    if (tty.caps.linux_console) s += "\x1b[?0c";
    if (tty.kitty) s += "\x1b[<u";  // before leaving: each screen has its own stack
    if (tty.pixel_mouse) s += "\x1b[?1016l";
    s += "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?2004l\x1b[?1036r\x1b[?1049l";
    LeaveSeq &next = leave_seqs[!leave_in_use];
    std::memcpy(next.bytes, s.data(), s.size());
    next.len = s.size();
    leave_in_use = !leave_in_use;
}

void raw_modes()
{
    termios t = tty.saved;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(IN_FD, TCSANOW, &t);
}

// Gives the terminal back as the user had it. Async-signal-safe.
void give_back()
{
    if (!active) return;
    active = 0;
    const LeaveSeq &seq = leave_seqs[leave_in_use];
    write_all(seq.bytes, seq.len);
    // Keys typed for us (kitty's forms among them) are not the shell's.
    tcflush(IN_FD, TCIFLUSH);
    tcsetattr(IN_FD, TCSANOW, &tty.saved);
}

// The last way out of every exit: the terminal back, then the notes below
// the user's own screen.
void close_tty()
{
    give_back();
    for (const std::string &n : tty.notes) std::fprintf(stderr, "%s\n", n.c_str());
    tty.notes.clear();
}

// Takes the terminal into our modes again after a stop.
void retake(bool resend_modes)
{
    raw_modes();
    if (resend_modes) {
        write_all(enter_seq, sizeof enter_seq - 1);
        if (tty.kitty) write_all("\x1b[>1u", 5);
        if (tty.pixel_mouse) write_all(pixel_mouse_seq, sizeof pixel_mouse_seq - 1);
    }
    active = 1;
    sig_winch = 1;  // measure again and repaint everything
}

}  // namespace

// ------------------------------------------------------------ painting ---

namespace {

void check_size()
{
    winsize ws{};
    int cols = SCREEN_W, rows = SCREEN_H;
    if (ioctl(OUT_FD, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    }
    tty.too_small = cols < SCREEN_W || rows < SCREEN_H - 1;
    con.rows = std::min(rows, SCREEN_H);
    tty.caps.cols = cols;
    tty.caps.rows = rows;
    painter_reset(tty.painter, tty.caps);
    // A new font size changes the Cell's pixels too.
    if (active) write_all(cell_size_query, sizeof cell_size_query - 1);
    if (!tty.too_small) return;
    std::string s = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    s += "Please enlarge the terminal to 80x" + std::to_string(SCREEN_H - 1) + " (now " + std::to_string(cols) + "x" +
         std::to_string(rows) + ").";
    write_str(s);
}

// Brings the terminal up to date: one write with the bell and the changes.
void flush_screen()
{
    if (!active || hung_up) return;
    std::string out;
    if (tty.bell) out += '\a';
    tty.bell = false;
    if (!tty.too_small) paint(tty.painter, con, out);
    write_str(out);
}

}  // namespace

// ------------------------------------------------------------- signals ---

namespace {

void on_flag_signal(int sig)
{
    switch (sig) {
    case SIGWINCH: sig_winch = 1; break;
    case SIGTSTP: sig_tstp = 1; break;
    case SIGCONT: sig_cont = 1; break;
    default: sig_stop = sig;
    }
}

// The program dies: give the terminal back, then die of the same signal.
void on_fatal_signal(int sig)
{
    int saved_errno = errno;
    give_back();
    errno = saved_errno;
    raise(sig);  // delivered with the default action once the handler returns
}

constexpr int flag_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

void set_handler(int sig, void (*fn)(int), int flags)
{
    struct sigaction sa{};
    sa.sa_handler = fn;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void install_handlers()
{
    // A stack overflow must still be able to run the fatal handler.
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);

    sigset_t block;
    sigemptyset(&block);
    for (int sig : flag_signals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &tty.wait_mask);
    for (int sig : flag_signals) sigdelset(&tty.wait_mask, sig);
    for (int sig : flag_signals) set_handler(sig, on_flag_signal, 0);
    for (int sig : fatal_signals) set_handler(sig, on_fatal_signal, SA_RESETHAND | SA_ONSTACK);
    // Past a file size limit a write fails with EFBIG, a save error like any other.
    set_handler(SIGXFSZ, SIG_IGN, 0);
}

// Stops the process as SIGTSTP would, with the terminal given back meanwhile.
void suspend()
{
    flush_screen();
    give_back();
    sigset_t stop_cont;
    sigemptyset(&stop_cont);
    sigaddset(&stop_cont, SIGTSTP);
    sigaddset(&stop_cont, SIGCONT);
    set_handler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_cont, nullptr);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &stop_cont, nullptr);
    set_handler(SIGTSTP, on_flag_signal, 0);
    sig_cont = 0;  // that SIGCONT is this resume
    retake(true);
}

bool signal_waiting() { return sig_stop || sig_winch || sig_tstp || sig_cont; }

// Acts on the signals that arrived; false once the program must stop.
bool handle_signals()
{
    if (sig_tstp) {
        sig_tstp = 0;
        suspend();
    }
    if (sig_cont) {
        // Stopped by a signal we never saw: the shell may have reset the modes.
        sig_cont = 0;
        retake(false);
    }
    if (sig_winch) {
        sig_winch = 0;
        int rows = con.rows;
        check_size();
        if (con.rows != rows) tty.resized = true;
    }
    if (sig_stop == SIGHUP) {
        // Sent by a hang-up, or by hand to a terminal still there?
        pollfd pfd{IN_FD, POLLIN, 0};
        if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up = 1;
    }
    if (sig_stop) tty.ended = true;
    return !tty.ended;
}

}  // namespace

// ------------------------------------------------------------ opening ---

namespace {

bool env_set(const char *name)
{
    const char *v = getenv(name);
    return v && *v;
}

}  // namespace

void tty_open(TtyMode)
{
    if (!isatty(IN_FD) || !isatty(OUT_FD)) {
        std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                     program_invocation_short_name);
        std::exit(1);
    }
    if (tcgetattr(IN_FD, &tty.saved) != 0) {
        std::fprintf(stderr, "%s: cannot read the terminal's modes: %s\n",
                     program_invocation_short_name, std::strerror(errno));
        std::exit(1);
    }
    tty.caps = term_caps(getenv("TERM"), getenv("COLORTERM"), env_set("XTERM_VERSION"));
    tty.esc_ms = env_set("SSH_TTY") || env_set("SSH_CONNECTION") ? 150 : 50;
    console_init(7);  // the terminal's cell under the cursor cannot be read

    prepare_leave_seq();
    install_handlers();
    raw_modes();
    active = 1;
    std::atexit(close_tty);
    write_all(enter_seq, sizeof enter_seq - 1);
    // Does it speak the kitty keyboard protocol? The answer, if any, comes
    // with the keys; startup does not wait for it.
    write_all("\x1b[?u", 4);
    check_size();
}

// ---------------------------------------------------------------- keys ---

namespace {

bool read_input(int timeout_ms)
{
    pollfd pfd{IN_FD, POLLIN, 0};
    timespec ts{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int r = ppoll(&pfd, 1, timeout_ms < 0 ? nullptr : &ts, &tty.wait_mask);
    if (r <= 0) return false;
    if (!(pfd.revents & POLLIN)) {
        // Hang-up or error without data.
        hung_up = 1;
        tty.ended = true;
        return false;
    }
    if (tty.in_len == sizeof tty.in) return true;  // the decoder must decide first
    ssize_t n = read(IN_FD, tty.in + tty.in_len, sizeof tty.in - tty.in_len);
    if (n > 0) {
        tty.last_read = now_ms();
        if (tty.in_len == 0) tty.in_since = tty.last_read;
        tty.in_len += static_cast<size_t>(n);
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n < 0) hung_up = 1;  // EIO: the terminal went away
    tty.ended = true;
    return false;
}

// The terminal speaks the kitty keyboard protocol: its "disambiguate" flag
// makes Esc and the Alt-keys unmistakable, without waiting for a deadline.
void use_kitty_keys()
{
    if (tty.kitty || !active) return;
    tty.kitty = true;
    write_all("\x1b[>1u", 5);
    prepare_leave_seq();
}

// The terminal's answers about the mouse in pixels: the Cell's size, then
// whether it took mode 1016, from which answer on reports are in pixels.
void mouse_reply(const Decoded &d)
{
    KeyDecoder &k = tty.decoder;
    if (d.reply == Reply::CellSize && d.arg[0] > 0 && d.arg[1] > 0) {
        k.cell_h = d.arg[0];
        k.cell_w = d.arg[1];
        if (tty.pixel_mouse || !active) return;
        tty.pixel_mouse = true;
        prepare_leave_seq();
        write_all(pixel_mouse_seq, sizeof pixel_mouse_seq - 1);
    } else if (d.reply == Reply::ModeReport && d.arg[0] == 1016) {
        k.pixels = d.arg[1] == 1 || d.arg[1] == 3;  // set, or set for good
    }
}

// Drops what the decoder took. Past the deadline the rest is decided as it
// stands too; before it, the rest is timed from the latest read, which
// brought it or came after it.
void consume(size_t n, bool late)
{
    if (n > tty.in_len) n = tty.in_len;
    std::memmove(tty.in, tty.in + n, tty.in_len - n);
    tty.in_len -= n;
    if (!late) tty.in_since = tty.last_read;
}

}  // namespace

KeyEvent term_key()
{
    for (;;) {
        if (!handle_signals()) return {-1};
        if (tty.resized && !tty.too_small) {
            tty.resized = false;
            return {KEY_EXTENDED + scan::Resize};
        }
        long wait = -1;
        if (tty.in_len > 0) {
            long left = tty.in_since + tty.esc_ms - now_ms();
            bool late = left <= 0 || tty.in_len == sizeof tty.in;
            Decoded d = decode_key(tty.decoder, tty.in, tty.in_len, late);
            if (d.result != Decode::NeedMore) {
                consume(d.used > 0 ? d.used : 1, late);
                if (d.reply == Reply::KittyFlags) use_kitty_keys();
                mouse_reply(d);
                // Keys typed blind, while the notice shows, are dropped.
                if (d.result != Decode::Key || tty.too_small) continue;
                if (d.arg[0]) return {d.key, d.arg[0], d.arg[1], d.half};  // a mouse report: where
                return {d.key};
            }
            if (!late) wait = left;
        }
        if (read_input(0)) continue;
        // That look at the input also took the signals that came while the
        // last key ran: they are acted on now, not after the next key.
        if (tty.ended || signal_waiting()) continue;
        flush_screen();
        read_input(static_cast<int>(wait));
    }
}

// ----------------------------------------------------------- the rest ---

// The stop signals are blocked while work runs: one that is pending is
// taken here, without a handler, and remembered as if it had been caught.
bool term_stop_requested()
{
    if (!sig_stop) {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : stop_signals) sigaddset(&set, sig);
        timespec now{0, 0};
        int sig = sigtimedwait(&set, nullptr, &now);
        if (sig > 0) sig_stop = sig;
    }
    return sig_stop != 0;
}

void term_bell() { tty.bell = true; }

void term_note(const char *msg) { tty.notes.emplace_back(msg); }

void term_exit(int status)
{
    flush_screen();
    std::exit(status);  // the exit hook gives the terminal back
}
