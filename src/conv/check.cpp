// check.cpp - vconv --check and --fix, through the checks of boardcheck.h.
#include "conv/check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/boardcheck.h"
#include "formats/hostfs.h"
#include "screen/stopsignal.h"

namespace {

// A file larger than this is not art; it is not read further.
constexpr size_t MOST_BYTES = 64 << 20;
constexpr int SLOW_BPS = 2400, FAST_BPS = 9600;

// A file as the checks take it: its bytes, and the picture read from them.
struct Read {
    std::string bytes;
    Picture pic;
    const Format *format = nullptr;
};

void error(const std::string &line) { std::fprintf(stderr, "vconv: %s\n", line.c_str()); }

// The named file (which may be a pipe or a device) whole, and read as c
// reads it; false, said on standard error, when it cannot be.
bool read_whole(const Conversion &c, const char *name, Read &r)
{
    FileStream file;
    if (Status s = open_stream(name, file); !s.ok()) return error(std::string("cannot read ") + name + ": " + s.why), false;
    std::string_view piece;
    while (next_piece(&file, piece)) {
        r.bytes.append(piece);
        if (r.bytes.size() > MOST_BYTES)
            return error(std::string(name) + ": more than " + std::to_string(MOST_BYTES >> 20) + " MB, larger than any art"), false;
    }
    die_if_stopped();
    FileStream held;
    hold_bytes(held, name, r.bytes);
    std::string said;
    r.format = read_opened(c, held, r.pic, said);
    if (!r.format) std::fputs(said.c_str(), stderr);
    return r.format != nullptr;
}

// Whether the named file is the one standard output writes to.
bool is_standard_output(const char *name)
{
    struct stat st, out;
    return stat(name, &st) == 0 && fstat(STDOUT_FILENO, &out) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino;
}

std::string where(const Where &p)
{
    std::string at = p.row ? "row " + std::to_string(p.row) + ", column " + std::to_string(p.column) : "";
    if (p.offset == SIZE_MAX) return at;
    return at.empty() ? "offset " + std::to_string(p.offset) : at + " (offset " + std::to_string(p.offset) + ")";
}

// "at PLACE; PLACE and 3 more"
std::string places(const Found &f)
{
    std::string s = "at ";
    for (size_t i = 0; i < f.places.size(); i++) s += (i ? "; " : "") + where(f.places[i]);
    if (size_t more = static_cast<size_t>(f.count) - f.places.size()) s += " and " + std::to_string(more) + " more";
    return s;
}

// NAME: KIND: what, where, what --fix does (or did) about it, on to.
void say(FILE *to, const char *name, const Found &f, bool fixing)
{
    const char *mend = f.mended ? (fixing ? "mended: " : "--fix mends it: ") : (fixing ? "not mended: " : "not mended by --fix: ");
    std::string_view kind = problem_kind(f.kind).name;
    std::fprintf(to, "%s: %.*s: %s, %s, %s%s\n", name, static_cast<int>(kind.size()), kind.data(), f.what.c_str(),
                places(f).c_str(), mend, f.mend.c_str());
}

// The problems, and of them those --fix mends, place by place.
std::pair<int, int> counts(const BoardCheck &c)
{
    int all = 0, mended = 0;
    for (const Found &f : c.found) {
        all += f.count;
        mended += f.mended ? f.count : 0;
    }
    return {all, mended};
}

std::string problems(int n) { return std::to_string(n) + (n == 1 ? " problem" : " problems"); }

// NAME: N bytes, their time on the line, and the problems (of a file not
// read as ANSI art, only those of its record).
void summary(const char *name, size_t bytes, const Format &format, const BoardCheck &c)
{
    auto [all, mended] = counts(c);
    std::string found = !all         ? "no problems"
                        : c.fixable ? problems(all) + ", " + std::to_string(mended) + " of them mended by --fix"
                                    : problems(all);
    if (!c.fixable) found += " in its SAUCE record (read as " + std::string(format.name) + ", not as ANSI art)";
    std::printf("%s: %zu bytes, %.1f s at %d bps and %.1f s at %d bps; %s\n", name, bytes, transfer_seconds(bytes, SLOW_BPS),
                SLOW_BPS, transfer_seconds(bytes, FAST_BPS), FAST_BPS, found.c_str());
}

}  // namespace

int check_files(const Conversion &c, std::span<const char *const> files)
{
    int with = 0, unread = 0;
    for (const char *name : files) {
        Read r;
        if (!read_whole(c, name, r)) {
            unread++;
            continue;
        }
        BoardCheck k = check_board(r.bytes, r.pic, *r.format, {c.wrap, c.ice});
        for (const Found &f : k.found) say(stdout, name, f, false);
        summary(name, r.bytes.size(), *r.format, k);
        with += !k.found.empty();
    }
    if (files.size() > 1)
        std::printf("%zu files: %d with problems, %d not read\n", files.size(), with, unread);
    return with || unread ? 1 : 0;
}

int fix_file(const Conversion &c, const char *in, const char *out)
{
    Read r;
    if (same_file(in, out)) return error(std::string(out) + " is the input file"), 1;
    if (!read_whole(c, in, r)) return 1;
    if (r.format->name != "ans")
        return error(std::string(in) + ": --fix mends ANSI art, and this file is read as " + std::string(r.format->name)), 1;
    CheckOptions o{c.wrap, c.ice};
    BoardCheck k = check_board(r.bytes, r.pic, *r.format, o);
    std::string fixed = fixed_bytes(r.bytes, k, o);
    // Written to standard output, the mended art is kept apart from what is said.
    FILE *to = is_standard_output(out) ? stderr : stdout;
    for (const Found &f : k.found) say(to, in, f, true);
    if (!replace_file(out, fixed)) return error(std::string("cannot write ") + out + ": " + std::strerror(errno)), 1;
    // What is left is what the file written has.
    int all = counts(k).first, left = counts(check_board(fixed, readansi(fixed, nullptr, c.wrap), *r.format, o)).first;
    std::fprintf(to, "%s: %zu bytes written; %s mended, %d left\n", out, fixed.size(), problems(std::max(0, all - left)).c_str(), left);
    return left ? 1 : 0;
}

std::string problem_list()
{
    constexpr size_t INDENT = 19, WIDTH = 79;
    std::string s;
    for (const ProblemKind &k : problem_kinds()) {
        const char *fix = k.mends == Mends::Yes ? "mended" : k.mends == Mends::Mostly ? "mostly mended" : "said";
        std::string line = "  " + std::string(k.name);
        line.resize(INDENT - 1, ' ');
        // The words after the name, a line filled at a time.
        std::string text = std::string(k.looks_for) + " (" + fix + ")", word;
        for (size_t at = 0; at < text.size(); at += word.size() + 1) {
            word = text.substr(at, text.find(' ', at) - at);
            if (line.size() + 1 + word.size() > WIDTH) {
                s += line + "\n";
                line = std::string(INDENT - 1, ' ');
            }
            line += " " + word;
        }
        s += line + "\n";
    }
    return s;
}
