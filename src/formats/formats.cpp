// formats.cpp - the table of formats and the files read and written
// through it.
#include "formats/formats.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/hostfs.h"
#include "formats/vorel.h"

namespace {

// ------------------------------------------------------------- readers ---

Status read_vorel(std::string_view bytes, Picture &out)
{
    // A record behind a drawing is drawn as the characters it is, as the
    // reader always did; what it says is kept besides.
    out = vorel_decode(bytes).pic;
    out.sauce = readsauce(bytes);
    return {};
}

Status read_ansi(std::string_view bytes, Picture &out)
{
    out = readansi(bytes);
    return {};
}

// ------------------------------------------------------------- writers ---

// An empty picture is an empty file.
std::string write_vorel(const Picture &pic, const Sauce *, int &)
{
    return pic.height() ? voreltext(picture_image(pic), pic.height()) : std::string();
}

std::string write_text(const Picture &pic, const Sauce *, int &)
{
    return pic.height() ? asciitext(picture_image(pic), pic.height()) : std::string();
}

std::string write_ansi(const Picture &pic, const Sauce *sauce, int &replaced)
{
    AnsiText t = ansitext(pic, sauce);
    replaced = t.replaced;
    return std::move(t.bytes);
}

// ------------------------------------------------------------ sniffing ---

bool says_ansi(std::string_view, const Sauce *sauce)
{
    return sauce && sauce->data_type == CHARACTER_DATA && sauce->file_type == ANSI_FILE;
}

// -------------------------------------------------------------- table ---

constexpr std::string_view VOR_EXT[] = {".vor"}, ANS_EXT[] = {".ans"}, TXT_EXT[] = {".txt"};

const Format FORMATS[] = {
    {"vor", VOR_EXT, nullptr, read_vorel, write_vorel, false, true, "column 80, blink (and so bright backgrounds), and Cells of byte 0"},
    {"ans", ANS_EXT, says_ansi, read_ansi, write_ansi, true, false, "the control glyphs, which are written as look-alikes"},
    {"txt", TXT_EXT, nullptr, read_vorel, write_text, false, true, "colours, column 80, and Cells of byte 0"},
};

Status system_error(int err) { return {std::strerror(err)}; }

}  // namespace

std::span<const Format> formats() { return FORMATS; }

const Format *format_named(std::string_view name)
{
    for (const Format &f : FORMATS)
        if (f.name == name) return &f;
    return nullptr;
}

const Format *format_for_name(std::string_view filename)
{
    for (const Format &f : FORMATS)
        for (std::string_view ext : f.extensions)
            if (has_extension(filename, ext)) return &f;
    return nullptr;
}

const Format &format_for_load(std::string_view filename, std::string_view head, const Sauce *sauce)
{
    for (const Format &f : FORMATS)
        if (f.sniff && f.sniff(head, sauce)) return f;
    const Format *named = format_for_name(filename);
    return named ? *named : FORMATS[0];
}

const Format &format_for_load(std::string_view filename, std::string_view bytes)
{
    std::optional<Sauce> sauce = readsauce(bytes);
    return format_for_load(filename, bytes, sauce ? &*sauce : nullptr);
}

Status read_file(const char *name, std::string &out)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return system_error(errno);
    struct stat st;
    int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    // Read straight into the string, sized by the file's length up front;
    // a file that grows meanwhile (or reports no size) still reads whole.
    size_t used = 0;
    out.resize(!err && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 1 << 16);
    while (!err) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = read(fd, out.data() + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    close(fd);
    return err ? system_error(err) : Status{};
}

constexpr size_t PIECE = 1 << 16;

FileStream::~FileStream()
{
    if (fd >= 0) close(fd);
}

// The next piece into f.piece; false at the end or on a read error.
static bool read_piece(FileStream &f)
{
    f.piece.resize(PIECE);
    ssize_t n;
    do n = read(f.fd, f.piece.data(), PIECE);
    while (n < 0 && errno == EINTR);
    f.piece.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return n > 0;
}

Status open_stream(const char *name, FileStream &f)
{
    f.fd = open(name, O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) return system_error(errno);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return system_error(errno);
    if (S_ISDIR(st.st_mode)) return system_error(EISDIR);
    // The record at the end, read in its place; a pipe has none to read.
    char tail[SAUCE_BYTES];
    if (S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(SAUCE_BYTES) &&
        pread(f.fd, tail, SAUCE_BYTES, st.st_size - static_cast<off_t>(SAUCE_BYTES)) == SAUCE_BYTES)
        f.sauce = readsauce(std::string_view(tail, SAUCE_BYTES));
    errno = 0;
    // A file that opens but cannot be read (an I/O error at once) is no
    // better than a missing one.
    if (!read_piece(f) && errno != 0) return system_error(errno);
    return {};
}

bool next_piece(void *stream, std::string_view &piece)
{
    auto &f = *static_cast<FileStream *>(stream);
    if (!f.first && !read_piece(f)) return false;
    f.first = false;
    piece = f.piece;
    return !piece.empty();
}

Status read_picture(const char *name, Picture &out, const Format *format, const Format **chosen)
{
    std::string bytes;
    Status s = read_file(name, bytes);
    if (!s.ok()) return s;
    const Format &f = format ? *format : format_for_load(name, bytes);
    if (chosen) *chosen = &f;
    return f.read(bytes, out);
}

Status write_picture(const char *name, const Format &format, const Picture &pic, const Sauce *sauce, int *replaced)
{
    int n = 0;
    std::string bytes = format.write(pic, sauce, n);
    if (replaced) *replaced = n;
    return replace_file(name, bytes) ? Status{} : system_error(errno);
}
