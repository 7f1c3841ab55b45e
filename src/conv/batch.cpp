// batch.cpp - vconv's batch: many files into one directory, on every core.
//
// Workers are forked processes, not threads: each takes the next file from
// a counter they share and sends one fixed record per file back over a
// pipe, so that nothing of the formats layer (the console it links among
// them) is shared between two conversions, and a worker that crashes costs
// its own file only. Each keeps the name of the temporary file it writes
// where the batch sees it, so that the batch removes the file should the
// worker die before it does.
#include "conv/batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/hostfs.h"
#include "screen/stopsignal.h"

namespace {

// One file done, as a worker tells it; small enough to reach the pipe in
// one piece whichever worker writes.
struct Result {
    int index;
    bool ok;
    char said[PIPE_BUF - 2 * sizeof(int)];  // lines for standard error, each ended
};
static_assert(sizeof(Result) <= PIPE_BUF, "a result is written in one piece");

// What a worker shares with the batch besides its results.
struct Slot {
    int index;            // the file it converts
    char temp[PATH_MAX];  // the temporary file it writes meanwhile, or "" (keep_temp_name)
};

// n objects of T, zero-filled, in memory that forked workers share;
// nullptr when there is none.
template <class T>
T *shared_memory(size_t n)
{
    void *p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<T *>(p);
}

// Reads one file and writes its result; false with the reason in said.
bool convert(const Batch &b, const char *in, std::string &said)
{
    std::string out = batch_output(b.dir, in, *b.c.to);
    return convert_file(b.c, in, out.c_str(), said);
}

[[noreturn]] void work(const Batch &b, std::atomic<int> &next, Slot &slot, int to_parent)
{
    flush_each_file(false);  // run_batch syncs them all at the end
    keep_temp_name(slot.temp, sizeof slot.temp);
    for (int i; (i = next.fetch_add(1)) < static_cast<int>(b.files.size()) && !stop_signal();) {
        slot.index = i;
        Result r{i, false, {}};
        std::string said;
        r.ok = convert(b, b.files[i], said);
        said.resize(std::min(said.size(), sizeof r.said - 1));
        std::memcpy(r.said, said.data(), said.size());
        if (write(to_parent, &r, sizeof r) != sizeof r) break;
    }
    _exit(0);
}

int cores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

// ----------------------------------------------------------- progress ---

using Clock = std::chrono::steady_clock;

struct Progress {
    bool shown = false;        // standard error is a terminal: the bar is drawn
    size_t total = 0, done = 0, failed = 0;
    Clock::time_point start = Clock::now(), drawn;
};

void clear_bar(Progress &p)
{
    if (p.shown) std::fputs("\r\x1b[K", stderr);
}

// One line redrawn in place: the bar, the files done and left, and the
// time left at the pace so far.
void draw_bar(Progress &p)
{
    if (!p.shown) return;
    constexpr int WIDTH = 30;
    int filled = static_cast<int>(WIDTH * p.done / std::max<size_t>(p.total, 1));
    std::string bar = std::string(filled, '#') + std::string(WIDTH - filled, '.');
    char eta[32] = "--:--";
    if (p.done > 0) {
        double spent = std::chrono::duration<double>(Clock::now() - p.start).count();
        long left = static_cast<long>(spent / p.done * (p.total - p.done) + 0.5);
        std::snprintf(eta, sizeof eta, "%ld:%02ld", left / 60, left % 60);
    }
    std::fprintf(stderr, "\r\x1b[K[%s] %zu/%zu done, %zu left, %s left", bar.c_str(), p.done, p.total,
                 p.total - p.done, eta);
    std::fflush(stderr);
    p.drawn = Clock::now();
}

void take(Progress &p, const Result &r)
{
    p.done++;
    p.failed += !r.ok;
    if (r.said[0]) {
        clear_bar(p);
        std::fputs(r.said, stderr);
    }
    if (Clock::now() - p.drawn > std::chrono::milliseconds(100) || p.done == p.total) draw_bar(p);
}

// A file on the disk, whatever name or link it is reached by.
using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> file_id(const char *name)
{
    struct stat st;
    if (stat(name, &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Files that would write over an input of the batch (their own or
// another's, whatever the order of the names) or to the output of an
// earlier file: they fail at once.
std::vector<bool> clashing(const Batch &b, Progress &p)
{
    std::map<FileId, const char *> inputs;
    for (const char *file : b.files)
        if (std::optional<FileId> id = file_id(file)) inputs.emplace(*id, file);
    std::vector<bool> clash(b.files.size());
    std::map<std::string, const char *> seen;
    for (size_t i = 0; i < b.files.size(); i++) {
        std::string out = batch_output(b.dir, b.files[i], *b.c.to);
        std::optional<FileId> id = file_id(out.c_str());
        auto input = id ? inputs.find(*id) : inputs.end();
        if (input != inputs.end()) {
            std::fprintf(stderr, "%s: its output %s would write over the input %s\n", b.files[i], out.c_str(), input->second);
        } else if (auto [at, fresh] = seen.emplace(out, b.files[i]); !fresh) {
            std::fprintf(stderr, "%s: %s has the same output name, %s\n", b.files[i], at->second, out.c_str());
        } else {
            continue;
        }
        clash[i] = true;
        p.done++, p.failed++;
    }
    return clash;
}

// ------------------------------------------------------------ workers ---

// The workers of a batch and what they share with it.
struct Workers {
    std::vector<pid_t> pids;
    std::atomic<int> *next = nullptr;  // the next file to take
    Slot *slots = nullptr;             // one a worker
    int jobs = 0;
    int results = -1;  // the read end of the pipe their results come by
};

// jobs workers at todo's files; false, said, when they cannot start.
bool start(const Batch &todo, int jobs, Workers &w)
{
    int fds[2];
    w.next = shared_memory<std::atomic<int>>(1);
    w.slots = shared_memory<Slot>(std::max(jobs, 1));
    if (!w.next || !w.slots || pipe(fds) != 0) {
        std::fprintf(stderr, "vconv: cannot start the workers: %s\n", std::strerror(errno));
        return false;
    }
    new (w.next) std::atomic<int>(0);
    w.jobs = jobs;
    w.results = fds[0];
    for (int i = 0; i < jobs; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            work(todo, *w.next, w.slots[i], fds[1]);
        }
        if (pid > 0) w.pids.push_back(pid);
    }
    close(fds[1]);
    return true;
}

// The results as they come, until every worker has ended or a stop.
void collect(const Workers &w, Progress &p, std::vector<bool> &reported)
{
    Result r;
    while (!stop_signal()) {
        pollfd pf{w.results, POLLIN, 0};
        int ready = poll(&pf, 1, 200);
        if (ready <= 0) {
            if (ready == 0) draw_bar(p);  // the time left moves on between files too
            continue;
        }
        ssize_t n = read(w.results, &r, sizeof r);
        if (n < 0 && errno == EINTR && !stop_signal()) continue;
        if (n != sizeof r) break;  // every worker has ended (or a stop)
        reported[r.index] = true;
        take(p, r);
    }
}

// Waits for every worker; once told to stop, before or meanwhile, it ends
// those not yet waited for.
void wait_for(const std::vector<pid_t> &pids)
{
    bool told = false;
    for (size_t i = 0; i < pids.size();) {
        if (!told && stop_signal()) {
            told = true;
            for (size_t k = i; k < pids.size(); k++) kill(pids[k], SIGTERM);
        }
        if (waitpid(pids[i], nullptr, 0) >= 0 || errno != EINTR) i++;
    }
}

// The workers waited for. After a stop the results they sent meanwhile are
// counted, not said.
void finish(Workers &w, Progress &p, std::vector<bool> &reported)
{
    wait_for(w.pids);
    for (Result r; stop_signal() && read(w.results, &r, sizeof r) == sizeof r;) {
        reported[r.index] = true;
        p.done++;
        p.failed += !r.ok;
    }
    close(w.results);
    munmap(w.next, sizeof *w.next);
}

// The temporary files that workers which died while writing left: removed,
// and said.
void remove_left_files(const Batch &todo, Workers &w)
{
    for (int i = 0; i < w.jobs; i++) {
        const Slot &s = w.slots[i];
        if (!s.temp[0]) continue;
        int err = unlink(s.temp) == 0 ? 0 : errno;
        if (err == ENOENT) continue;  // renamed to the output before the worker died
        const char *file = todo.files[s.index];
        if (err) std::fprintf(stderr, "%s: cannot remove the temporary file %s: %s\n", file, s.temp, std::strerror(err));
        else std::fprintf(stderr, "%s: its temporary file %s was removed\n", file, s.temp);
    }
    munmap(w.slots, sizeof(Slot) * std::max(w.jobs, 1));
}

}  // namespace

std::string batch_output(const std::string &dir, const char *file, const Format &to)
{
    std::string base = file;
    base.erase(0, base.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return dir + (dir.ends_with('/') ? "" : "/") + base + std::string(to.extensions[0]);
}

int run_batch(const Batch &b)
{
    Progress p;
    p.total = b.files.size();
    p.shown = isatty(STDERR_FILENO);
    std::vector<bool> clash = clashing(b, p);
    Batch todo = b;
    todo.files.clear();
    todo.c.regular_only = true;
    std::vector<size_t> original;  // todo's files by their place in b.files
    for (size_t i = 0; i < b.files.size(); i++)
        if (!clash[i]) todo.files.push_back(b.files[i]), original.push_back(i);
    Workers w;
    if (!start(todo, std::min<int>(b.jobs > 0 ? b.jobs : cores(), todo.files.size()), w)) return 1;
    draw_bar(p);
    std::vector<bool> reported(todo.files.size());
    collect(w, p, reported);
    finish(w, p, reported);
    clear_bar(p);
    // A worker that crashed took its file with it.
    for (size_t i = 0; i < todo.files.size() && !stop_signal(); i++)
        if (!reported[i]) {
            p.failed++;
            std::fprintf(stderr, "%s: the conversion ended without a result\n", b.files[original[i]]);
        }
    remove_left_files(todo, w);
    if (stop_signal()) {
        size_t converted = p.done - p.failed;
        std::fprintf(stderr, "vconv: stopped: %zu converted, %zu not\n", converted, p.total - converted);
        die_if_stopped();
    }
    // The results reach the disk before the summary says they were made.
    if (int dir = open(b.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        if (syncfs(dir) != 0) std::fprintf(stderr, "vconv: %s: %s\n", b.dir.c_str(), std::strerror(errno));
        close(dir);
    }
    size_t converted = p.total - p.failed;
    std::fprintf(stderr, "vconv: %zu converted, %zu failed\n", converted, p.failed);
    return p.failed ? 1 : 0;
}
