// hostfs.cpp - names, the directory search and safe writes on the host.
#include "formats/hostfs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screen/backend.h"
#include "screen/cp437.h"

// --------------------------------------------------------------- names ---

std::string host_name(std::string_view typed) { return cp437_to_utf8(typed); }

// Length of the UTF-8 sequence that starts at s[i] (1 for a stray byte).
static size_t utf8_length(std::string_view s, size_t i)
{
    uint8_t b = static_cast<uint8_t>(s[i]);
    size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; k++)
        if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// The code point of the sequence at s[i], or -1 for a stray byte.
static long utf8_decode(std::string_view s, size_t i, size_t n)
{
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (n == 1) return b < 0x80 ? b : -1;
    long cp = b & (0x7F >> n);
    for (size_t k = 1; k < n; k++) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    return cp;
}

std::string screen_name(std::string_view host, bool *whole)
{
    std::string out;
    if (whole) *whole = true;
    for (size_t i = 0; i < host.size();) {
        size_t n = utf8_length(host, i);
        long cp = utf8_decode(host, i, n);
        int b = cp < 0 ? -1 : unicode_cp437(static_cast<char32_t>(cp));
        if (b <= 0 && whole) *whole = false;
        out += b > 0 ? static_cast<char>(b) : '?';
        i += n;
    }
    return out;
}

std::string fitted(std::string_view text, int room)
{
    if (static_cast<int>(text.size()) <= room) return std::string(text);
    return "..." + std::string(text.substr(text.size() - (room - 3)));
}

std::string fitted_name(std::string_view host, int room) { return fitted(screen_name(host), room); }

std::string dir_part(std::string_view path)
{
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

// Where the extension of the name's last part starts (its end without one).
static size_t extension_at(std::string_view name)
{
    size_t dot = name.rfind('.'), slash = name.rfind('/');
    return dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? name.size() : dot;
}

bool has_extension(std::string_view name, std::string_view ext)
{
    std::string_view have = name.substr(extension_at(name));
    return have.size() == ext.size() && strncasecmp(have.data(), ext.data(), ext.size()) == 0;
}

std::string with_extension(std::string_view name, std::string_view ext)
{
    if (name.empty() || has_extension(name, ext)) return std::string(name);
    return std::string(name.substr(0, extension_at(name))).append(ext);
}

// ---------------------------------------------------- directory search ---

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

static bool same_letter(char a, char b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(a) == lower(b);
}

// The usual star-backtracking match; "?" takes a whole UTF-8 character.
static bool match(std::string_view p, std::string_view s)
{
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && p[pi] == '?') {
            pi++;
            si += utf8_length(s, si);
        } else if (pi < p.size() && same_letter(p[pi], s[si])) {
            pi++;
            si++;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            mark += utf8_length(s, mark);
            si = mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') pi++;
    return pi == p.size();
}

bool wildmatch(std::string_view pattern, std::string_view name)
{
    if (match(pattern, name)) return true;
    return pattern.ends_with(".*") && match(pattern.substr(0, pattern.size() - 2), name);
}

static bool name_before(const FoundFile &a, const FoundFile &b)
{
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
}

std::vector<FoundFile> findfiles(std::string_view pattern, bool hidden)
{
    std::vector<FoundFile> found;
    std::string dir = dir_part(pattern);
    std::string_view last = pattern.substr(dir.size());
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return found;
    while (dirent *e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name.starts_with('.') && !hidden) continue;
        if (!wildmatch(last, name)) continue;
        struct stat st;
        if (stat((dir + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back({e->d_name, static_cast<int64_t>(st.st_size)});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), name_before);
    return found;
}

// ------------------------------------------------------------- reading ---

int open_to_read(const char *name, bool regular_only)
{
    // Opening a FIFO waits for a writer and a device may do anything on
    // opening: such a name is refused before it is opened ...
    struct stat st;
    if (regular_only && stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // ... and should one take its place meanwhile, the opening still does
    // not wait, and the look at what was opened finds it.
    int fd = open(name, O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
    if (fd < 0) return -1;
    int err = fstat(fd, &st) != 0               ? errno
              : S_ISDIR(st.st_mode)             ? EISDIR
              : regular_only && !S_ISREG(st.st_mode) ? EINVAL
                                                : 0;
    if (!err) return fd;
    close(fd);
    errno = err;
    return -1;
}

bool other_than_regular(const char *name)
{
    struct stat st;
    return stat(name, &st) == 0 && !S_ISREG(st.st_mode);
}

ssize_t read_piece(int fd, void *buf, size_t n)
{
    for (;;) {
        if (term_stop_requested()) {
            errno = EINTR;
            return -1;
        }
        ssize_t got = read(fd, buf, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// ------------------------------------------------------------- writing ---

static bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        // A write that waits (on a pipe) gives way to a stop.
        if (n < 0 && errno == EINTR && !term_stop_requested()) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A file's new bytes: held whole, or made as they are written.
struct NewBytes {
    std::string_view whole;
    const ByteMaker *maker = nullptr;
};

// Made bytes on their way to fd, gathered into pieces of a size that suits
// write(2): a maker such as libpng hands on a few bytes at a time.
struct FdSink {
    int fd;
    std::string held;
};

constexpr size_t SINK_PIECE = 1 << 16;

static bool put_fd(void *ctx, std::string_view bytes)
{
    auto &sink = *static_cast<FdSink *>(ctx);
    sink.held.append(bytes);
    if (sink.held.size() < SINK_PIECE) return true;
    bool ok = write_all(sink.fd, sink.held);
    sink.held.clear();
    return ok;
}

static bool put_string(void *ctx, std::string_view bytes)
{
    static_cast<std::string *>(ctx)->append(bytes);
    return true;
}

ByteSink string_sink(std::string &s) { return {put_string, &s}; }

static bool write_bytes(int fd, const NewBytes &bytes)
{
    if (!bytes.maker) return write_all(fd, bytes.whole);
    FdSink sink{fd, {}};
    sink.held.reserve(SINK_PIECE);
    return bytes.maker->make(bytes.maker->ctx, {put_fd, &sink}) && write_all(fd, sink.held);
}

static bool flushing = true;  // see flush_each_file

void flush_each_file(bool on) { flushing = on; }

// Writes, flushes and closes fd; false if any of it failed.
static bool finish_file(int fd, const NewBytes &bytes)
{
    bool ok = write_bytes(fd, bytes) && (!flushing || fsync(fd) == 0);
    return close(fd) == 0 && ok;
}

// Where the bytes really go: the end of a chain of symbolic links.
static std::string link_target(std::string path)
{
    for (int hops = 0; hops < 40; hops++) {
        char buf[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        if (n <= 0) break;
        std::string link(buf, static_cast<size_t>(n));
        path = link[0] == '/' ? link : dir_part(path) + link;
    }
    return path;
}

// Room on the disk for size bytes of fd's file, reserved before a byte of it
// is changed; false when the disk (or the user's quota or file size limit)
// has none. A file system that cannot reserve is written all the same.
static bool reserve(int fd, size_t size)
{
    int err = size ? posix_fallocate(fd, 0, static_cast<off_t>(size)) : 0;
    if (err != ENOSPC && err != EDQUOT && err != EFBIG) return true;
    errno = err;
    return false;
}

// For what cannot be replaced by a rename (a device, a pipe, a file in a
// directory we may not write, another user's file): written over in place.
// The new bytes go whole over the old ones before the file is cut to their
// length, so that a failure on the way leaves no empty or shortened file.
static int write_in_place(const std::string &path, NewBytes bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A regular file is not touched before its bytes are all there.
    std::string made;
    bool ok = !regular || !bytes.maker || bytes.maker->make(bytes.maker->ctx, string_sink(made));
    if (regular && bytes.maker) bytes = {made};
    // fsync fails on pipes and terminals; only the write, cut and close count.
    ok = ok && (!regular || reserve(fd, bytes.whole.size())) && write_bytes(fd, bytes) &&
         (!regular || ftruncate(fd, static_cast<off_t>(bytes.whole.size())) == 0);
    return close(fd) == 0 && ok;
}

// Whether the file is the program's standard output, which is then
// written through it: a socket cannot be opened again by its name.
static bool is_standard_output(const struct stat &st)
{
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

// A new file beside path for its next contents, ".NAME.XXXXXX"; with a name
// too long for that, a short one, so that no length of name leads to an
// in-place write.
static int make_temp(const std::string &path, std::string &temp)
{
    std::string dir = dir_part(path);
    temp = dir + "." + path.substr(dir.size()) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    temp = dir + ".vsketch.XXXXXX";
    return mkostemp(temp.data(), O_CLOEXEC);
}

// Only a directory that takes no new file from us stops the temporary file
// for good; a full disk, no inode left or a quota could also stop the
// in-place write half-way.
static bool never_a_temp_file(int err) { return err == EACCES || err == EPERM; }

// The read-only attribute of a DOS file held even for its administrator; a
// file without any write permission is taken the same way here, for root too.
// errno says why: EACCES, or EROFS for a read-only file system.
static bool read_only(const std::string &path, const struct stat &st)
{
    if (access(path.c_str(), W_OK) != 0) return true;
    errno = EACCES;
    return (st.st_mode & 0222) == 0;
}

// Removes a file that a failed write leaves, keeping the failure's errno.
static void remove_keeping_errno(const std::string &name)
{
    int err = errno;
    unlink(name.c_str());
    errno = err;
}

static mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Where the name of the temporary file being written is kept (see
// keep_temp_name), and its size.
static char *temp_slot;
static size_t temp_slot_size;

void keep_temp_name(char *slot, size_t size)
{
    temp_slot = slot;
    temp_slot_size = size;
    if (slot && size) slot[0] = '\0';
}

// The temporary file's name kept, or "" for none.
static void note_temp(const std::string &temp)
{
    if (!temp_slot || !temp_slot_size) return;
    size_t n = temp.size() < temp_slot_size ? temp.size() : 0;  // a name that does not fit: none
    temp.copy(temp_slot, n);
    temp_slot[n] = '\0';
}

static int replace(const char *name, const NewBytes &data)
{
    if (!*name) {
        errno = ENOENT;
        return 0;
    }
    // A pipe, a terminal or a device, also through a link that names no
    // path (/dev/stdout on a pipe), is written as it is.
    struct stat st;
    if (stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return is_standard_output(st) ? write_bytes(STDOUT_FILENO, data) : write_in_place(name, data);
    std::string path = link_target(name);
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return 0;
    }
    if (exists && read_only(path, st)) return 0;

    std::string temp;
    int fd = make_temp(path, temp);
    if (fd < 0) return exists && never_a_temp_file(errno) ? write_in_place(path, data) : 0;
    if (exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another user's file, writable to us: a new file would take it
        // from its owner, so it is written over after all.
        close(fd);
        unlink(temp.c_str());
        return write_in_place(path, data);
    }
    fchmod(fd, exists ? st.st_mode & 07777 : new_file_mode());
    note_temp(temp);
    bool done = finish_file(fd, data) && rename(temp.c_str(), path.c_str()) == 0;
    if (!done) remove_keeping_errno(temp);
    note_temp("");
    return done;
}

int replace_file(const char *name, std::string_view data) { return replace(name, {data}); }

int replace_file(const char *name, ByteMaker make) { return replace(name, {{}, &make}); }

int create_file(const char *name, std::string_view data)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    if (finish_file(fd, {data})) return 1;
    remove_keeping_errno(name);
    return 0;
}
