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

int term_key()
{
    if (queue.empty()) return source ? source() : -1;
    int k = queue.front();
    queue.pop_front();
    return k;
}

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
}

void script_keys(std::string_view notation)
{
    bool ok;
    std::vector<int> keys = parse_keys(notation, &ok);
    if (!ok) {
        std::fprintf(stderr, "bad key notation: %.*s\n", int(notation.size()), notation.data());
        std::abort();
    }
    queue.insert(queue.end(), keys.begin(), keys.end());
}

void script_source(int (*next)()) { source = next; }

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
