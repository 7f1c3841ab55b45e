// formats.cpp - the table of formats and the files read and written
// through it.
#include "formats/formats.h"

#include <array>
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

// -------------------------------------------------------------- table ---

constexpr std::string_view VOR_EXT[] = {".vor"}, ANS_EXT[] = {".ans"}, TXT_EXT[] = {".txt"};

const Format FORMATS[] = {
    {"vor", VOR_EXT, nullptr, read_vorel, write_vorel, false, true, "column 80, blink, and Cells of byte 0"},
    {"ans", ANS_EXT, sauce_says_ansi, read_ansi, write_ansi, true, false, "the control glyphs, which are written as look-alikes"},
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

const Format &format_for_load(std::string_view filename, std::string_view bytes)
{
    for (const Format &f : FORMATS)
        if (f.sniff && f.sniff(bytes)) return f;
    const Format *named = format_for_name(filename);
    return named ? *named : FORMATS[0];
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
