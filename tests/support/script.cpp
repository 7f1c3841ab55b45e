// script.cpp - the scripted backend.
#include "script.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <unistd.h>

#include "screen/backend.h"
#include "screen/cp437.h"
#include "screen/keynames.h"

namespace {

std::deque<int> queue;  // whole keys still to deliver
int (*source)();        // asked when the queue is empty
int bells;              // bells sounded since the reset
std::string notes;      // what term_note was given since the reset
bool stop;              // a stop asked for (script_stop) since the reset

struct ScriptExit {
    int status;
};

// Headless runs take place in a scratch directory of the process's own, so
// that what the editor writes by a relative name (the drawing it rescues
// when the scripted keys run out) never lands in the source or build tree.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        char tmpl[] = "/tmp/vsketch-run-XXXXXX";
        if (mkdtemp(tmpl) && chdir(tmpl) == 0) path = tmpl;
    }
    ~ScratchDir()
    {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
} scratch;

}  // namespace

constexpr int CLICK = KEY_EXTENDED + scan::MouseLeft;

int script_click(int x, int y) { return CLICK | x << 16 | y << 24; }

KeyEvent term_key()
{
    int k = -1;
    if (!queue.empty()) {
        k = queue.front();
        queue.pop_front();
    } else if (source) {
        k = source();
    }
    if ((k & 0xFFFF) == CLICK) return {CLICK, (k >> 16) & 0xFF, k >> 24};
    return {k};
}

bool term_stop_requested() { return stop; }

void term_bell() { bells++; }

void term_note(const char *msg) { notes += std::string(msg) + "\n"; }

[[noreturn]] void term_exit(int status) { throw ScriptExit{status}; }

void script_reset(uint8_t attr)
{
    console_init(attr);
    queue.clear();
    source = nullptr;
    bells = 0;
    notes.clear();
    stop = false;
}

namespace {

[[noreturn]] void bad_notation(std::string_view notation)
{
    std::fprintf(stderr, "bad key notation: %.*s\n", int(notation.size()), notation.data());
    std::abort();
}

void queue_keys(std::string_view notation)
{
    bool ok;
    std::vector<int> keys = parse_keys(notation, &ok);
    if (!ok) bad_notation(notation);
    queue.insert(queue.end(), keys.begin(), keys.end());
}

// "<Click x,y>" at the start of s: queues it and returns its length.
size_t queue_click(std::string_view s)
{
    int x = 0, y = 0, n = 0;
    std::string click(s.substr(0, s.find('>') + 1));
    if (std::sscanf(click.c_str(), "<Click %d,%d>%n", &x, &y, &n) != 2 || n == 0 || x < 1 || x > 255 ||
        y < 1 || y > 127)
        bad_notation(s);
    queue.push_back(script_click(x, y));
    return static_cast<size_t>(n);
}

}  // namespace

void script_keys(std::string_view notation)
{
    constexpr std::string_view click = "<Click ";
    for (size_t at; (at = notation.find(click)) != std::string_view::npos;) {
        queue_keys(notation.substr(0, at));
        notation.remove_prefix(at + queue_click(notation.substr(at)));
    }
    queue_keys(notation);
}

void script_source(int (*next)()) { source = next; }

void script_stop() { stop = true; }

size_t script_left() { return queue.size(); }
int script_bells() { return bells; }
const std::string &script_notes() { return notes; }

int script_run(int (*entry)(int, char **), const std::vector<std::string> &args)
{
    std::vector<std::string> store = {"prog"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    try {
        return entry(static_cast<int>(store.size()), argv.data());
    } catch (const ScriptExit &e) {
        return e.status;
    }
}

std::string row_bytes(int y, int x1, int x2)
{
    std::string s;
    for (int x = x1; x <= x2; x++) s += static_cast<char>(cell_at(x, y).ch);
    return s;
}

std::string row_text(int y, int x1, int x2) { return cp437_to_utf8(row_bytes(y, x1, x2)); }

std::vector<Cell> screen_snapshot() { return {con.cells.begin(), con.cells.end()}; }
