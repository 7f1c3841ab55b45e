// main.cpp - vconv: converts drawings between Vorel, ANSI and plain text.
//
//   vconv [--title T] [--author A] [--group G] IN OUT
//   vconv --to FMT -o DIR [-j N] [SAUCE options] FILE...
//
// The formats come from the names' extensions (.vor, .ans, .txt, any case);
// any height up to the row limit is kept. The SAUCE options ask for a SAUCE record behind an
// ANSI file. Exit status 0, 1 with a line on standard error, or 2 for a
// call that makes no sense (with the usage).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <span>
#include <vector>
#include <sys/stat.h>

#include "conv/batch.h"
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
    std::vector<const char *> files;  // IN OUT, or a batch's inputs
    Batch batch;                      // with --to and -o
    Sauce sauce;
    bool want_sauce = false;
};

constexpr const char USAGE[] =
    "usage: vconv [--title T] [--author A] [--group G] IN OUT\n"
    "       vconv --to FMT -o DIR [-j N] [--title T] [--author A] [--group G] FILE...\n";

constexpr const char HELP[] =
    "Converts drawings from one kind of file to another, each kind told by the\n"
    "file's extension (any case): %s.\n"
    "\n"
    "  --title T, --author A, --group G\n"
    "                 add a SAUCE record with these to ANSI art (35, 20, 20 characters)\n"
    "  --to FMT       the kind every FILE becomes (%s)\n"
    "  -o DIR, --output DIR\n"
    "                 where they go, each under its own name with FMT's extension\n"
    "  -j N, --jobs N convert N files at once (default: one a core)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0, 1 when a file could not be converted, 2 for a wrong call.\n";

// The formats of the table, by name or by extension: "vor, ans or txt".
std::string known_formats(bool by_name)
{
    std::string known;
    std::span<const Format> all = formats();
    for (size_t i = 0; i < all.size(); i++)
        known += (i == 0 ? "" : i + 1 < all.size() ? ", " : " or ") +
                 std::string(by_name ? all[i].name : all[i].extensions[0]);
    return known;
}

// A call that makes no sense: the usage, status 2.
[[noreturn]] void wrong_call(const std::string &why = "")
{
    if (!why.empty()) std::fprintf(stderr, "vconv: %s\n", why.c_str());
    std::fputs(USAGE, stderr);
    std::exit(2);
}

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
    fail(std::string(name) + ": unknown kind of file (" + known_formats(false) + ")");
}

// A SAUCE text from the command line (UTF-8) in CP437, if it fits.
void sauce_field(std::string &field, const char *what, size_t room, std::string_view arg)
{
    field = screen_name(arg);
    if (field.size() > room) fail(std::string("the ") + what + " has room for " + std::to_string(room) + " characters");
}

// The value of an option given as "--opt V" or "--opt=V"; nullptr when
// argv[i] is not that option.
const char *value_of(int argc, char **argv, int &i, std::string_view flag, std::string_view shortflag = "")
{
    std::string_view a = argv[i];
    if (a == flag || (!shortflag.empty() && a == shortflag)) {
        if (i + 1 >= argc) wrong_call(std::string(a) + " needs a value");
        return argv[++i];
    }
    if (a.size() > flag.size() && a.starts_with(flag) && a[flag.size()] == '=') return argv[i] + flag.size() + 1;
    return nullptr;
}

// The options besides the SAUCE texts; matched says whether argv[i] was one.
void other_option(Options &o, int argc, char **argv, int &i, bool &matched)
{
    matched = true;
    if (const char *v = value_of(argc, argv, i, "--to")) {
        if (!(o.batch.to = format_named(v))) wrong_call(std::string("no format is called ") + v);
    } else if (const char *v = value_of(argc, argv, i, "--output", "-o")) {
        o.batch.dir = v;
    } else if (const char *v = value_of(argc, argv, i, "--jobs", "-j")) {
        char *end;
        long n = std::strtol(v, &end, 10);
        if (*end || n < 1 || n > 1024) wrong_call(std::string("-j wants a number of workers (1-1024), not ") + v);
        o.batch.jobs = static_cast<int>(n);
    } else if (std::string_view(argv[i]) == "--help") {
        std::fputs(USAGE, stdout);
        std::printf(HELP, known_formats(false).c_str(), known_formats(true).c_str());
        std::exit(0);
    } else if (std::string_view(argv[i]) == "--version") {
        // The version that vsketch shows, from the same release.
        std::puts("vconv (VorelSketch) 1.02");
        std::exit(0);
    } else {
        matched = false;
    }
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string_view a = argv[i];
        struct Field { const char *flag; const char *what; std::string *to; size_t room; };
        const Field fields[] = {{"--title", "title", &o.sauce.title, SAUCE_TITLE},
                                {"--author", "author", &o.sauce.author, SAUCE_AUTHOR},
                                {"--group", "group", &o.sauce.group, SAUCE_GROUP}};
        bool matched = false;
        for (const Field &f : fields) {
            const char *v = value_of(argc, argv, i, f.flag);
            if (!v) continue;
            sauce_field(*f.to, f.what, f.room, v);
            matched = o.want_sauce = true;
            break;
        }
        if (!matched) other_option(o, argc, argv, i, matched);
        if (matched) continue;
        if (a.starts_with("-") && a.size() > 1) wrong_call("no option " + std::string(a));
        o.files.push_back(argv[i]);
    }
    bool batch = o.batch.to || !o.batch.dir.empty();
    if (batch && (!o.batch.to || o.batch.dir.empty() || o.files.empty()))
        wrong_call("a batch needs --to, -o and at least one file");
    if (!batch && o.files.size() != 2) wrong_call();
    if (!batch && o.batch.jobs) wrong_call("-j goes with a batch");
    return o;
}

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Many files into a directory, made first when it is missing.
int batch(Options &o)
{
    if (o.want_sauce && !o.batch.to->has_sauce) fail("a SAUCE record goes into an .ans file only");
    if (mkdir(o.batch.dir.c_str(), 0777) != 0 && errno != EEXIST) fail(o.batch.dir + ": " + std::strerror(errno));
    struct stat st;
    if (stat(o.batch.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail(o.batch.dir + ": not a directory");
    o.batch.files = o.files;
    o.batch.sauce = o.want_sauce ? &o.sauce : nullptr;
    return run_batch(o.batch);
}

}  // namespace

int main(int argc, char **argv)
{
    catch_stop_signals();
    // Past a file size limit a write fails with EFBIG: said as any other
    // write error, and the temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o = parse(argc, argv);
    o.sauce.date = sauce_today();
    if (o.batch.to) return batch(o);
    const char *in = o.files[0], *out = o.files[1];
    const Format &from = format_of(in), &to = format_of(out);
    if (o.want_sauce && !to.has_sauce) fail("a SAUCE record goes into an .ans file only");
    if (same_file(in, out)) fail(std::string(out) + " is the input file");
    // The input, which may be a pipe or a device, as far as the row limit.
    Picture pic;
    ReadEnd end;
    if (Status s = read_picture(in, pic, &from, nullptr, &end); !s.ok())
        fail(std::string("cannot read ") + in + ": " + s.why);
    die_if_stopped();
    if (end == ReadEnd::Cut) std::fprintf(stderr, "vconv: %s\n", cut_note(in).c_str());
    int replaced = 0;
    Status s = write_picture(out, to, pic, o.want_sauce ? &o.sauce : nullptr, &replaced);
    if (replaced) std::fprintf(stderr, "vconv: %d cells with control glyphs were written as look-alikes\n", replaced);
    if (!s.ok()) fail(std::string("cannot write ") + out + ": " + s.why);
    return 0;
}
