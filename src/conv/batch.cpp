// batch.cpp - vconv's batch: many files into one directory, on every core.
//
// Workers are forked processes, not threads: each takes the next file from
// a counter they share and sends one fixed record per file back over a
// pipe, so that nothing of the formats layer (the console it links among
// them) is shared between two conversions, and a worker that crashes costs
// its own file only.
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
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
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

// Reads one file and writes its result; false with the reason in said.
bool convert(const Batch &b, const char *in, std::string &said)
{
    std::string out = batch_output(b.dir, in, *b.c.to);
    return convert_file(b.c, in, out.c_str(), said);
}

[[noreturn]] void work(const Batch &b, std::atomic<int> &next, int to_parent)
{
    flush_each_file(false);  // run_batch syncs them all at the end
    for (int i; (i = next.fetch_add(1)) < static_cast<int>(b.files.size()) && !stop_signal();) {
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

// Files that two inputs would write to: the later ones fail at once.
std::vector<bool> clashing(const Batch &b, Progress &p)
{
    std::vector<bool> clash(b.files.size());
    std::map<std::string, const char *> seen;
    for (size_t i = 0; i < b.files.size(); i++) {
        auto [at, fresh] = seen.emplace(batch_output(b.dir, b.files[i], *b.c.to), b.files[i]);
        if (fresh) continue;
        clash[i] = true;
        p.done++, p.failed++;
        std::fprintf(stderr, "%s: %s has the same output name, %s\n", b.files[i], at->second, at->first.c_str());
    }
    return clash;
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
    // The shared counter of the next file to take; clashing files are
    // skipped by marking them taken below.
    auto *next = static_cast<std::atomic<int> *>(
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int pipe_fds[2];
    if (next == MAP_FAILED || pipe(pipe_fds) != 0) {
        std::fprintf(stderr, "vconv: cannot start the workers: %s\n", std::strerror(errno));
        return 1;
    }
    Batch todo = b;
    todo.files.clear();
    std::vector<size_t> original;  // todo's files by their place in b.files
    for (size_t i = 0; i < b.files.size(); i++)
        if (!clash[i]) todo.files.push_back(b.files[i]), original.push_back(i);
    new (next) std::atomic<int>(0);
    int jobs = std::min<int>(b.jobs > 0 ? b.jobs : cores(), std::max<size_t>(todo.files.size(), 1));
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs && !todo.files.empty(); w++) {
        pid_t pid = fork();
        if (pid == 0) {
            close(pipe_fds[0]);
            work(todo, *next, pipe_fds[1]);
        }
        if (pid > 0) workers.push_back(pid);
    }
    close(pipe_fds[1]);
    draw_bar(p);
    std::vector<bool> reported(todo.files.size());
    Result r;
    while (!stop_signal()) {
        pollfd pf{pipe_fds[0], POLLIN, 0};
        int ready = poll(&pf, 1, 200);
        if (ready <= 0) {
            if (ready == 0) draw_bar(p);  // the time left moves on between files too
            continue;
        }
        ssize_t n = read(pipe_fds[0], &r, sizeof r);
        if (n < 0 && errno == EINTR && !stop_signal()) continue;
        if (n != sizeof r) break;  // every worker has ended (or a stop)
        reported[r.index] = true;
        take(p, r);
    }
    close(pipe_fds[0]);
    if (stop_signal())
        for (pid_t pid : workers) kill(pid, SIGTERM);
    for (pid_t pid : workers) waitpid(pid, nullptr, 0);
    clear_bar(p);
    die_if_stopped();
    // A worker that crashed took its file with it.
    for (size_t i = 0; i < todo.files.size(); i++)
        if (!reported[i]) {
            p.failed++;
            std::fprintf(stderr, "%s: the conversion ended without a result\n", b.files[original[i]]);
        }
    munmap(next, sizeof(std::atomic<int>));
    // The results reach the disk before the summary says they were made.
    if (int dir = open(b.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        if (syncfs(dir) != 0) std::fprintf(stderr, "vconv: %s: %s\n", b.dir.c_str(), std::strerror(errno));
        close(dir);
    }
    size_t converted = p.total - p.failed;
    std::fprintf(stderr, "vconv: %zu converted, %zu failed\n", converted, p.failed);
    return p.failed ? 1 : 0;
}
