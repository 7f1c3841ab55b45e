// tmux.h - runs a program in a detached 80x25 tmux session for the checks
// that need a real terminal, and reads back what the pane shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// ------------------------------------------------------- the pane's Cells ---

// A Cell as the terminal shows it: its glyph and PC colour numbers (-1 for
// the terminal's default colour, -2 for a true colour outside the PC's 16;
// a bright background is 8-15).
struct Shown {
    char32_t ch = U' ';
    int fg = -1, bg = -1;
    bool blink = false;

    // The glyph as UTF-8.
    std::string glyph() const;
    // The colours as a PC attribute byte; the terminal's default colours
    // count as light grey on black.
    int attr() const;
};

// Rows of Cells, top row first.
using Pane = std::vector<std::vector<Shown>>;

// capture-pane -e output as Cells: the 16-colour and true-colour SGR codes,
// blink and resets; tmux carries the pen from line to line.
Pane parse_pane(const std::string &capture);

// The Cell at column x, row y (1-based); a default blank when the captured
// line ended before it.
Shown shown_at(const Pane &pane, int x, int y);

// ---------------------------------------------------------- the session ---

// The fixture of every check that runs a session: skipped, naming the
// program, where tmux or pkill (procps, which ends what a session leaves
// running) is not installed.
struct TmuxTest : testing::Test {
    void SetUp() override;
};

struct TmuxSession {
    std::string name;         // unique per test process
    std::string status_file;  // where the program's exit status is written
    std::string workdir;      // the program's working directory, removed after

    // Runs cmd (a shell command line, "cd dir && prog" included) in a new
    // 80x25 session, with env (assignments such as "COLORTERM=") in its
    // environment. The pane lives on after the command ends, until the
    // session goes, so that its last screen, cursor and status can be read.
    explicit TmuxSession(const std::string &cmd, const std::string &env = "");
    ~TmuxSession();

    // tmux key names, as send-keys takes them ("M-F3", "C-Up", "Escape").
    void keys(const std::string &names);
    // Literal text.
    void type(const std::string &text);
    // Any other tmux command aimed at the pane ("resize-window", "-x 60");
    // returns what it printed.
    std::string tmux(const std::string &cmd, const std::string &args = "");

    // The screen as plain text, or with SGR escapes (-e).
    std::string screen(bool escapes = false);
    // The screen's Cells with their colours, trailing blanks included.
    Pane cells();
    // Waits up to timeout_ms until the screen contains text; true if it did.
    bool wait_for(const std::string &text, int timeout_ms = 3000);
    // Waits until the command has ended; returns its exit status, -1 on time-out.
    int wait_exit(int timeout_ms = 3000);
    // Cursor column and row, 1-based.
    int cursor_x();
    int cursor_y();
    // Whether the terminal shows the cursor.
    bool cursor_shown();
    // The bytes of a file in the working directory.
    std::string file(const std::string &name);
};

// Checks the glyphs of the Cells from (x, y) on, as many as text has, and
// each one's PC attribute unless attr is -1.
void expect_shown(TmuxSession &t, int x, int y, const std::string &text, int attr = -1);

// Waits for vsketch's title box and dismisses it, and for the status line.
void pass_title(TmuxSession &t);

// ------------------------------------------------------------- helpers ---

// Runs a shell command and returns its standard output.
std::string shell(const std::string &cmd);

void sleep_ms(int ms);
// Waits up to timeout_ms until ok() holds; true if it did.
bool wait_until(const std::function<bool()> &ok, int timeout_ms = 3000);

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::string &path);

// A drawing file (vsketch's rescue file among them) as vconv writes its
// picture in the Vorel format; empty when it cannot be read.
std::string read_as_vorel(const std::string &path);

// A fresh directory for the files a test makes; removed with it.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // Writes a file of these bytes in it; returns its path.
    std::string put(const std::string &name, const std::string &bytes);
};
