// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] [--from NAME] [--to NAME] IN OUT
//
// The input is read as what it says it is, else as its extension names,
// else as the codes in its text suggest; the output is written as its
// extension names. --from and --to name a format outright. Any height up
// to the row limit is kept. The SAUCE options ask for a SAUCE record behind an
// ANSI file. Exit status 0, or 1 with a line on standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <optional>
#include <vector>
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
    const Format *from = nullptr, *to = nullptr;  // named on the command line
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

// "a, b or c".
std::string listed(const std::vector<std::string_view> &items)
{
    std::string s;
    for (size_t i = 0; i < items.size(); i++) s += (i == 0 ? "" : i + 1 < items.size() ? ", " : " or ") + std::string(items[i]);
    return s;
}

// The names of the formats, or their extensions (of those that have one).
std::string format_names(bool extensions)
{
    std::vector<std::string_view> items;
    for (const Format &f : formats())
        if (!extensions) items.push_back(f.name);
        else if (!f.extensions.empty()) items.push_back(f.extensions[0]);
    return listed(items);
}

// The format an output's extension gives; the program ends for another one.
const Format &format_of(const char *name)
{
    if (const Format *f = format_for_name(name)) return *f;
    fail(std::string(name) + ": unknown kind of file (" + format_names(true) + "; --to names a format: " +
         format_names(false) + ")");
}

// The format --from or --to names; the program ends for another name.
const Format *format_option(std::string_view name)
{
    if (const Format *f = format_named(name)) return f;
    fail("unknown format '" + std::string(name) + "' (the formats are " + format_names(false) + ")");
}

// A SAUCE text from the command line (UTF-8) in CP437, if it fits.
void sauce_field(std::string &field, const char *what, size_t room, std::string_view arg)
{
    field = screen_name(arg);
    if (field.size() > room) fail(std::string("the ") + what + " has room for " + std::to_string(room) + " characters");
}

// The value of the option flag at argv[i], given as "--flag V" (i then
// moves to V) or "--flag=V"; nullopt when argv[i] is no such option.
std::optional<std::string_view> option_value(int argc, char **argv, int &i, std::string_view flag)
{
    std::string_view a = argv[i];
    if (a == flag && i + 1 < argc) return argv[++i];
    if (a.starts_with(flag) && a.size() > flag.size() && a[flag.size()] == '=') return a.substr(flag.size() + 1);
    return std::nullopt;
}

// Whether argv[i] is one of the options, which it then applies.
bool option(Options &o, int argc, char **argv, int &i)
{
    struct Field { const char *flag; const char *what; std::string *to; size_t room; };
    const Field fields[] = {{"--title", "title", &o.sauce.title, SAUCE_TITLE},
                            {"--author", "author", &o.sauce.author, SAUCE_AUTHOR},
                            {"--group", "group", &o.sauce.group, SAUCE_GROUP}};
    for (const Field &f : fields)
        if (std::optional<std::string_view> v = option_value(argc, argv, i, f.flag)) {
            sauce_field(*f.to, f.what, f.room, *v);
            return o.want_sauce = true;
        }
    struct Choice { const char *flag; const Format **to; };
    for (const Choice &c : {Choice{"--from", &o.from}, Choice{"--to", &o.to}})
        if (std::optional<std::string_view> v = option_value(argc, argv, i, c.flag)) {
            *c.to = format_option(*v);
            return true;
        }
    return false;
}

Options parse(int argc, char **argv)
{
    Options o;
    const char *usage = "usage: vconv [--title T] [--author A] [--group G] [--from NAME] [--to NAME] IN OUT";
    for (int i = 1; i < argc; i++) {
        if (option(o, argc, argv, i)) continue;
        if (argv[i][0] == '-' && argv[i][1]) fail(usage);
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
    const Format &to = o.to ? *o.to : format_of(o.out);
    if (o.want_sauce && !to.has_sauce) fail("a SAUCE record goes into an .ans file only");
    if (same_file(o.in, o.out)) fail(std::string(o.out) + " is the input file");
    // The input, which may be a pipe or a device, as far as the row limit.
    Picture pic;
    ReadEnd end;
    if (Status s = read_picture(o.in, pic, o.from, nullptr, &end); !s.ok())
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
