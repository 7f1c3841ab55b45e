// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] IN OUT
//
// The kinds come from the names' extensions (.vor, .ans, .txt, any case);
// any height up to the row limit is kept. The SAUCE options ask for a SAUCE record behind an
// ANSI file. Exit status 0, or 1 with a line on standard error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "formats/ansi.h"
#include "formats/hostfs.h"
#include "formats/picture.h"
#include "formats/vorel.h"
#include "screen/backend.h"
#include "screen/stopsignal.h"

// ------------------------------------------------------------- backend ---
// The console decodes Vorel files here and is never shown.

KeyEvent term_key() { return {-1}; }
bool term_stop_requested() { return stop_signal() != 0; }
void term_bell() {}
void term_note(const char *msg) { std::fprintf(stderr, "%s\n", msg); }
[[noreturn]] void term_exit(int status) { std::exit(status); }

// ------------------------------------------------------------ the work ---

namespace {

enum class Kind { Vorel, Ansi, Text, Unknown };

struct Options {
    const char *in = nullptr, *out = nullptr;
    Sauce sauce;
    bool want_sauce = false;
};

// Interrupted, vconv says nothing and dies of the signal.
[[noreturn]] void fail(const std::string &msg)
{
    die_if_stopped();
    std::fprintf(stderr, "vconv: %s\n", msg.c_str());
    std::exit(1);
}

Kind kind_of(std::string_view name)
{
    constexpr std::pair<const char *, Kind> kinds[] = {{".vor", Kind::Vorel}, {".ans", Kind::Ansi}, {".txt", Kind::Text}};
    for (auto [ext, kind] : kinds)
        if (has_extension(name, ext)) return kind;
    return Kind::Unknown;
}

// A SAUCE text from the command line (UTF-8) in CP437, if it fits.
void sauce_field(std::string &field, const char *what, size_t room, std::string_view arg)
{
    field = screen_name(arg);
    if (field.size() > room) fail(std::string("the ") + what + " has room for " + std::to_string(room) + " characters");
}

Options parse(int argc, char **argv)
{
    Options o;
    const char *usage = "usage: vconv [--title T] [--author A] [--group G] IN OUT";
    for (int i = 1; i < argc; i++) {
        std::string_view a = argv[i];
        struct Field { const char *flag; const char *what; std::string *to; size_t room; };
        const Field fields[] = {{"--title", "title", &o.sauce.title, SAUCE_TITLE},
                                {"--author", "author", &o.sauce.author, SAUCE_AUTHOR},
                                {"--group", "group", &o.sauce.group, SAUCE_GROUP}};
        bool matched = false;
        for (const Field &f : fields) {
            if (a == f.flag && i + 1 < argc) sauce_field(*f.to, f.what, f.room, argv[++i]);
            else if (a.starts_with(std::string(f.flag) + "=")) sauce_field(*f.to, f.what, f.room, a.substr(a.find('=') + 1));
            else continue;
            matched = o.want_sauce = true;
            break;
        }
        if (matched) continue;
        if (a.starts_with("-") && a.size() > 1) fail(usage);
        if (!o.in) o.in = argv[i];
        else if (!o.out) o.out = argv[i];
        else fail(usage);
    }
    if (!o.out) fail(usage);
    return o;
}

// The input, which may be a pipe or a device, as far as the row limit.
Picture read_picture(const char *name, Kind kind)
{
    AnsiFile art;
    DrawingFile f;
    if (kind == Kind::Ansi ? !readansifile(name, false, art) : !f.open(name)) fail(std::string("cannot read ") + name);
    ReadEnd end = art.end;
    if (kind != Kind::Ansi) art.pic = vorelpicture(f, &end);
    die_if_stopped();
    if (end == ReadEnd::Cut) std::fprintf(stderr, "vconv: %s\n", cut_note(name).c_str());
    return std::move(art.pic);
}

std::string file_bytes(const Options &o, Kind kind, const Picture &pic)
{
    if (kind == Kind::Ansi) {
        AnsiText t = ansitext(pic, o.want_sauce ? &o.sauce : nullptr);
        if (t.replaced)
            std::fprintf(stderr, "vconv: %d cells with control glyphs were written as look-alikes\n", t.replaced);
        return t.bytes;
    }
    if (pic.height() == 0) return {};
    return (kind == Kind::Vorel ? voreltext : asciitext)(picture_image(pic), pic.height());
}

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int main(int argc, char **argv)
{
    catch_stop_signals();
    // Past a file size limit a write fails with EFBIG: said as any other
    // write error, and the temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o = parse(argc, argv);
    Kind from = kind_of(o.in), to = kind_of(o.out);
    for (const char *name : {o.in, o.out})
        if (kind_of(name) == Kind::Unknown) fail(std::string(name) + ": unknown kind of file (.vor, .ans or .txt)");
    if (o.want_sauce && to != Kind::Ansi) fail("a SAUCE record goes into an .ans file only");
    if (same_file(o.in, o.out)) fail(std::string(o.out) + " is the input file");
    Picture pic = read_picture(o.in, from);
    o.sauce.date = sauce_today();
    if (!replace_file(o.out, file_bytes(o, to, pic)))
        fail(std::string("cannot write ") + o.out + ": " + std::strerror(errno));
    return 0;
}
