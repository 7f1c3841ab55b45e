// main.cpp - vconv: converts drawings from one kind of file to another.
//
//   vconv [OPTIONS] IN OUT
//   vconv --to FMT -o DIR [-j N] [OPTIONS] FILE...
//   vconv --check FILE...
//   vconv --fix IN OUT
//   vconv --font FILE.tdf[:N] [--outline S] [--fg C] [--bg C] --text TEXT OUT
//   vconv --font FILE.tdf --list
//
// The input is read as what it says it is, else as its extension names,
// else as the codes in its text suggest; the output is written as its
// extension names. --from and --to name a format outright. Any height up
// to the row limit is kept, and the input's SAUCE record goes into an
// output that holds one. Exit status 0, 1 with a line on standard error,
// or 2 for a call that makes no sense (with the usage).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>

#include "conv/batch.h"
#include "conv/check.h"
#include "conv/convert.h"
#include "conv/text.h"
#include "formats/formats.h"
#include "formats/hostfs.h"
#include "formats/tdf.h"
#include "screen/backend.h"
#include "screen/stopsignal.h"

// ------------------------------------------------------------- backend ---
// The formats layer links the console, which is never shown here.

KeyEvent term_key() { return {-1}; }
bool term_stop_requested() { return stop_signal() != 0; }
void term_bell() {}
void term_note(const char *msg) { std::fprintf(stderr, "%s\n", msg); }
[[noreturn]] void term_exit(int status) { std::exit(status); }

// ------------------------------------------------------------ the call ---

namespace {

struct Options {
    std::vector<const char *> files;  // IN OUT, or a batch's inputs
    Conversion c;                     // what each file asks
    std::string dir;                  // -o: a batch into this directory
    int jobs = 0;                     // -j: its workers; 0 one a core
    bool check = false;               // --check: the files' problems on a board
    bool fix = false;                 // --fix: IN's copy with them mended
    FontCall font;                    // --font and what goes with it: text drawn, not a file converted
};

constexpr const char USAGE[] =
    "usage: vconv [--from NAME] [--to NAME] [--title T] [--author A] [--group G]\n"
    "             [--no-sauce] [--wrap dos|late] [--ice on|off] [--cell 8|9] [--width N] IN OUT\n"
    "       vconv --to NAME -o DIR [-j N] [OPTIONS] FILE...\n"
    "       vconv --check [--from NAME] [--wrap dos|late] [--width N] FILE...\n"
    "       vconv --fix [--from NAME] [--wrap dos|late] [--ice on|off] IN OUT\n";

constexpr const char HELP[] =
    "Converts drawings from one kind of file to another. A file is read as what\n"
    "it says it is, else as its extension names (any case), else as the codes\n"
    "in its text suggest (PCBoard, pipe, Ctrl-A, ANSI escapes), else as a Vorel\n"
    "drawing; the output is written as its extension names. Up to 10,000 rows\n"
    "are read; what the output cannot hold is said on standard error.\n"
    "Extensions: %s. Formats: %s.\n"
    "\n"
    "  --from NAME      read every input as the format NAME\n"
    "  --to NAME        write the format NAME; with -o, the format of a batch\n"
    "  --title T, --author A, --group G\n"
    "                   that text of the SAUCE record (35, 20, 20 characters)\n"
    "  --no-sauce       write no SAUCE record\n"
    "  --wrap dos|late  how a line end behind a full row of ANSI art is read\n"
    "  --ice on|off     bright backgrounds or blink, whatever the input says\n"
    "  --cell 8|9       pixels a column of a PNG image, or the letters' spacing\n"
    "                   that an ANSI output's SAUCE record says\n"
    "  --width N        the columns a BIN input is read as (1-65535)\n"
    "  -o DIR, --output DIR\n"
    "                   convert every FILE into DIR, under its own name with\n"
    "                   the extension of --to\n"
    "  -j N, --jobs N   convert N files at once (default: one a core)\n"
    "  --check          say what a BBS terminal would show otherwise than the art\n"
    "                   means, a line for each kind of problem (NAME: KIND: what,\n"
    "                   where, how to mend it), and each file's bytes and their\n"
    "                   time at 2400 and 9600 bps\n"
    "  --fix            write OUT as IN with what can be mended mended, and say\n"
    "                   what was and what was not\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Text in a TheDraw font:\n"
    "  vconv --font FILE.tdf[:N] [--outline S] [--fg C] [--bg C] --text TEXT [OPTIONS] OUT\n"
    "  vconv --font FILE.tdf[:N] --list\n"
    "\n"
    "  --font FILE.tdf[:N]\n"
    "                   draw --text in font N (from 1, the first by default) of\n"
    "                   a TheDraw font file, as a picture as tall as its tallest\n"
    "                   letter and as wide as the text (80 columns at least;\n"
    "                   .xb, .bin and .png keep wider ones whole); a letter the\n"
    "                   font lacks is taken from the other case, else left out\n"
    "                   and said; a space is as wide as the font's i\n"
    "  --text TEXT      the text to draw (CP437 characters)\n"
    "  --outline S      the line style of an outline font, 0-18 (default 0)\n"
    "  --fg C, --bg C   the colours of a block or outline font, 0-15 and 0-7\n"
    "                   (default 7 on 0: light grey on black)\n"
    "  --list           each font of the file: number, name, type, spacing and\n"
    "                   the letters it has\n"
    "\n"
    "The kinds of problem that --check and --fix know (mended by --fix, mostly\n"
    "mended, or only said):\n"
    "%s"
    "\n"
    "Exit status: 0, 1 when a file could not be converted (with --check: has a\n"
    "problem; with --fix: has one left), 2 for a wrong call.\n";

// Interrupted, vconv says nothing and dies of the signal.
[[noreturn]] void fail(const std::string &msg)
{
    die_if_stopped();
    std::fprintf(stderr, "vconv: %s\n", msg.c_str());
    std::exit(1);
}

// A call that makes no sense: the usage, status 2.
[[noreturn]] void wrong_call(const std::string &why = "")
{
    if (!why.empty()) std::fprintf(stderr, "vconv: %s\n", why.c_str());
    std::fputs(USAGE, stderr);
    std::exit(2);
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

// The formats whose files carry a SAUCE record.
std::string sauce_kinds()
{
    std::vector<std::string_view> kinds;
    for (const Format &f : formats())
        if (f.has_sauce) kinds.push_back(f.name);
    return listed(kinds);
}

// The number in text, when it is a whole one from least to most; -1 otherwise.
int number_in(std::string_view text, int least, int most)
{
    int n = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
    return err == std::errc() && end == text.data() + text.size() && n >= least && n <= most ? n : -1;
}

// The number in text, when it is a whole one from 1 to most; 0 otherwise.
int whole_number(std::string_view text, int most) { return std::max(number_in(text, 1, most), 0); }

// The format an output's extension gives; the program ends for another one.
const Format &format_of(const char *name)
{
    if (const Format *f = format_for_name(name)) return *f;
    fail(std::string(name) + ": unknown kind of file (" + format_names(true) + "; --to names a format: " +
         format_names(false) + ")");
}

// The format --from or --to names.
const Format *format_option(std::string_view name)
{
    if (const Format *f = format_named(name)) return f;
    wrong_call("unknown format '" + std::string(name) + "' (the formats are " + format_names(false) + ")");
}

// A SAUCE text from the command line (UTF-8) in CP437, if it fits.
void sauce_field(std::optional<std::string> &field, const char *what, size_t room, std::string_view arg)
{
    field = screen_name(arg);
    if (field->size() > room) fail(std::string("the ") + what + " has room for " + std::to_string(room) + " characters");
}

// --font FILE or FILE:N; a name that is itself a file is taken whole.
void font_option(FontCall &f, std::string_view v)
{
    size_t colon = v.rfind(':');
    struct stat st;
    f.file = v;
    if (colon == std::string_view::npos || stat(f.file.c_str(), &st) == 0) return;
    f.file = v.substr(0, colon);
    f.number = whole_number(v.substr(colon + 1), 65535);
    if (!f.number) wrong_call("--font FILE:N takes a font's number from 1, not \"" + std::string(v.substr(colon + 1)) + "\"");
}

// A colour option's number, from 0 to most.
int colour_option(const char *flag, std::string_view v, int most)
{
    int n = number_in(v, 0, most);
    if (n < 0) wrong_call(std::string(flag) + " takes a colour from 0 to " + std::to_string(most) + ", not \"" + std::string(v) + "\"");
    return n;
}

void print_help()
{
    std::fputs(USAGE, stdout);
    std::printf(HELP, format_names(true).c_str(), format_names(false).c_str(), problem_list().c_str());
    std::exit(0);
}

// ------------------------------------------------------------ options ---
// Each a row: its flags, whether a value follows it (as the next argument
// or behind "="), and what it does with it.

struct Option {
    std::string_view flag, letter;  // "--jobs", "-j" (or none)
    bool has_value;
    void (*take)(Options &o, std::string_view value);
};

const Option OPTIONS[] = {
    {"--from", "", true, [](Options &o, std::string_view v) { o.c.from = format_option(v); }},
    {"--to", "", true, [](Options &o, std::string_view v) { o.c.to = format_option(v); }},
    {"--title", "", true, [](Options &o, std::string_view v) { sauce_field(o.c.texts.title, "title", SAUCE_TITLE, v); }},
    {"--author", "", true,
     [](Options &o, std::string_view v) { sauce_field(o.c.texts.author, "author", SAUCE_AUTHOR, v); }},
    {"--group", "", true, [](Options &o, std::string_view v) { sauce_field(o.c.texts.group, "group", SAUCE_GROUP, v); }},
    {"--no-sauce", "", false, [](Options &o, std::string_view) { o.c.no_sauce = true; }},
    {"--wrap", "", true,
     [](Options &o, std::string_view v) {
         std::optional<Wrap> w = wrap_named(v);
         if (!w) wrong_call("--wrap takes dos or late");
         o.c.wrap = *w;
     }},
    {"--ice", "", true,
     [](Options &o, std::string_view v) {
         if (v != "on" && v != "off") wrong_call("--ice takes on or off, not \"" + std::string(v) + "\"");
         o.c.ice = v == "on";
     }},
    {"--cell", "", true,
     [](Options &o, std::string_view v) {
         if (v != "8" && v != "9") wrong_call("--cell takes 8 or 9, not \"" + std::string(v) + "\"");
         o.c.cell = v[0] - '0';
     }},
    {"--width", "", true,
     [](Options &o, std::string_view v) {
         o.c.width = whole_number(v, 65535);
         if (!o.c.width) wrong_call("--width takes a number of columns from 1 to 65535, not \"" + std::string(v) + "\"");
     }},
    {"--output", "-o", true, [](Options &o, std::string_view v) { o.dir = v; }},
    {"--jobs", "-j", true,
     [](Options &o, std::string_view v) {
         o.jobs = whole_number(v, 1024);
         if (!o.jobs) wrong_call("-j wants a number of workers (1-1024), not " + std::string(v));
     }},
    {"--check", "", false, [](Options &o, std::string_view) { o.check = true; }},
    {"--fix", "", false, [](Options &o, std::string_view) { o.fix = true; }},
    {"--font", "", true, [](Options &o, std::string_view v) { font_option(o.font, v); }},
    {"--text", "", true,
     [](Options &o, std::string_view v) {
         bool whole = true;
         o.font.text = screen_name(v, &whole);
         if (!whole) wrong_call("--text takes CP437 characters only (the fonts' letters are among them)");
         if (v.empty()) wrong_call("--text needs something to draw");
     }},
    {"--outline", "", true,
     [](Options &o, std::string_view v) {
         o.font.style = number_in(v, 0, OUTLINE_STYLES - 1);
         if (o.font.style < 0) wrong_call("--outline takes a style from 0 to 18, not \"" + std::string(v) + "\"");
     }},
    {"--fg", "", true, [](Options &o, std::string_view v) { o.font.fg = colour_option("--fg", v, 15); }},
    {"--bg", "", true, [](Options &o, std::string_view v) { o.font.bg = colour_option("--bg", v, 7); }},
    {"--list", "", false, [](Options &o, std::string_view) { o.font.list = true; }},
    {"--help", "", false, [](Options &, std::string_view) { print_help(); }},
    {"--version", "", false,
     [](Options &, std::string_view) {
         // The version that vsketch shows, from the same release.
         std::puts("vconv (VorelSketch) 1.02");
         std::exit(0);
     }},
};

// The option that argument i names, its value taken; false for none.
bool take_option(Options &o, int argc, char **argv, int &i)
{
    std::string_view a = argv[i];
    for (const Option &opt : OPTIONS) {
        bool whole = a == opt.flag || (!opt.letter.empty() && a == opt.letter);
        if (whole && !opt.has_value) opt.take(o, {});
        else if (whole && i + 1 < argc) opt.take(o, argv[++i]);
        else if (whole) wrong_call(std::string(a) + " needs a value");
        else if (opt.has_value && a.starts_with(opt.flag) && a.substr(opt.flag.size()).starts_with("="))
            opt.take(o, a.substr(opt.flag.size() + 1));
        else continue;
        return true;
    }
    return false;
}

// --check and --fix read files as a conversion does, and take only the
// options that say how (and --fix the iCE flag it writes).
void check_call(const Options &o, bool lettering)
{
    if (o.check && o.fix) wrong_call("--check and --fix go one at a time");
    if (lettering) wrong_call("--font draws text: --check and --fix do not go with it");
    bool texts = o.c.texts.title || o.c.texts.author || o.c.texts.group;
    if (o.c.to || !o.dir.empty() || o.jobs || texts || o.c.no_sauce || o.c.cell || (o.check && o.c.ice >= 0))
        wrong_call(std::string(o.check ? "--check" : "--fix") + " takes --from, --wrap, --width" + (o.fix ? " and --ice" : "") + " only");
    if (o.check && o.files.empty()) wrong_call("--check needs at least one file");
    if (o.fix && o.files.size() != 2) wrong_call("--fix needs IN and OUT");
}

// A call with --font: the text and one OUT, or --list and no file; none of
// what reads an input.
void check_font_call(const Options &o)
{
    const FontCall &f = o.font;
    if (f.file.empty()) wrong_call("--text, --list, --outline, --fg and --bg go with --font");
    if (o.c.from || o.c.wrap != Wrap::Guess || o.c.width || !o.dir.empty() || o.jobs)
        wrong_call("--font draws text: --from, --wrap, --width, -o and -j do not go with it");
    if (f.list == f.text.has_value()) wrong_call("--font goes with either --text TEXT OUT or --list");
    if (f.list && !o.files.empty()) wrong_call("--list takes no other file");
    if (f.text && o.files.size() != 1) wrong_call("--text TEXT writes one file, OUT");
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        if (take_option(o, argc, argv, i)) continue;
        if (argv[i][0] == '-' && argv[i][1]) wrong_call("no option " + std::string(argv[i]));
        o.files.push_back(argv[i]);
    }
    const FontCall &f = o.font;
    bool lettering = !f.file.empty() || f.text || f.list || f.style >= 0 || f.fg >= 0 || f.bg >= 0;
    if (o.check || o.fix) {
        check_call(o, lettering);
        return o;
    }
    if (lettering) check_font_call(o);
    bool texts = o.c.texts.title || o.c.texts.author || o.c.texts.group;
    if (texts && o.c.no_sauce) fail("--no-sauce leaves out the record that the texts are for");
    if (!o.dir.empty() && (!o.c.to || o.files.empty())) wrong_call("a batch needs --to, -o and at least one file");
    if (o.dir.empty() && o.jobs) wrong_call("-j goes with a batch");
    if (o.dir.empty() && !lettering && o.files.size() != 2) wrong_call();
    if (o.font.list) return o;
    if (!o.c.to) o.c.to = &format_of(o.files.back());
    const Format &to = *o.c.to;
    if (texts && !to.has_sauce) fail("a SAUCE record goes into " + sauce_kinds() + " files only");
    // An ANSI record's letter spacing says it too; BIN's is not read.
    if (o.c.cell && to.name != "png" && to.name != "ans") fail("--cell is for a .png or .ans output only");
    if (o.c.cell && o.c.no_sauce && to.name == "ans") fail("--no-sauce leaves out the record that --cell is for");
    return o;
}

// Many files into a directory, made first when it is missing.
int batch(const Options &o)
{
    if (mkdir(o.dir.c_str(), 0777) != 0 && errno != EEXIST) fail(o.dir + ": " + std::strerror(errno));
    struct stat st;
    if (stat(o.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail(o.dir + ": not a directory");
    return run_batch(Batch{o.c, o.dir, o.files, o.jobs});
}

}  // namespace

int main(int argc, char **argv)
{
    catch_stop_signals();
    // Past a file size limit a write fails with EFBIG: said as any other
    // write error, and the temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o = parse(argc, argv);
    if (!o.dir.empty()) return batch(o);
    // "-" is standard input, and as the output standard output (--check
    // reads every file it is given).
    for (size_t i = 0; i < o.files.size(); i++)
        if (std::string_view(o.files[i]) == "-")
            o.files[i] = i + 1 == o.files.size() && !o.check ? "/dev/stdout" : "/dev/stdin";
    if (o.check) return check_files(o.c, o.files);
    if (o.fix) return fix_file(o.c, o.files[0], o.files[1]);
    std::string said;
    bool ok = false;
    if (o.font.list) {
        ok = list_fonts(o.font, said);
    } else if (o.font.text) {
        ok = write_text(o.font, o.c, o.files[0], said);
    } else {
        ok = convert_file(o.c, o.files[0], o.files[1], said);
    }
    // Stopped, vconv says what it left and dies of the signal; a stop that
    // came once the output was written whole leaves it.
    if (stop_signal() && !ok)
        said = o.font.list ? "" : "vconv: stopped: " + std::string(o.files.back()) + " was not written\n";
    std::fputs(said.c_str(), stderr);
    die_if_stopped();
    return ok ? 0 : 1;
}
