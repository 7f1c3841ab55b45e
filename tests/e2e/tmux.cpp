// tmux.cpp - the tmux driver.
#include "tmux.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::atomic<int> counter;

}  // namespace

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

TmuxSession::TmuxSession(const std::string &cmd, const std::string &env)
    : name("vs" + std::to_string(getpid()) + "_" + std::to_string(counter++)),
      status_file("/tmp/" + name + ".status"), workdir("/tmp/" + name + ".d")
{
    // tmux does not always learn a pane's exit status (its server may start
    // with SIGCHLD blocked), so the shell around the program records it.
    std::remove(status_file.c_str());
    // The program runs in a directory of its own, so that whatever it writes
    // by a relative name (a rescued drawing) stays out of the build tree.
    shell("rm -rf " + workdir + "; mkdir -p " + workdir);
    // tmux and the programs in it read and write UTF-8 whatever the caller's
    // locale is.
    setenv("LC_ALL", "C.UTF-8", 1);
    // The options go first, in the same call, so that they hold before the
    // program can end.
    shell("tmux -L " + name + " -f /dev/null start-server \\; set-option -g remain-on-exit on"
          " \\; set-option -g status off \\; set-option -g escape-time 0"
          " \\; new-session -d -x 80 -y 25 -c " + workdir + " -s " + name + " " +
          quote("(env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color " + env + " " + cmd +
                "); echo $? > " + status_file) + " 2>&1");
    sleep_ms(100);
}

TmuxSession::~TmuxSession()
{
    shell("tmux -L " + name + " kill-server 2>/dev/null");
    std::remove(status_file.c_str());
    shell("rm -rf " + workdir);
}

void TmuxSession::keys(const std::string &names)
{
    shell("tmux -L " + name + " send-keys -t " + name + " " + names);
    sleep_ms(60);
}

void TmuxSession::type(const std::string &text)
{
    shell("tmux -L " + name + " send-keys -l -t " + name + " " + quote(text));
    sleep_ms(60);
}

std::string TmuxSession::screen(bool escapes)
{
    return shell("tmux -L " + name + " capture-pane -p " + (escapes ? "-e " : "") + "-t " + name);
}

bool TmuxSession::wait_for(const std::string &text, int timeout_ms)
{
    for (int t = 0; t < timeout_ms; t += 20) {
        if (screen().find(text) != std::string::npos) return true;
        sleep_ms(20);
    }
    return false;
}

int TmuxSession::wait_exit(int timeout_ms)
{
    for (int t = 0; t < timeout_ms; t += 20) {
        std::string s = shell("cat " + status_file + " 2>/dev/null");
        if (!s.empty()) return std::stoi(s);
        sleep_ms(20);
    }
    return -1;
}

int TmuxSession::cursor_x()
{
    return std::stoi(shell("tmux -L " + name + " display -p -t " + name + " '#{cursor_x}'")) + 1;
}

int TmuxSession::cursor_y()
{
    return std::stoi(shell("tmux -L " + name + " display -p -t " + name + " '#{cursor_y}'")) + 1;
}
