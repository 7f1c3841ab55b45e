// hostfs.h - drawing files on the host's file system.
//
// The dialogs think in CP437 screen text and DOS-style patterns; the host has
// UTF-8 names, "/" as separator and no hidden attribute. These helpers are
// the one place where the two meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// ------------------------------------------------------------- names ---

// A name typed on the screen (CP437) as the host spells it (UTF-8), and a
// host name as the screen can show it (characters without a CP437 form
// become "?", and *whole, when given, says whether there were none).
std::string host_name(std::string_view typed);
std::string screen_name(std::string_view host, bool *whole = nullptr);

// Screen text shortened from the left with "..." to at most room
// characters, so that a message with a long path still fits its row; and
// the same for a host name.
std::string fitted(std::string_view text, int room);
std::string fitted_name(std::string_view host, int room);

// Everything up to and including the last "/"; empty when there is none.
std::string dir_part(std::string_view path);

// The name with its extension (what follows the last "." of its last part)
// made ext, such as ".ans"; an extension that is ext in any case is kept.
// Empty for an empty name.
std::string with_extension(std::string_view name, std::string_view ext);

// Whether the name's extension is ext, in any case.
bool has_extension(std::string_view name, std::string_view ext);

// ---------------------------------------------------- directory search ---

struct FoundFile {
    std::string name;  // the entry's name, without the directory part
    int64_t size;      // in bytes
};

// "*" any run of characters, "?" one character, letters in either case; a
// pattern ending in ".*" also matches the name without the dot ("*.*" thus
// matches every name).
bool wildmatch(std::string_view pattern, std::string_view name);
bool has_wildcards(std::string_view name);

// The regular files (symbolic links to them included) that the last part of
// pattern matches, in the directory its directory part names, sorted by
// name. Hidden files (a leading ".") only when asked for.
std::vector<FoundFile> findfiles(std::string_view pattern, bool hidden);

// ----------------------------------------------------------- reading ---

// Opens name for reading: its descriptor, or -1 with errno. A directory is
// refused (EISDIR). With regular_only so is anything else but a regular
// file (a FIFO, a device: EINVAL), found out before a byte is read and
// without waiting on it.
int open_to_read(const char *name, bool regular_only);

// Whether name is there but is no regular file (a FIFO, a device, a
// directory), through symbolic links.
bool other_than_regular(const char *name);

// Reads what comes, up to n bytes, waiting for it: the count, 0 at the
// end, -1 with errno on an error. Once the program has been told to stop
// (term_stop_requested, looked at before every read) -1 with EINTR.
ssize_t read_piece(int fd, void *buf, size_t n);

// ----------------------------------------------------------- writing ---

// Where bytes go as they are made: put takes the next piece; false when it
// cannot, errno saying why.
struct ByteSink {
    bool (*put)(void *ctx, std::string_view bytes);
    void *ctx;
};

// A sink that appends to s.
ByteSink string_sink(std::string &s);

// What makes a file's bytes into a sink a piece at a time, for a file too
// large to be held whole (an image): false when they could not all be made
// or taken, errno saying why.
struct ByteMaker {
    bool (*make)(const void *ctx, ByteSink out);
    const void *ctx;
};

// Replaces the file name (or, through a symbolic link, its target) with data
// as a whole, or leaves the old file as it was: the bytes go to a temporary
// file beside it, are flushed to the disk, and take its place by a rename,
// with the old file's permissions and owner; no temporary file stays behind.
// Where that cannot be (a pipe, a terminal or a device, by any name that
// leads there (/dev/stdout too), a directory that takes no new file, a
// file whose owner we cannot keep) the file is written over in place, the
// new bytes whole before it is cut to their length; a full disk or a long
// name never leads there. A directory, a read-only file and every failed
// write or close give 0, with errno saying why (EISDIR, EACCES, ENOSPC,
// EFBIG, ENAMETOOLONG ...).
int replace_file(const char *name, std::string_view data);

// The same with bytes that go to the file as they are made. Where the file
// is written over in place, a regular file gets them made whole first, so
// that it is still replaced whole or not at all; a pipe or a device gets
// them as they come.
int replace_file(const char *name, ByteMaker make);

// Where replace_file keeps the name of the temporary file it writes while
// that is there (an empty string otherwise): a buffer of size bytes that
// a parent process shares, so that it can remove the file should this
// process be killed meanwhile. nullptr: nowhere.
void keep_temp_name(char *slot, size_t size);

// Whether replace_file flushes each file to the disk before its rename (the
// default). A program that writes many files turns it off and syncs their
// file system once at the end: a flush each cost vconv's batch more time
// than its conversions.
void flush_each_file(bool on);

// Writes data to a file that does not exist yet (never over another one);
// 0 when that cannot be done, with the reason in errno.
int create_file(const char *name, std::string_view data);
