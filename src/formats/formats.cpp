// formats.cpp - the table of formats and the files read and written
// through it.
#include "formats/formats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/binary.h"
#include "formats/hostfs.h"
#include "formats/png.h"
#include "formats/vorel.h"

namespace {

// ------------------------------------------------------------- readers ---

ReadEnd read_vorel(FileStream &f, Picture &out)
{
    // A record behind a drawing is drawn as the characters it is, as the
    // reader always did; what it says is kept besides.
    VorelDecoded d = vorel_decode(PieceSource{next_piece, &f});
    out = std::move(d.pic);
    out.sauce = f.sauce;
    return d.end;
}

ReadEnd read_ansi(FileStream &f, Picture &out)
{
    ReadEnd end;
    out = readansi(AnsiSource{{next_piece, &f}, f.data, f.stream, f.sauce}, &end);
    return end;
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
constexpr std::string_view PNG_EXT[] = {".png"}, XB_EXT[] = {".xb"}, BIN_EXT[] = {".bin"};

const Format FORMATS[] = {
    {"vor", VOR_EXT, nullptr, read_vorel, write_vorel, false, true, "column 80, blink (and so bright backgrounds), and Cells of byte 0"},
    {"ans", ANS_EXT, says_ansi, read_ansi, write_ansi, true, false, "the control glyphs, which are written as look-alikes"},
    {"txt", TXT_EXT, nullptr, read_vorel, write_text, false, true, "colours, column 80, and Cells of byte 0"},
    {"png", PNG_EXT, nullptr, nullptr, write_png, false, false, "everything, as an image is not read back", image_refusal},
    {"xb", XB_EXT, says_xbin, read_xbin, write_xbin, false, false, "the SAUCE record"},
    {"bin", BIN_EXT, says_bin, read_bin, write_bin, true, false, "widths other than even ones up to 510", bin_refusal},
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

constexpr size_t PIECE = 1 << 16;

FileStream::~FileStream()
{
    if (fd >= 0) close(fd);
}

// The next piece into f.piece; false at the end, on a read error or a stop.
static bool fill(FileStream &f)
{
    f.piece.resize(PIECE);
    ssize_t n = read_piece(f.fd, f.piece.data(), PIECE);
    f.stopped = n < 0 && errno == EINTR;
    f.piece.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return n > 0;
}

// A regular file's record, read in its place with its comment block.
static void sauce_of_file(FileStream &f, uint64_t size)
{
    std::string tail(std::min<uint64_t>(size, SAUCE_MOST), '\0');
    off_t at = static_cast<off_t>(size - tail.size());
    f.data = size;
    if (pread(f.fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size())) return;
    if ((f.sauce = readsauce(tail))) f.data = size - (tail.size() - sauce_data(tail).size());
}

Status open_stream(const char *name, FileStream &f, bool regular_only)
{
    f.fd = open_to_read(name, regular_only);
    if (f.fd < 0) return system_error(errno);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return system_error(errno);
    f.stream = !S_ISREG(st.st_mode);
    if (!f.stream) sauce_of_file(f, static_cast<uint64_t>(st.st_size));
    errno = 0;
    // A file that opens but cannot be read (an I/O error at once) is no
    // better than a missing one.
    if (!fill(f) && errno != 0 && !f.stopped) return system_error(errno);
    return {};
}

bool next_piece(void *stream, std::string_view &piece)
{
    auto &f = *static_cast<FileStream *>(stream);
    if (!f.first && !fill(f)) return false;
    f.first = false;
    piece = f.piece;
    return !piece.empty();
}

ReadEnd read_stream(FileStream &f, const Format &format, Picture &out)
{
    if (!format.read) {
        f.refused = "a ." + std::string(format.name) + " file is written only, not read";
        return ReadEnd::Whole;
    }
    ReadEnd end = format.read(f, out);
    return f.stopped ? ReadEnd::Stopped : end;
}

Status read_picture(const char *name, Picture &out, const Format *format, const Format **chosen, ReadEnd *end)
{
    FileStream f;
    Status s = open_stream(name, f);
    if (!s.ok()) return s;
    const Format &chose = format ? *format : format_for_load(name, f.piece, f.sauce ? &*f.sauce : nullptr);
    if (chosen) *chosen = &chose;
    ReadEnd how = read_stream(f, chose, out);
    if (end) *end = how;
    return {f.refused};
}

Status write_picture(const char *name, const Format &format, const Picture &pic, const Sauce *sauce, int *replaced)
{
    if (format.cannot_write)
        if (std::string why = format.cannot_write(pic); !why.empty()) return {why};
    int n = 0;
    std::string bytes = format.write(pic, sauce, n);
    if (replaced) *replaced = n;
    return replace_file(name, bytes) ? Status{} : system_error(errno);
}
