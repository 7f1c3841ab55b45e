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

// A mouse report in the queue: the key's code in bits 0-9, the half in
// 10-11, the column in 12-19 and the row in 20-27.
constexpr int CODE_BITS = 0x3FF;

bool is_mouse(int code)
{
    int scan = code - KEY_EXTENDED;
    return scan == scan::MouseLeft || scan == scan::MouseRight || scan == scan::MouseDrag || scan == scan::MouseRelease;
}

int script_mouse(int scan, int x, int y, Half half)
{
    return (KEY_EXTENDED + scan) | static_cast<int>(half) << 10 | (x & 0xFF) << 12 | (y & 0xFF) << 20;
}

KeyEvent term_key()
{
    int k = -1;
    if (!queue.empty()) {
        k = queue.front();
        queue.pop_front();
    } else if (source) {
        k = source();
    }
    if (k < 0 || !is_mouse(k & CODE_BITS)) return {k};
    return {k & CODE_BITS, (k >> 12) & 0xFF, (k >> 20) & 0xFF, static_cast<Half>((k >> 10) & 3)};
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

struct MouseName {
    std::string_view name;
    int scan;
};
constexpr MouseName MOUSE_NAMES[] = {
    {"Click", scan::MouseLeft}, {"RClick", scan::MouseRight}, {"Drag", scan::MouseDrag}, {"Release", scan::MouseRelease},
};

// The mouse report whose notation starts s, as script_mouse codes it, and
// its notation's length in n; -1 when s starts with none.
int mouse_report(std::string_view s, size_t &n)
{
    for (const MouseName &m : MOUSE_NAMES) {
        std::string head = "<" + std::string(m.name) + " ";
        if (s.substr(0, head.size()) != head) continue;
        std::string report(s.substr(0, s.find('>') + 1));
        int x = 0, y = 0, used = 0;
        if (std::sscanf(report.c_str() + head.size(), "%d,%d%n", &x, &y, &used) != 2 || x < 1 || x > 255 || y < 1 || y > 255)
            bad_notation(s);
        std::string rest = report.substr(head.size() + static_cast<size_t>(used));
        if (rest != ">" && rest != " upper>" && rest != " lower>") bad_notation(s);
        n = report.size();
        return script_mouse(m.scan, x, y, rest == ">" ? Half::Unknown : rest == " upper>" ? Half::Upper : Half::Lower);
    }
    return -1;
}

}  // namespace

void script_keys(std::string_view notation)
{
    size_t done = 0, n = 0;
    for (size_t at = 0; (at = notation.find('<', at)) != std::string_view::npos;) {
        int report = mouse_report(notation.substr(at), n);
        if (report < 0) {
            at++;
            continue;
        }
        queue_keys(notation.substr(done, at - done));
        queue.push_back(report);
        done = at += n;
    }
    queue_keys(notation.substr(done));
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
