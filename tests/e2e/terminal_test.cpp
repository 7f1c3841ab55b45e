// The terminal backend on real terminals: tmux for what a user sees and how
// the terminal is left, a pseudo-terminal of our own for input timing and
// hang-ups. The program under test is tools/paintdemo.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "screen/cp437.h"
#include "tmux.h"

namespace {

const std::string PAINTDEMO = TEST_BIN_DIR "/paintdemo";

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string read_file(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh directory for the files a test leaves; removed with it.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/vsterm.XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { shell("rm -rf '" + path + "'"); }
};

// --------------------------------------------------- reading the pane ---

struct Shown {
    char32_t ch;
    int fg, bg;  // PC colour numbers; -1 the terminal's default
    bool blink;
};

constexpr uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_of_rgb(uint32_t rgb)
{
    for (int c = 0; c < 16; c++)
        if (vga[c] == rgb) return c;
    return -2;
}

void apply_sgr(const std::vector<int> &p, Shown &pen)
{
    for (size_t i = 0; i < p.size(); i++) {
        int v = p[i];
        if (v == 0) pen = {U' ', -1, -1, false};
        else if (v == 5) pen.blink = true;
        else if (v == 25) pen.blink = false;
        else if (v >= 30 && v <= 37) pen.fg = pc_of_ansi[v - 30];
        else if (v >= 90 && v <= 97) pen.fg = 8 + pc_of_ansi[v - 90];
        else if (v == 39) pen.fg = -1;
        else if (v >= 40 && v <= 47) pen.bg = pc_of_ansi[v - 40];
        else if (v == 49) pen.bg = -1;
        else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            (v == 38 ? pen.fg : pen.bg) = pc_of_rgb(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
            i += 4;
        }
    }
}

// capture-pane -e output as Cells; tmux carries the pen from line to line.
std::vector<std::vector<Shown>> parse_pane(const std::string &s)
{
    std::vector<std::vector<Shown>> rows(1);
    Shown pen{U' ', -1, -1, false};
    for (size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        if (b == '\n') {
            rows.emplace_back();
            i++;
        } else if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
            std::vector<int> p(1, 0);
            for (i += 2; i < s.size() && s[i] != 'm'; i++) {
                if (s[i] == ';') p.push_back(0);
                else p.back() = p.back() * 10 + (s[i] - '0');
            }
            i++;
            apply_sgr(p, pen);
        } else {
            int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
            for (int k = 1; k < len && i + k < s.size(); k++) c = c << 6 | (s[i + k] & 0x3F);
            Shown cell = pen;
            cell.ch = c;
            rows.back().push_back(cell);
            i += len;
        }
    }
    return rows;
}

// The Cell at column x, row y (1-based) of a parsed pane; a blank when the
// line ended before it.
Shown shown_at(const std::vector<std::vector<Shown>> &rows, int x, int y)
{
    if (y > static_cast<int>(rows.size()) || x > static_cast<int>(rows[y - 1].size()))
        return {U' ', -1, -1, false};
    return rows[y - 1][x - 1];
}

// A tmux command aimed at the session's pane.
std::string tmux_cmd(TmuxSession &t, const std::string &cmd, const std::string &args = "")
{
    return shell("tmux -L " + t.name + " " + cmd + " -t " + t.name + " " + args);
}

// The pane with colours, trailing blanks kept.
std::vector<std::vector<Shown>> colour_pane(TmuxSession &t) { return parse_pane(tmux_cmd(t, "capture-pane -p -e -N")); }

// The process id paintdemo shows once it is ready.
int demo_pid(TmuxSession &t)
{
    EXPECT_TRUE(t.wait_for("ready "));
    std::string s = t.screen();
    size_t at = s.find("ready ");
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + 6);
}

// --------------------------------------------------- glyphs and colours ---

TEST(Terminal, ShowsEveryGlyphAndEveryAttribute)
{
    for (const char *env : {"COLORTERM=", "COLORTERM=truecolor"}) {
        SCOPED_TRACE(env);
        TmuxSession t(PAINTDEMO, env);
        ASSERT_TRUE(t.wait_for("ready"));
        auto pane = colour_pane(t);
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

TEST(Terminal, BellAndCursorShapeReachTheTerminal)
{
    TmuxSession t(PAINTDEMO);
    ASSERT_TRUE(t.wait_for("ready"));
    t.type("b0");
    ASSERT_TRUE(t.wait_for("key 48"));
    EXPECT_EQ(tmux_cmd(t, "display -p", "'#{window_bell_flag} #{cursor_flag}'"), "1 0\n");
    t.type("2");
    ASSERT_TRUE(t.wait_for("key 50"));
    EXPECT_EQ(tmux_cmd(t, "display -p", "'#{cursor_flag} #{cursor_x} #{cursor_y}'"), "1 6 24\n");
}

TEST(Terminal, SmallTerminalShowsANoticeUntilResized)
{
    TmuxSession t(PAINTDEMO);
    ASSERT_TRUE(t.wait_for("ready"));
    tmux_cmd(t, "resize-window", "-x 60 -y 20");
    EXPECT_TRUE(t.wait_for("Please enlarge the terminal to 80x25 (now 60x20)."));
    tmux_cmd(t, "resize-window", "-x 100 -y 30");
    ASSERT_TRUE(t.wait_for("ready"));
    auto pane = colour_pane(t);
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

// The shell around paintdemo records the terminal's modes before and after
// it and its exit status, then keeps the pane alive so that the cursor can
// be read (tmux hides it in a dead pane).
struct Wrapped {
    TempDir dir;
    std::string before = dir.path + "/before", after = dir.path + "/after", status = dir.path + "/status";

    std::string command(const std::string &between = "")
    {
        return "sh -c 'set -m; echo; echo before; stty -g > " + before + "; " + PAINTDEMO + "; s=$?; " + between +
               "stty -g > " + after + "; echo after; echo $s > " + status + "; sleep 30'";
    }
    int wait_status()
    {
        for (int t = 0; t < 150; t++) {
            std::string s = read_file(status);
            if (!s.empty()) return std::stoi(s);
            sleep_ms(20);
        }
        return -1;
    }
};

TEST(Terminal, EveryWayOutGivesTheTerminalBack)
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
        Wrapped run;
        TmuxSession t(run.command());
        int pid = demo_pid(t);
        ASSERT_GT(pid, 0);
        t.type("bn1");  // a pending bell, a note and a block cursor to undo
        ASSERT_TRUE(t.wait_for("key 49"));
        if (*w.keys) t.type(w.keys);
        if (w.signal) kill(pid, w.signal);
        EXPECT_EQ(run.wait_status(), w.status);
        EXPECT_EQ(read_file(run.before), read_file(run.after));
        std::string plain = t.screen();
        EXPECT_NE(plain.find("before"), std::string::npos) << plain;  // the user's screen is back
        EXPECT_EQ(plain.find("ready"), std::string::npos) << plain;
        if (w.status < 128) {
            EXPECT_NE(plain.find("paintdemo: a note for after the exit"), std::string::npos) << plain;
        }
        // Default colours and a visible cursor again.
        auto pane = colour_pane(t);
        int after = 0;
        for (size_t y = 1; y <= pane.size() && !after; y++)
            if (!pane[y - 1].empty() && pane[y - 1][0].ch == U'a') after = static_cast<int>(y);
        ASSERT_GT(after, 0) << plain;
        EXPECT_EQ(shown_at(pane, 1, after).fg, -1);
        EXPECT_EQ(shown_at(pane, 1, after).bg, -1);
        EXPECT_EQ(tmux_cmd(t, "display -p", "'#{cursor_flag}'"), "1\n");
    }
}

TEST(Terminal, StopAndContinueLeaveAndRetakeTheTerminal)
{
    // The shell's job control stops paintdemo; the test's Enter lets the
    // shell bring it back with fg.
    Wrapped run;
    std::string stopped = run.dir.path + "/stopped";
    TmuxSession t(run.command("echo stopped $s; stty -g > " + stopped + "; read x; fg; s=$?; "));
    int pid = demo_pid(t);
    ASSERT_GT(pid, 0);
    kill(pid, SIGTSTP);
    ASSERT_TRUE(t.wait_for("stopped 148"));
    EXPECT_NE(t.screen().find("before"), std::string::npos);
    EXPECT_EQ(read_file(run.before), read_file(stopped));  // while stopped, the user's modes
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("ready"));
    t.type("x");
    EXPECT_TRUE(t.wait_for("key 120"));  // raw keys again
    t.type("q");
    EXPECT_EQ(run.wait_status(), 0);
    EXPECT_EQ(read_file(run.before), read_file(run.after));
}

TEST(Terminal, RefusesToRunWithoutATerminal)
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
        for (int t = 0; t < 150; t++) {
            s = read_file(log);
            if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= n) break;
            sleep_ms(20);
        }
        return s;
    }

    // The exit status, or -1 if it has not ended within 3 s.
    int wait_status()
    {
        for (int t = 0; t < 150; t++) {
            int st;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            sleep_ms(20);
        }
        return -1;
    }
};

TEST(Terminal, EscDeadlineSeparatesEscFromSequences)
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

TEST(Terminal, KittyKeyboardFlagsWhenTheTerminalAnswers)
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

TEST(Terminal, HangUpEndsInputAndTheProgram)
{
    TempDir dir;
    Pty p(dir.path);
    close(p.master);
    p.master = -1;
    EXPECT_EQ(p.wait_status(), 3);
    EXPECT_EQ(p.keys(1), "-1\n");
}

}  // namespace
