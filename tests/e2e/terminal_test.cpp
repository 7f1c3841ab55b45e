// The terminal backend on real terminals: tmux for what a user sees and how
// the terminal is left, a pseudo-terminal of our own for input timing and
// hang-ups. The program under test is tools/paintdemo.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "screen/cp437.h"
#include "tmux.h"

namespace {

const std::string PAINTDEMO = TEST_BIN_DIR "/paintdemo";

// The process id paintdemo shows once it is ready.
int demo_pid(TmuxSession &t)
{
    EXPECT_TRUE(t.wait_for("ready "));
    std::string s = t.screen();
    size_t at = s.find("ready ");
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + 6);
}

// The pane's mouse reporting: presses, releases and drags (1002, which
// takes the place of 1000's clicks alone) and their SGR form (1006).
std::string mouse_modes(TmuxSession &t)
{
    return t.tmux("display -p", "'#{mouse_button_flag} #{mouse_sgr_flag}'");
}

// --------------------------------------------------- glyphs and colours ---

using Terminal = TmuxTest;

TEST_F(Terminal, ShowsEveryGlyphAndEveryAttribute)
{
    for (const char *env : {"COLORTERM=", "COLORTERM=truecolor"}) {
        SCOPED_TRACE(env);
        TmuxSession t(PAINTDEMO, env);
        ASSERT_TRUE(t.wait_for("ready"));
        auto pane = t.cells();
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 16; c++) {
                int b = 16 * r + c;
                Shown g = shown_at(pane, 1 + c, 1 + r);
                EXPECT_EQ(g.ch, cp437_unicode[b]) << "byte " << b;
                EXPECT_EQ(g.fg, 7) << "byte " << b;
                EXPECT_EQ(g.bg, 0) << "byte " << b;
                Shown a = shown_at(pane, 21 + c, 1 + r);
                EXPECT_EQ(a.ch, U'X') << "attribute " << b;
                EXPECT_EQ(a.fg, b & 15) << "attribute " << b;
                EXPECT_EQ(a.bg, (b >> 4) & 7) << "attribute " << b;
                EXPECT_EQ(a.blink, (b & 0x80) != 0) << "attribute " << b;
            }
        // The blank canvas is black, not the terminal's own background.
        Shown blank = shown_at(pane, 60, 22);
        EXPECT_EQ(blank.bg, 0);
        EXPECT_EQ(blank.fg, 7);
    }
}

TEST_F(Terminal, BellAndCursorShapeReachTheTerminal)
{
    TmuxSession t(PAINTDEMO);
    ASSERT_TRUE(t.wait_for("ready"));
    t.type("b0");
    ASSERT_TRUE(t.wait_for("key 48"));
    EXPECT_EQ(t.tmux("display -p", "'#{window_bell_flag} #{cursor_flag}'"), "1 0\n");
    t.type("2");
    ASSERT_TRUE(t.wait_for("key 50"));
    EXPECT_EQ(t.tmux("display -p", "'#{cursor_flag} #{cursor_x} #{cursor_y}'"), "1 6 24\n");
}

TEST_F(Terminal, SmallTerminalShowsANoticeUntilResized)
{
    TmuxSession t(PAINTDEMO);
    ASSERT_TRUE(t.wait_for("ready"));
    t.tmux("resize-window", "-x 60 -y 20");
    EXPECT_TRUE(t.wait_for("Please enlarge the terminal to 80x24 (now 60x20)."));
    t.tmux("resize-window", "-x 100 -y 30");
    ASSERT_TRUE(t.wait_for("ready"));
    auto pane = t.cells();
    EXPECT_EQ(shown_at(pane, 2, 1).ch, cp437_unicode[1]);  // at the top-left again
    EXPECT_EQ(shown_at(pane, 36, 16).fg, 15);
    EXPECT_EQ(t.screen().find("Please enlarge"), std::string::npos);
}

// ----------------------------------------------------------- ways out ---

// How the program is made to end, and the status its shell sees.
struct WayOut {
    const char *name;
    const char *keys;  // typed into paintdemo, or
    int signal;        // sent to it
    int status;
};

// The command line around paintdemo records the terminal's modes before and
// after it, in the session's working directory, and ends with its status.
std::string wrapped(const std::string &between = "")
{
    return "set -m; echo; echo before; stty -g > before; " + PAINTDEMO + "; s=$?; " + between +
           "stty -g > after; echo after; exit $s";
}

TEST_F(Terminal, EveryWayOutGivesTheTerminalBack)
{
    const WayOut ways[] = {
        {"quit key", "q", 0, 0},
        {"SIGTERM", "", SIGTERM, 3},
        {"SIGHUP", "", SIGHUP, 3},
        {"SIGINT", "", SIGINT, 3},
        {"SIGSEGV", "s", 0, 128 + SIGSEGV},
        {"SIGABRT", "", SIGABRT, 128 + SIGABRT},
    };
    for (const WayOut &w : ways) {
        SCOPED_TRACE(w.name);
        TmuxSession t(wrapped());
        int pid = demo_pid(t);
        ASSERT_GT(pid, 0);
        t.type("bn1");  // a pending bell, a note and a block cursor to undo
        ASSERT_TRUE(t.wait_for("key 49"));
        EXPECT_EQ(mouse_modes(t), "1 1\n");
        if (*w.keys) t.type(w.keys);
        if (w.signal) kill(pid, w.signal);
        EXPECT_EQ(t.wait_exit(), w.status);
        EXPECT_EQ(t.file("before"), t.file("after"));
        EXPECT_EQ(mouse_modes(t), "0 0\n");
        std::string plain = t.screen();
        EXPECT_NE(plain.find("before"), std::string::npos) << plain;  // the user's screen is back
        EXPECT_EQ(plain.find("ready"), std::string::npos) << plain;
        if (w.status < 128) {
            EXPECT_NE(plain.find("paintdemo: a note for after the exit"), std::string::npos) << plain;
        }
        // Default colours and a visible cursor again.
        auto pane = t.cells();
        int after = 0;
        for (size_t y = 1; y <= pane.size() && !after; y++)
            if (!pane[y - 1].empty() && pane[y - 1][0].ch == U'a') after = static_cast<int>(y);
        ASSERT_GT(after, 0) << plain;
        EXPECT_EQ(shown_at(pane, 1, after).fg, -1);
        EXPECT_EQ(shown_at(pane, 1, after).bg, -1);
        EXPECT_TRUE(t.cursor_shown());
    }
}

TEST_F(Terminal, StopAndContinueLeaveAndRetakeTheTerminal)
{
    // The shell's job control stops paintdemo; the test's Enter lets the
    // shell bring it back with fg.
    TmuxSession t(wrapped("echo stopped $s; stty -g > stopped; read x; fg; s=$?; "));
    int pid = demo_pid(t);
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    ASSERT_TRUE(t.wait_for("stopped 148"));
    EXPECT_NE(t.screen().find("before"), std::string::npos);
    EXPECT_EQ(t.file("before"), t.file("stopped"));  // while stopped, the user's modes
    EXPECT_EQ(mouse_modes(t), "0 0\n");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("ready"));
    EXPECT_EQ(mouse_modes(t), "1 1\n");
    t.type("x");
    EXPECT_TRUE(t.wait_for("key 120"));  // raw keys again
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.file("before"), t.file("after"));
}

TEST_F(Terminal, RefusesToRunWithoutATerminal)
{
    std::string out = shell(PAINTDEMO + " < /dev/null 2>&1; echo status=$?");
    EXPECT_NE(out.find("must be a terminal"), std::string::npos) << out;
    EXPECT_NE(out.find("status=1"), std::string::npos) << out;
}

// ------------------------------------------------ a pseudo-terminal ---

// paintdemo on a pseudo-terminal whose other end the test holds, so that it
// can time what it types and hang up.
struct Pty {
    int master = -1;
    pid_t pid = -1;
    std::string log;

    explicit Pty(const std::string &dir, const char *ssh = nullptr)
    {
        log = dir + "/keys";
        winsize ws{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            setenv("PAINTDEMO_LOG", log.c_str(), 1);
            if (ssh) setenv("SSH_CONNECTION", ssh, 1);
            else unsetenv("SSH_CONNECTION"), unsetenv("SSH_TTY");
            execl(PAINTDEMO.c_str(), "paintdemo", static_cast<char *>(nullptr));
            _exit(127);
        }
        wait_output("ready");
    }
    ~Pty()
    {
        if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        if (master >= 0) close(master);
    }

    // Reads the program's output until it contains text (or 3 s pass);
    // returns what it read.
    std::string wait_output(const std::string &text)
    {
        std::string seen;
        for (int t = 0; t < 150 && seen.find(text) == std::string::npos; t++) {
            char buf[4096];
            fcntl(master, F_SETFL, O_NONBLOCK);
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) seen.append(buf, n);
            else sleep_ms(20);
        }
        return seen;
    }
    void send(const std::string &bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The keys logged so far, once there are n of them.
    std::string keys(size_t n)
    {
        std::string s;
        wait_until([&] {
            s = read_file(log);
            return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= n;
        });
        return s;
    }

    // The exit status, or -1 if it has not ended within 3 s.
    int wait_status()
    {
        int st = 0;
        if (!wait_until([&] { return waitpid(pid, &st, WNOHANG) == pid; })) return -1;
        pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
};

TEST_F(Terminal, EscDeadlineSeparatesEscFromSequences)
{
    // Over SSH the deadline is 150 ms: a sequence split by 20 ms still
    // decodes, an Esc followed by nothing for 400 ms is the Esc key. Locally
    // (50 ms) the same 400 ms pause also makes it the Esc key.
    for (const char *ssh : {"10.0.0.1 22 10.0.0.2 22", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(ssh ? "ssh" : "local");
        TempDir dir;
        Pty p(dir.path, ssh);
        if (ssh) {
            p.send("\x1b[");
            sleep_ms(20);
            p.send("A");
        }
        p.send("\x1b");
        sleep_ms(400);
        p.send("q");
        EXPECT_EQ(p.keys(ssh ? 3 : 2), ssh ? "328\n27\n113\n" : "27\n113\n");
        EXPECT_EQ(p.wait_status(), 0);
    }
}

TEST_F(Terminal, KittyKeyboardFlagsWhenTheTerminalAnswers)
{
    TempDir dir;
    Pty p(dir.path);
    p.send("\x1b[?0u");  // the answer to the query: flags 0, protocol known
    EXPECT_NE(p.wait_output("\x1b[>1u").find("\x1b[>1u"), std::string::npos) << "disambiguate pushed";
    p.send("\x1b[27u");  // Esc as the protocol sends it: no deadline to wait for
    p.send("q");
    std::string out = p.wait_output("\x1b[?1049l");
    size_t pop = out.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos) << "popped at exit";
    EXPECT_LT(pop, out.find("\x1b[?1049l")) << "on the alternate screen's own stack";
    EXPECT_EQ(p.wait_status(), 0);
    EXPECT_EQ(p.keys(2), "27\n113\n");
}

TEST_F(Terminal, HangUpEndsInputAndTheProgram)
{
    TempDir dir;
    Pty p(dir.path);
    close(p.master);
    p.master = -1;
    EXPECT_EQ(p.wait_status(), 3);
    EXPECT_EQ(p.keys(1), "-1\n");
}

}  // namespace
