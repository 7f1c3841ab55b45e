// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] [--no-sauce] [--wrap dos|late] IN OUT
//
// The formats come from the names' extensions (.vor, .ans, .txt, any case);
// any height up to the row limit is kept. An input's SAUCE record goes
// into an output that holds one; the SAUCE options change one text of it
// (or of a new one). Exit status 0, or 1 with a line on standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
    SauceTexts texts;
    bool no_sauce = false;
    Wrap wrap = Wrap::Guess;
};

constexpr const char USAGE[] = "usage: vconv [--title T] [--author A] [--group G] [--no-sauce] [--wrap dos|late] IN OUT";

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
void sauce_field(std::optional<std::string> &field, const char *what, size_t room, std::string_view arg)
{
    field = screen_name(arg);
    if (field->size() > room) fail(std::string("the ") + what + " has room for " + std::to_string(room) + " characters");
}

// The options, each a row: its flag, whether a value follows it (as the
// next argument or behind "="), and what it does with it.
struct Option {
    std::string_view flag;
    bool has_value;
    void (*take)(Options &o, std::string_view value);
};
const Option OPTIONS[] = {
    {"--title", true, [](Options &o, std::string_view v) { sauce_field(o.texts.title, "title", SAUCE_TITLE, v); }},
    {"--author", true, [](Options &o, std::string_view v) { sauce_field(o.texts.author, "author", SAUCE_AUTHOR, v); }},
    {"--group", true, [](Options &o, std::string_view v) { sauce_field(o.texts.group, "group", SAUCE_GROUP, v); }},
    {"--no-sauce", false, [](Options &o, std::string_view) { o.no_sauce = true; }},
    {"--wrap", true,
     [](Options &o, std::string_view v) {
         std::optional<Wrap> w = wrap_named(v);
         if (!w) fail("--wrap takes dos or late");
         o.wrap = *w;
     }},
};

// The option that argument i names, its value taken; false for none.
bool take_option(Options &o, int argc, char **argv, int &i)
{
    std::string_view a = argv[i];
    for (const Option &opt : OPTIONS) {
        if (!a.starts_with(opt.flag)) continue;
        std::string_view rest = a.substr(opt.flag.size());
        if (rest.empty() && !opt.has_value) opt.take(o, {});
        else if (rest.empty() && i + 1 < argc) opt.take(o, argv[++i]);
        else if (opt.has_value && rest.starts_with("=")) opt.take(o, rest.substr(1));
        else continue;
        return true;
    }
    return false;
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        if (take_option(o, argc, argv, i)) continue;
        if (argv[i][0] == '-' && argv[i][1]) fail(USAGE);
        if (!o.in) o.in = argv[i];
        else if (!o.out) o.out = argv[i];
        else fail(USAGE);
    }
    if (!o.out) fail(USAGE);
    return o;
}

bool texts_given(const SauceTexts &t) { return t.title || t.author || t.group; }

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
    const Format &to = format_of(o.out);
    if (texts_given(o.texts) && !to.has_sauce) fail("a SAUCE record goes into an .ans file only");
    if (texts_given(o.texts) && o.no_sauce) fail("--no-sauce leaves out the record that the texts are for");
    if (same_file(o.in, o.out)) fail(std::string(o.out) + " is the input file");
    // The input, which may be a pipe or a device, as far as the row limit.
    FileStream file;
    file.wrap = o.wrap;
    if (Status s = open_stream(o.in, file); !s.ok()) fail(std::string("cannot read ") + o.in + ": " + s.why);
    // Said before its name's extension, which may be the kind's own (.xb).
    if (Status s = readable(file); !s.ok()) fail(std::string(o.in) + ": " + s.why);
    const Format &from = format_of(o.in);
    Picture pic;
    ReadEnd end = read_stream(file, from, pic);
    die_if_stopped();
    if (end == ReadEnd::Cut) std::fprintf(stderr, "vconv: %s\n", cut_note(o.in).c_str());
    if (pic.approximated) std::fprintf(stderr, "vconv: %s\n", approximated_note(o.in).c_str());
    std::optional<Sauce> sauce;
    if (to.has_sauce && !o.no_sauce) sauce = sauce_for_write(pic, o.texts, true);
    if (to.has_sauce && o.no_sauce && needs_ice(pic))
        std::fprintf(stderr, "vconv: %s: without a SAUCE record its bright backgrounds show as blink\n", o.out);
    int replaced = 0;
    Status s = write_picture(o.out, to, pic, sauce ? &*sauce : nullptr, &replaced);
    if (replaced) std::fprintf(stderr, "vconv: %d cells with control glyphs were written as look-alikes\n", replaced);
    if (!s.ok()) fail(std::string("cannot write ") + o.out + ": " + s.why);
    return 0;
}
