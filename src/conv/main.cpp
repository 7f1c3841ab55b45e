// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] IN OUT
//
// The formats come from the names' extensions (.vor, .ans, .txt, any case);
// any height up to the row limit is kept. The SAUCE options ask for a SAUCE record behind an
// ANSI file. Exit status 0, or 1 with a line on standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <span>
#include <sys/stat.h>

#include "formats/formats.h"
#include "formats/hostfs.h"
#include "screen/backend.h"
#include "screen/stopsignal.h"

// ------------------------------------------------------------- backend ---
// The formats layer links the console, which is never shown here.

KeyEvent term_key() { return {-1}; }
bool term_stop_requested() { return stop_signal() != 0; }
void term_bell() {}
void term_note(const char *msg) { std::fprintf(stderr, "%s\n", msg); }
[[noreturn]] void term_exit(int status) { std::exit(status); }

// ------------------------------------------------------------ the work ---

namespace {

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

// The format a name's extension gives; the program ends for another one.
const Format &format_of(const char *name)
{
    if (const Format *f = format_for_name(name)) return *f;
    std::string known;
    std::span<const Format> all = formats();
    for (size_t i = 0; i < all.size(); i++)
        known += (i == 0 ? "" : i + 1 < all.size() ? ", " : " or ") + std::string(all[i].extensions[0]);
    fail(std::string(name) + ": unknown kind of file (" + known + ")");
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
    const Format &from = format_of(o.in), &to = format_of(o.out);
    if (o.want_sauce && !to.has_sauce) fail("a SAUCE record goes into an .ans file only");
    if (same_file(o.in, o.out)) fail(std::string(o.out) + " is the input file");
    // The input, which may be a pipe or a device, as far as the row limit.
    Picture pic;
    ReadEnd end;
    if (Status s = read_picture(o.in, pic, &from, nullptr, &end); !s.ok())
        fail(std::string("cannot read ") + o.in + ": " + s.why);
    die_if_stopped();
    if (end == ReadEnd::Cut) std::fprintf(stderr, "vconv: %s\n", cut_note(o.in).c_str());
    o.sauce.date = sauce_today();
    int replaced = 0;
    Status s = write_picture(o.out, to, pic, o.want_sauce ? &o.sauce : nullptr, &replaced);
    if (replaced) std::fprintf(stderr, "vconv: %d cells with control glyphs were written as look-alikes\n", replaced);
    if (!s.ok()) fail(std::string("cannot write ") + o.out + ": " + s.why);
    return 0;
}
