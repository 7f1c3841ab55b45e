// tmux.h - runs a program in a detached 80x25 tmux session for the checks
// that need a real terminal.
#pragma once

#include <string>

struct TmuxSession {
    std::string name;         // unique per test process
    std::string status_file;  // where the program's exit status is written
    std::string workdir;      // the program's working directory, removed after

    // Starts cmd (a shell command line) in a new 80x25 session; the pane stays
    // after the program ends so that its last screen and status can be read.
    explicit TmuxSession(const std::string &cmd, const std::string &env = "");
    ~TmuxSession();

    // tmux key names, as send-keys takes them ("M-F3", "C-Up", "Escape").
    void keys(const std::string &names);
    // Literal text.
    void type(const std::string &text);

    // The screen as plain text, or with SGR escapes (-e).
    std::string screen(bool escapes = false);
    // Waits up to timeout_ms until the screen contains text; true if it did.
    bool wait_for(const std::string &text, int timeout_ms = 3000);
    // Waits until the program has ended; returns its exit status, -1 on time-out.
    int wait_exit(int timeout_ms = 3000);
    // Cursor column and row, 1-based.
    int cursor_x();
    int cursor_y();
};

// Runs a shell command and returns its standard output.
std::string shell(const std::string &cmd);
