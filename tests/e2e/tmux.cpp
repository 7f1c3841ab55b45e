// tmux.cpp - the tmux driver and the reader of what its pane shows.
#include "tmux.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "programs.h"

namespace {

std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::atomic<int> counter;

}  // namespace

// ------------------------------------------------------------- helpers ---

std::string shell(const std::string &cmd)
{
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool wait_until(const std::function<bool()> &ok, int timeout_ms)
{
    for (int t = 0; t < timeout_ms; t += 20) {
        if (ok()) return true;
        sleep_ms(20);
    }
    return ok();
}

std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string read_as_vorel(const std::string &path)
{
    shell(VCONV_BIN " --to vor " + path + " " + path + ".vor 2>/dev/null");
    return read_file(path + ".vor");
}

TempDir::TempDir()
{
    char tmpl[] = "/tmp/vsketch-e2e-XXXXXX";
    path = mkdtemp(tmpl);
}

TempDir::~TempDir() { shell("rm -rf " + quote(path)); }

std::string TempDir::put(const std::string &name, const std::string &bytes)
{
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    return path + "/" + name;
}

// ------------------------------------------------------- the pane's Cells ---

namespace {

constexpr uint32_t VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int PC_OF_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_of_rgb(uint32_t rgb)
{
    for (int c = 0; c < 16; c++)
        if (VGA[c] == rgb) return c;
    return -2;
}

void apply_sgr(const std::vector<int> &p, Shown &pen)
{
    for (size_t i = 0; i < p.size(); i++) {
        int v = p[i];
        if (v == 0) pen = Shown{};
        else if (v == 5) pen.blink = true;
        else if (v == 25) pen.blink = false;
        else if (v >= 30 && v <= 37) pen.fg = PC_OF_ANSI[v - 30];
        else if (v >= 90 && v <= 97) pen.fg = 8 + PC_OF_ANSI[v - 90];
        else if (v == 39) pen.fg = -1;
        else if (v >= 40 && v <= 47) pen.bg = PC_OF_ANSI[v - 40];
        else if (v >= 100 && v <= 107) pen.bg = 8 + PC_OF_ANSI[v - 100];
        else if (v == 49) pen.bg = -1;
        else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            (v == 38 ? pen.fg : pen.bg) = pc_of_rgb(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
            i += 4;
        }
    }
}

}  // namespace

std::string Shown::glyph() const
{
    auto byte = [](char32_t v) { return static_cast<char>(v); };
    if (ch < 0x80) return {byte(ch)};
    if (ch < 0x800) return {byte(0xC0 | ch >> 6), byte(0x80 | (ch & 0x3F))};
    if (ch < 0x10000) return {byte(0xE0 | ch >> 12), byte(0x80 | (ch >> 6 & 0x3F)), byte(0x80 | (ch & 0x3F))};
    return {byte(0xF0 | ch >> 18), byte(0x80 | (ch >> 12 & 0x3F)), byte(0x80 | (ch >> 6 & 0x3F)), byte(0x80 | (ch & 0x3F))};
}

int Shown::attr() const { return (blink ? 0x80 : 0) | (bg < 0 ? 0 : bg) << 4 | (fg < 0 ? 7 : fg); }

Pane parse_pane(const std::string &s)
{
    Pane rows(1);
    Shown pen;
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
            char32_t c = len == 1 ? b : b & (0x7F >> len);
            for (int k = 1; k < len && i + k < s.size(); k++) c = c << 6 | (s[i + k] & 0x3F);
            Shown cell = pen;
            cell.ch = c;
            rows.back().push_back(cell);
            i += len;
        }
    }
    return rows;
}

Shown shown_at(const Pane &pane, int x, int y)
{
    if (y < 1 || x < 1 || y > static_cast<int>(pane.size()) || x > static_cast<int>(pane[y - 1].size())) return {};
    return pane[y - 1][x - 1];
}

void expect_shown(TmuxSession &t, int x, int y, const std::string &text, int attr)
{
    Pane pane = t.cells();
    std::string got;
    int col = x;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        Shown s = shown_at(pane, col, y);
        got += s.glyph();
        if (attr >= 0) {
            EXPECT_EQ(s.attr(), attr) << "attribute at (" << col << "," << y << ")";
        }
        col++;
    }
    EXPECT_EQ(got, text) << "from (" << x << "," << y << ")";
}

void pass_title(TmuxSession &t)
{
    ASSERT_TRUE(t.wait_for("VorelSketch v1.02ß"));
    t.keys("Space");
    ASSERT_TRUE(t.wait_for("Set 1 : 1=┌"));
}

// ---------------------------------------------------------- the session ---

void TmuxTest::SetUp()
{
    if (std::string p = missing_program({"tmux", "pkill"}); !p.empty()) GTEST_SKIP() << not_installed(p);
}

TmuxSession::TmuxSession(const std::string &cmd, const std::string &env)
    : name("vs" + std::to_string(getpid()) + "_" + std::to_string(counter++)),
      status_file("/tmp/" + name + ".status"), workdir("/tmp/" + name + ".d")
{
    std::remove(status_file.c_str());
    // The program runs in a directory of its own, so that whatever it writes
    // by a relative name (a rescued drawing) stays out of the build tree.
    shell("rm -rf " + workdir + "; mkdir -p " + workdir);
    // tmux and the programs in it read and write UTF-8 whatever the caller's
    // locale is.
    setenv("LC_ALL", "C.UTF-8", 1);
    // tmux does not always learn a pane's exit status (its server may start
    // with SIGCHLD blocked), so the shell around the command records it.
    // Then it stays: a pane whose terminal closes at once may lose what a
    // quick program wrote last, and a dead pane hides its cursor.
    // TERM says GNU screen, which tmux understands: the programs then write
    // every Cell's colours, where for tmux itself they would erase in the
    // background colour, and capture-pane leaves out what ends a row erased.
    std::string wrapper = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen-256color " + env + " sh -c " + quote(cmd) +
                          "; echo $? > " + status_file + "; exec sleep 600";
    // The options go first, in the same call, so that they hold before the
    // command can end.
    shell("tmux -L " + name + " -f /dev/null start-server \\; set-option -g remain-on-exit on"
          " \\; set-option -g status off \\; set-option -g escape-time 0"
          " \\; new-session -d -x 80 -y 25 -c " + workdir + " -s " + name + " " + quote(wrapper) + " 2>&1");
    sleep_ms(100);
}

TmuxSession::~TmuxSession()
{
    // A hang-up races LeakSanitizer's exit check (the SIGCONT it brings
    // cancels the tracer's SIGSTOP, and both spin for ever), so whatever
    // still runs in the pane's session is killed first.
    std::string sid = tmux("display -p", "'#{pane_pid}'");
    if (!sid.empty() && sid.find_first_not_of("0123456789\n") == std::string::npos)
        shell("pkill -KILL -s " + sid);
    shell("tmux -L " + name + " kill-server 2>/dev/null");
    std::remove(status_file.c_str());
    shell("rm -rf " + workdir);
}

std::string TmuxSession::tmux(const std::string &cmd, const std::string &args)
{
    return shell("tmux -L " + name + " " + cmd + " -t " + name + " " + args);
}

void TmuxSession::keys(const std::string &names)
{
    tmux("send-keys", names);
    sleep_ms(60);
}

void TmuxSession::type(const std::string &text)
{
    tmux("send-keys -l", quote(text));
    sleep_ms(60);
}

std::string TmuxSession::screen(bool escapes) { return tmux(escapes ? "capture-pane -p -e" : "capture-pane -p"); }

Pane TmuxSession::cells() { return parse_pane(tmux("capture-pane -p -e -N")); }

bool TmuxSession::wait_for(const std::string &text, int timeout_ms)
{
    return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout_ms);
}

int TmuxSession::wait_exit(int timeout_ms)
{
    std::string s;
    wait_until([&] { return !(s = read_file(status_file)).empty(); }, timeout_ms);
    return s.empty() ? -1 : std::stoi(s);
}

int TmuxSession::cursor_x() { return std::stoi(tmux("display -p", "'#{cursor_x}'")) + 1; }

int TmuxSession::cursor_y() { return std::stoi(tmux("display -p", "'#{cursor_y}'")) + 1; }

bool TmuxSession::cursor_shown() { return tmux("display -p", "'#{cursor_flag}'") == "1\n"; }

std::string TmuxSession::file(const std::string &name) { return read_file(workdir + "/" + name); }
