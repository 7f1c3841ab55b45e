// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] [--ice on|off] [--cell 8|9]
//         [--width N] IN OUT
//
// The formats come from the names' extensions (.vor, .ans, .txt, .xb, .bin,
// and .png to write, any case); any height up to the row limit is kept, and
// every column of an XBin or BIN. The SAUCE options ask for a SAUCE record
// behind an ANSI or BIN file; --ice and --cell say how an image is drawn,
// --width how wide a BIN input is. Exit status 0, or 1 with a line on
// standard error.
#include <charconv>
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
    int ice = -1;    // --ice: 1 on, 0 off, -1 as the input says
    int cell = 0;    // --cell: 8 or 9 pixels a column in an image, 0 as the input says
    int width = 0;   // --width: the columns a BIN input is read as, 0 as it says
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

// The value of a look option, or the program ends saying what it takes.
int look_value(std::string_view flag, std::string_view arg)
{
    if (flag == "--ice" && (arg == "on" || arg == "off")) return arg == "on";
    if (flag == "--cell" && (arg == "8" || arg == "9")) return arg[0] - '0';
    if (flag == "--width") {
        int n = 0;
        auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
        if (err == std::errc() && end == arg.data() + arg.size() && n >= 1 && n <= 65535) return n;
        fail("--width takes a number of columns from 1 to 65535, not \"" + std::string(arg) + "\"");
    }
    fail(std::string(flag) + (flag == "--ice" ? " takes on or off" : " takes 8 or 9") + ", not \"" + std::string(arg) + "\"");
}

// A look option and its value (as the next argument or after '='), into
// the options; false when a is none.
bool look_option(Options &o, std::string_view a, int &i, int argc, char **argv)
{
    struct Look { std::string_view flag; int *to; };
    const Look looks[] = {{"--ice", &o.ice}, {"--cell", &o.cell}, {"--width", &o.width}};
    for (const Look &l : looks) {
        if (a == l.flag && i + 1 < argc) *l.to = look_value(l.flag, argv[++i]);
        else if (a.starts_with(l.flag) && a.substr(l.flag.size()).starts_with("="))
            *l.to = look_value(l.flag, a.substr(l.flag.size() + 1));
        else continue;
        return true;
    }
    return false;
}

Options parse(int argc, char **argv)
{
    Options o;
    const char *usage = "usage: vconv [--title T] [--author A] [--group G] [--ice on|off] [--cell 8|9] [--width N] IN OUT";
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
        if (matched || look_option(o, a, i, argc, argv)) continue;
        if (a.starts_with("-") && a.size() > 1) fail(usage);
        if (!o.in) o.in = argv[i];
        else if (!o.out) o.out = argv[i];
        else fail(usage);
    }
    if (!o.out) fail(usage);
    return o;
}

// The extensions of the formats whose files carry a SAUCE record.
std::string sauce_kinds()
{
    std::string kinds;
    for (const Format &f : formats())
        if (f.has_sauce) kinds += (kinds.empty() ? "" : " and ") + std::string(f.extensions[0]);
    return kinds;
}

// The input, which may be a pipe or a device, as far as the row limit;
// what its reader says of it on standard error.
Picture read_input(const Options &o, const Format &from)
{
    FileStream f;
    f.width = o.width;
    Picture pic;
    Status s = open_stream(o.in, f);
    ReadEnd end = s.ok() ? read_stream(f, from, pic) : ReadEnd::Whole;
    die_if_stopped();
    if (!s.ok() || !f.refused.empty()) fail(std::string("cannot read ") + o.in + ": " + (s.ok() ? f.refused : s.why));
    if (!f.note.empty()) std::fprintf(stderr, "vconv: %s: %s\n", o.in, f.note.c_str());
    if (end == ReadEnd::Cut) std::fprintf(stderr, "vconv: %s\n", cut_note(o.in).c_str());
    return pic;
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
    if (o.want_sauce && !to.has_sauce) fail("a SAUCE record goes into " + sauce_kinds() + " files only");
    if (o.width && from.name != "bin") fail("--width is for a .bin input only");
    if (o.cell && to.name != "png") fail("--cell is for a .png output only");
    if (same_file(o.in, o.out)) fail(std::string(o.out) + " is the input file");
    Picture pic = read_input(o, from);
    if (o.ice >= 0) pic.ice = o.ice;
    pic.cell = o.cell;
    o.sauce.date = sauce_today();
    int replaced = 0;
    Status s = write_picture(o.out, to, pic, o.want_sauce ? &o.sauce : nullptr, &replaced);
    if (replaced) std::fprintf(stderr, "vconv: %d cells with control glyphs were written as look-alikes\n", replaced);
    if (!s.ok()) fail(std::string("cannot write ") + o.out + ": " + s.why);
    return 0;
}
