// formats.cpp - the table of formats and the files read and written
// through it.
#include "formats/formats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/bbstext.h"
#include "formats/binary.h"
#include "formats/hostfs.h"
#include "formats/png.h"
#include "formats/unreadable.h"
#include "formats/vorel.h"

namespace {

// ------------------------------------------------------------- readers ---

constexpr size_t PIECE = 1 << 16;  // the bytes of a file read at a time

ReadEnd read_vorel(FileStream &f, Picture &out)
{
    // A record behind a drawing is drawn as the characters it is, as the
    // reader always did; what it says is kept besides.
    VorelDecoded d = vorel_decode(PieceSource{next_piece, &f});
    out = std::move(d.pic);
    out.sauce = f.sauce;
    return d.end;
}

// How far the reading of a regular file's art must have come before its
// rows settle (settles_after over the file a piece at a time); UINT64_MAX
// when that cannot be told. The look goes through the file in the buffer
// of its first piece, which is read again after it when the file is
// longer: a buffer's pages fewer to touch, which costs more than the read.
uint64_t settles_from(FileStream &f)
{
    // The reading stops at the row limit: a file larger than 10,000 rows of
    // art ever are is not looked through to its end for rows it will not
    // read; it is laid out as from a pipe.
    constexpr uint64_t LOOK_MOST = 16 << 20;
    if (f.data > LOOK_MOST) return UINT64_MAX;
    uint64_t at = 0, last = 0;
    for (size_t from = 0;; from = GOES_BACK_CONTEXT) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(f.piece.size(), f.data - at));
        GoesBack g = settles_after(f.piece.substr(0, n), from);
        if (g.last) last = at + g.last;
        if (g.ends || at + n >= f.data) break;
        if (n <= GOES_BACK_CONTEXT) {
            last = UINT64_MAX;  // a piece too short to go on from
            break;
        }
        // The next piece from a little before this one's end, to see whole
        // a sequence that the end cuts.
        at += n - GOES_BACK_CONTEXT;
        f.first = false;  // the first piece is no longer here: it is read again
        ssize_t got = pread(f.fd, f.buffer.get(), std::min<uint64_t>(PIECE, f.data - at), static_cast<off_t>(at));
        f.piece = std::string_view(f.buffer.get(), got > 0 ? static_cast<size_t>(got) : 0);
        if (f.piece.size() <= GOES_BACK_CONTEXT) {
            last = UINT64_MAX;  // what follows cannot be told
            break;
        }
    }
    // Back to the start; failing that, the reading ends there, as at a read error.
    if (!f.first && lseek(f.fd, 0, SEEK_SET) != 0) {
        f.piece = {};
        f.first = true;
    }
    return last;
}

ReadEnd read_ansi(FileStream &f, Picture &out)
{
    ReadEnd end;
    uint64_t settles = f.settled.take && !f.stream ? settles_from(f) : UINT64_MAX;
    out = readansi(AnsiSource{{next_piece, &f}, f.data, f.stream, f.sauce, f.wrap, f.settled, settles, f.endless}, &end);
    return end;
}

// PCBoard, pipe or Ctrl-A codes. The record behind the text is not read
// as text; its iCE flag gives PCBoard's bright backgrounds, and its rows
// keep blank rows at the bottom, as in ANSI art.
template <BbsCodes kind>
ReadEnd read_codes(FileStream &f, Picture &out)
{
    BbsRead r = read_bbs(kind, PieceSource{next_piece, &f}, f.data);
    out = std::move(r.pic);
    out.ice = out.ice || (f.sauce && f.sauce->ice);
    out.sauce = f.sauce;
    if (f.sauce && f.sauce->data_type == CHARACTER_DATA && r.end == ReadEnd::Whole)
        grow_picture(out, std::min(f.sauce->rows, MAX_PICTURE_ROWS));
    return r.end;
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

// The SAUCE file type of each kind of codes: pipe and Ctrl-A have none of
// their own and go as ASCII, which no reader takes for ANSI art.
constexpr uint8_t file_type(BbsCodes kind) { return kind == BbsCodes::PCBoard ? PCBOARD_FILE : ASCII_FILE; }

template <BbsCodes kind>
std::string write_codes(const Picture &pic, const Sauce *sauce, int &replaced)
{
    BbsText t = write_bbs(kind, pic, sauce != nullptr);
    replaced = t.replaced;
    if (sauce) t.bytes += record_behind(*sauce, t.bytes.size(), SCREEN_W, pic, CHARACTER_DATA, file_type(kind));
    return std::move(t.bytes);
}

// ------------------------------------------------------------ sniffing ---

bool says_ansi(std::string_view, const Sauce *sauce)
{
    return sauce && sauce->data_type == CHARACTER_DATA && sauce->file_type == ANSI_FILE;
}

bool says_pcboard(std::string_view, const Sauce *sauce)
{
    return sauce && sauce->data_type == CHARACTER_DATA && sauce->file_type == PCBOARD_FILE;
}

template <BbsCodes kind>
bool guess_codes(std::string_view head)
{
    return has_bbs_codes(kind, head);
}

// ANSI art is kept as .asc, .nfo, .diz, .msg or under no extension at all:
// its escape codes tell it, unless the text holds Vorel codes (a drawing
// may hold the Esc glyph) or a BBS program's, whose screens may mix in
// escape codes their reader drops.
bool guess_ansi(std::string_view head)
{
    return has_ansi_codes(head) && !has_vorel_codes(head) && !guess_codes<BbsCodes::PCBoard>(head) &&
           !guess_codes<BbsCodes::Pipe>(head) && !guess_codes<BbsCodes::CtrlA>(head);
}

// -------------------------------------------------------------- table ---

constexpr std::string_view VOR_EXT[] = {".vor"}, ANS_EXT[] = {".ans"}, TXT_EXT[] = {".txt"}, PCB_EXT[] = {".pcb"};
constexpr std::string_view PNG_EXT[] = {".png"}, XB_EXT[] = {".xb"}, BIN_EXT[] = {".bin"};

const Format FORMATS[] = {
    {.name = "vor", .extensions = VOR_EXT, .sniff = nullptr, .read = read_vorel, .write = write_vorel,
     .has_sauce = false, .flows = true, .columns = SCREEN_W - 1, .glyph = vorel_glyph, .colours = true,
     .bit7 = Bit7::None, .own_font = false},
    {.name = "ans", .extensions = ANS_EXT, .sniff = says_ansi, .read = read_ansi, .write = write_ansi,
     .has_sauce = true, .flows = false, .columns = SCREEN_W, .glyph = ansi_glyph, .colours = true,
     .bit7 = Bit7::Blink, .own_font = false, .guess = guess_ansi},
    {.name = "txt", .extensions = TXT_EXT, .sniff = nullptr, .read = read_vorel, .write = write_text,
     .has_sauce = false, .flows = true, .columns = SCREEN_W - 1, .glyph = vorel_glyph, .colours = false,
     .bit7 = Bit7::None, .own_font = false},
    // Pipe and Ctrl-A screens are kept as .ans, .asc or .msg, names that
    // say other things elsewhere: they are told by their codes.
    {.name = "pcb", .extensions = PCB_EXT, .sniff = says_pcboard, .read = read_codes<BbsCodes::PCBoard>,
     .write = write_codes<BbsCodes::PCBoard>, .has_sauce = true, .flows = false, .columns = SCREEN_W,
     .glyph = ansi_glyph, .colours = true, .bit7 = Bit7::Blink, .own_font = false,
     .guess = guess_codes<BbsCodes::PCBoard>},
    // |24-|31 are bright backgrounds whatever a record says.
    {.name = "pipe", .extensions = {}, .sniff = nullptr, .read = read_codes<BbsCodes::Pipe>,
     .write = write_codes<BbsCodes::Pipe>, .has_sauce = true, .flows = false, .columns = SCREEN_W,
     .glyph = ansi_glyph, .colours = true, .bit7 = Bit7::Bright, .own_font = false,
     .guess = guess_codes<BbsCodes::Pipe>},
    {.name = "ctrla", .extensions = {}, .sniff = nullptr, .read = read_codes<BbsCodes::CtrlA>,
     .write = write_codes<BbsCodes::CtrlA>, .has_sauce = true, .flows = false, .columns = SCREEN_W,
     .glyph = ansi_glyph, .colours = true, .bit7 = Bit7::Either, .own_font = false,
     .guess = guess_codes<BbsCodes::CtrlA>},
    {.name = "png", .extensions = PNG_EXT, .sniff = nullptr, .read = nullptr, .write = write_png,
     .has_sauce = false, .flows = false, .columns = 0, .glyph = nullptr, .colours = true, .bit7 = Bit7::Either,
     .own_font = true, .guess = nullptr, .cannot_write = image_refusal, .write_to = write_png_to},
    {.name = "xb", .extensions = XB_EXT, .sniff = says_xbin, .read = read_xbin, .write = write_xbin,
     .has_sauce = true, .flows = false, .columns = 0, .glyph = nullptr, .colours = true, .bit7 = Bit7::Either,
     .own_font = true},
    // A BIN file is always written with the record that says its width
    // (and its iCE flag).
    {.name = "bin", .extensions = BIN_EXT, .sniff = says_bin, .read = read_bin, .write = write_bin,
     .has_sauce = true, .flows = false, .columns = 0, .glyph = nullptr, .colours = true, .bit7 = Bit7::Either,
     .own_font = false, .guess = nullptr, .cannot_write = bin_refusal},
};

Status system_error(int err) { return {std::strerror(err)}; }

// A picture being written by a format that makes its bytes as they go.
struct Making {
    const Format &format;
    const Picture &pic;
    const Sauce *sauce;
};

bool make(const void *ctx, ByteSink out)
{
    auto &m = *static_cast<const Making *>(ctx);
    return m.format.write_to(m.pic, m.sauce, out);
}

}  // namespace

// ----------------------------------------------------- unreadable kinds ---

std::string_view unreadable_kind(std::string_view head, const Sauce *sauce, bool guess)
{
    for (const Format &f : FORMATS)
        if (f.sniff && f.sniff(head, sauce)) return {};
    return foreign_kind(head, sauce, guess);
}

Status readable(const FileStream &f, const Format *as)
{
    // Files of Cells, not text: their name is believed over bytes that
    // look binary, as they are.
    const Format *named = as ? as : format_for_name(f.name);
    if (named && (named->name == "xb" || named->name == "bin")) return {};
    // A format named outright is not second-guessed: only a header or a
    // record that says another kind refuses the file then.
    std::string_view kind = unreadable_kind(f.piece, f.sauce ? &*f.sauce : nullptr, as == nullptr);
    if (kind.empty()) return {};
    return {"not a drawing vsketch can read (" + std::string(kind) + ")"};
}

bool needs_record(const Format &format, const Picture &pic)
{
    if (format.bit7 != Bit7::Blink || !pic.ice) return false;
    for (const PictureRow &row : pic.rows)
        for (Cell c : row)
            if (c.attr & 0x80) return true;
    return false;
}

std::optional<Sauce> sauce_for_write(const Format &format, const Picture &pic, const SauceTexts &texts, bool keep)
{
    Sauce s = pic.sauce.value_or(Sauce{});
    for (auto [text, to] : {std::pair{&texts.title, &s.title}, {&texts.author, &s.author}, {&texts.group, &s.group}})
        if (*text) *to = **text;
    s.date = sauce_today();
    bool says = (keep && pic.sauce) || !s.title.empty() || !s.author.empty() || !s.group.empty() || !s.comments.empty();
    if (!says && !needs_record(format, pic)) return std::nullopt;
    return s;
}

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
    if (const Format *named = format_for_name(filename)) return *named;
    for (const Format &f : FORMATS)
        if (f.guess && f.guess(head)) return f;
    return FORMATS[0];
}

const Format &format_for_load(std::string_view filename, std::string_view bytes)
{
    std::optional<Sauce> sauce = readsauce(bytes);
    return format_for_load(filename, bytes, sauce ? &*sauce : nullptr);
}

const Format *format_of_file(const char *name)
{
    FileStream f;
    if (!open_stream(name, f, true).ok()) return format_for_name(name);
    return &format_for_load(name, f.piece, f.sauce ? &*f.sauce : nullptr);
}

FileStream::~FileStream()
{
    if (fd >= 0) close(fd);
}

// The next piece into f.piece; false at the end, on a read error or a stop.
static bool fill(FileStream &f)
{
    if (f.fd < 0) return false;  // bytes held whole: there is no more
    if (!f.buffer) f.buffer = std::make_unique_for_overwrite<char[]>(PIECE);
    ssize_t n = read_piece(f.fd, f.buffer.get(), PIECE);
    f.stopped = n < 0 && errno == EINTR;
    f.piece = std::string_view(f.buffer.get(), n > 0 ? static_cast<size_t>(n) : 0);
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
    f.name = name;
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

void hold_bytes(FileStream &f, const char *name, std::string_view bytes)
{
    f.name = name;
    f.piece = bytes;
    f.first = true;
    f.sauce = readsauce(bytes);
    f.data = sauce_data(bytes).size();
    f.stream = false;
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

Status read_picture(const char *name, Picture &out, const Format *format, const Format **chosen, ReadEnd *end,
                    Wrap wrap)
{
    FileStream f;
    f.wrap = wrap;
    Status s = open_stream(name, f);
    if (s.ok()) s = readable(f, format);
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
    if (format.write_to) {
        if (replaced) *replaced = 0;
        Making m{format, pic, sauce};
        return replace_file(name, ByteMaker{make, &m}) ? Status{} : system_error(errno);
    }
    int n = 0;
    std::string bytes = format.write(pic, sauce, n);
    if (replaced) *replaced = n;
    return replace_file(name, bytes) ? Status{} : system_error(errno);
}
