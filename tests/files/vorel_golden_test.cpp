// The Vorel decoder against golden pictures: what the console reader that
// came before it made of a corpus (the fuzz seeds, the tests' files,
// hand-made and random files), recorded in tests/golden/ and compared
// whole on every run.
//
// Four ways of reading each file: into a picture of the rows written (the
// converter), onto the editor's canvas of 24 rows (the load, line ends at
// the end held back), and the stream that vshow prints from column 1 and
// from column 37. VSKETCH_GOLDEN=record writes the files anew from the
// current decoder (only for a change of behaviour that is meant).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "formats/vorel.h"
#include "pieces.h"

namespace {

using Corpus = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// ------------------------------------------------------------- corpus ---

void add_seeds(Corpus &c)
{
    std::vector<std::filesystem::path> seeds;
    for (const auto &e : std::filesystem::directory_iterator(SOURCE_DIR "/fuzz/corpus/vorel")) seeds.push_back(e.path());
    std::sort(seeds.begin(), seeds.end());
    for (const auto &p : seeds) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        c.push_back({"seed/" + p.filename().string(), s.str()});
    }
}

// The files the other tests read.
void add_fixtures(Corpus &c)
{
    const std::string x80(80, 'x');
    const std::string files[] = {
        "{B2{FFHi{FD!{B1{F8\r\n      \r\n", "plain\r\n", "{B0a{B9b{Fac{FHd", "{b2{f3", "{x", "{X{B2", "{{B2",
        "{B5{FEa\nb", "ab\x1A" "cd", "a\tb", "a\rb\r\r\nc", "a\nb", "a\n\n\nb", x80 + "\ny", "ab{\r\ncd", "ab{",
        "ab{B", "{B3ab{F", "a\x07" "bc\x08" "d", "\x01\x1B\x7F", "ab\r\n",
        "{B2{FFHello{B1{F8 world\r\n      \r\n{B5{FA x\ty\r\n",
        std::string(80, 'a') + "\r\nb\r\n\r\n\r\nc{x{B\r\nd\x08" "e\x07" "f\rg",
        "{B3" + std::string(100, 'w') + "\n{X{B2z{B", "{B5first\r\nsecond\r\n", "{B2{FFone", "",
    };
    int n = 0;
    for (const std::string &f : files) c.push_back({"fixture/" + std::to_string(++n), f});
}

std::string lines(int n, const std::string &line)
{
    std::string s;
    for (int i = 0; i < n; i++) s += line + "\r\n";
    return s;
}

void add_handmade(Corpus &c)
{
    const std::string nul("\0", 1);
    const std::pair<const char *, std::string> files[] = {
        {"line79", std::string(79, 'a') + "\r\nb"},
        {"line81", std::string(81, 'a') + "\r\nb"},
        {"line160", std::string(160, 'a') + "\r\n\r\nb"},
        {"line1000", "{B4" + std::string(1000, 'q') + "\r\n"},
        {"lines24", lines(24, "{F3row")},
        {"lines25", lines(25, "{B2row")},
        {"lines30-coloured", lines(30, "{B5x")},
        {"lines500", lines(500, "{F9{B3five hundred")},
        {"empty-lines-at-end", "a\r\n\r\n\r\n\r\n"},
        {"empty-lines-only", "\r\n\r\n\n\n"},
        {"wrap-then-empty-lines", std::string(80, 'w') + "\r\n\r\n\r\n"},
        {"24-full-rows", std::string(24 * 80, '#')},
        {"25-full-rows-coloured", "{B6" + std::string(25 * 80, '#') + "{B2"},
        {"lf-after-held", "x\n{B3\ny\n"},
        {"stray-braces", "{ { {{{ {B{F{\r\n{B\r\n{F\n{"},
        {"brace-letters", "{A{C{b{f{0{{{{B4}"},
        {"brace-tab", "{\tx{\x07y{\x08z"},
        {"code-values", "{B0{B1{B8{B9{F0{F1{F9{FA{FG{FH{Fa"},
        {"codes-across-cr", "{\rB\r3x{F\r\rAy"},
        {"code-eats-line-end", "{B\nx{F\ny"},
        {"ctrlz-in-code", "ab{B\x1A" "3c"},
        {"ctrlz-first", "\x1A" "abc"},
        {"nul", "a" + nul + "b{" + nul + "c" + nul + nul},
        {"nul-line", nul + "\r\n" + nul + "\r\n"},
        {"tabs-at-edge", std::string(75, 't') + "\t\t\tx"},
        {"tab-after-brace", std::string(78, 't') + "{\t"},
        {"backspace-at-start", "\x08\x08" "ab\x08\x08\x08\x08" "c"},
        {"backspace-after-wrap", std::string(80, 'b') + "\x08" "x"},
        {"bells", "\x07\x07{\x07" "a\x07\r\n\x07"},
        {"high-bytes", "\xff\xfe\xb0\xb1\xb2\xdb{B8\xc4\xcd"},
        {"only-codes", "{B2{F3{B4"},
        {"held-then-code-cut", "x\r\n{B"},
        {"held-then-brace", "x\r\n{"},
        {"cr-only", "\r\r\r"},
    };
    for (const auto &[name, bytes] : files) c.push_back({std::string("hand/") + name, bytes});
}

// Random files, heavy in the bytes that mean something to the reader.
void add_random(Corpus &c, int count)
{
    static const std::string alphabet = "{{{{BBBFFF1234567899ABCDEFGHab \t\t\n\n\n\n\r\r\x1A\x07\x08" + std::string("\0\xff", 2);
    std::mt19937 rng(16);
    for (int i = 0; i < count; i++) {
        size_t len = rng() % 8 == 0 ? rng() % 6000 : rng() % 300;
        std::string bytes;
        while (bytes.size() < len) {
            switch (rng() % 6) {
            case 0: bytes.append(rng() % 120, static_cast<char>('a' + rng() % 26)); break;  // a long run
            case 1: bytes += "\r\n"; break;
            default: bytes += alphabet[rng() % alphabet.size()];
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "random/%04d", i);
        c.push_back({name, bytes});
    }
}

const Corpus &corpus()
{
    static const Corpus c = [] {
        Corpus c;
        add_seeds(c);
        add_fixtures(c);
        add_handmade(c);
        add_random(c, 3000);
        return c;
    }();
    return c;
}

// ------------------------------------------------------------ outcomes ---

std::string cell_runs(const Cell *cells, int n)
{
    std::string s;
    char buf[24];
    for (int x = 0; x < n;) {
        int k = 1;
        while (x + k < n && cells[x + k] == cells[x]) k++;
        std::snprintf(buf, sizeof buf, " %d:%02x%02x", k, cells[x].ch, cells[x].attr);
        s += buf;
        x += k;
    }
    return s + "\n";
}

std::string cursor_text(int x, int y)
{
    return "cursor " + std::to_string(x) + "," + std::to_string(y) + "\n";
}

std::string picture_text(const Picture &pic, int x, int y)
{
    std::string s = "rows " + std::to_string(pic.height()) + "\n" + cursor_text(x, y);
    for (const PictureRow &row : pic.rows) s += cell_runs(row.data(), SCREEN_W);
    return s;
}

// The editor's canvas (screen rows 2-25) and the cursor on the screen.
std::string canvas_text(const Cell *rows, int x, int y)
{
    std::string s = cursor_text(x, y);
    for (int r = 0; r < SCREEN_H - 1; r++) s += cell_runs(rows + r * SCREEN_W, SCREEN_W);
    return s;
}

// vshow's stream as the console reports it: glyphs, colours, steps.
std::string stream;
int stream_attr;

void hear(Echo e, const uint8_t *run, size_t n, uint8_t attr)
{
    static const char *steps[] = {"", "<R>", "<L>\n", "<B>", "<W>\n", "<!>"};
    if (e != Echo::Glyph) {
        stream += steps[static_cast<int>(e)];
        return;
    }
    char buf[16];
    if (attr != stream_attr) {
        std::snprintf(buf, sizeof buf, "<a%02x>", attr);
        stream += buf;
        stream_attr = attr;
    }
    for (size_t i = 0; i < n; i++) {
        bool plain = run[i] >= 0x20 && run[i] < 0x7F && run[i] != '\\' && run[i] != '<';
        std::snprintf(buf, sizeof buf, plain ? "%c" : "\\%02x", run[i]);
        stream += buf;
    }
}

void stream_begins()
{
    stream.clear();
    stream_attr = -1;
}

const char *const MODES[] = {"picture", "canvas", "stream1", "stream37"};

// The outcome of reading bytes in one of the modes, as text.
std::string outcome(const std::string &bytes, const std::string &mode)
{
    if (mode == "picture") {
        VorelDecoded d = vorel_decode(bytes);
        return picture_text(d.pic, d.x, d.y);
    }
    if (mode == "canvas") {
        constexpr int ROWS = SCREEN_H - 1;
        VorelDecoded d = vorel_decode(bytes, {.last = LastLineEnd::Held, .rows = VorelRows::Canvas, .canvas_rows = ROWS});
        int top = d.pic.height() - ROWS;  // rows gone above the canvas
        return canvas_text(d.pic.rows[top].data(), d.x, d.y - top + 1);
    }
    stream_begins();
    vorel_decode(bytes, {.start_x = mode == "stream1" ? 1 : 37, .rows = VorelRows::None, .echo = hear});
    return stream + "\n";
}

// ------------------------------------------------------------- golden ---

uint64_t fnv1a(const std::string &s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

const std::string HASHES = SOURCE_DIR "/tests/golden/vorel.hashes";
const std::string WHOLE = SOURCE_DIR "/tests/golden/vorel.whole";

// Random files go by their hash only; every other file's outcome is kept
// whole, so that a difference shows where it lies.
bool kept_whole(const std::string &name) { return !name.starts_with("random/"); }

std::map<std::string, std::string> read_golden(const std::string &path, bool whole)
{
    std::map<std::string, std::string> g;
    std::ifstream in(path, std::ios::binary);
    std::string line, key;
    while (std::getline(in, line)) {
        if (whole && line.starts_with("== ")) {
            key = line.substr(3);
            g[key];
        } else if (whole) {
            g[key] += line + "\n";
        } else if (size_t sp = line.rfind(' '); sp != std::string::npos) {
            g[line.substr(0, sp)] = line.substr(sp + 1);
        }
    }
    return g;
}

void record()
{
    std::ofstream hashes(HASHES, std::ios::binary), whole(WHOLE, std::ios::binary);
    for (const auto &[name, bytes] : corpus()) {
        for (const char *mode : MODES) {
            std::string key = name + " " + mode, got = outcome(bytes, mode);
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(got)));
            hashes << key << " " << hex << "\n";
            if (kept_whole(name)) whole << "== " << key << "\n" << got;
        }
    }
}

TEST(VorelGolden, EveryFileReadsAsRecorded)
{
    if (const char *g = std::getenv("VSKETCH_GOLDEN"); g && std::string(g) == "record") record();
    auto hashes = read_golden(HASHES, false), whole = read_golden(WHOLE, true);
    ASSERT_GT(corpus().size(), 3000u);
    ASSERT_EQ(hashes.size(), corpus().size() * std::size(MODES)) << "the golden files are missing or stale";
    int wrong = 0;
    for (const auto &[name, bytes] : corpus()) {
        for (const char *mode : MODES) {
            std::string key = name + " " + mode, got = outcome(bytes, mode);
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(got)));
            if (kept_whole(name)) {
                EXPECT_EQ(got, whole[key]) << key;
            }
            if (hashes[key] != hex && ++wrong <= 10) ADD_FAILURE() << key << " differs from its recorded outcome";
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A file read in pieces decodes as the file held whole, wherever the
// pieces cut a code, a CR LF or a run.
TEST(VorelGolden, PiecesDecodeAsTheWhole)
{
    for (const auto &[name, bytes] : corpus()) {
        VorelDecoded whole = vorel_decode(bytes, {.last = LastLineEnd::Held});
        Pieces p{bytes, 1 + bytes.size() % 5};
        VorelDecoded cut = vorel_decode(piece_source(p), {.last = LastLineEnd::Held});
        ASSERT_EQ(cut.pic.rows, whole.pic.rows) << name;
        ASSERT_EQ(cut.x, whole.x) << name;
        ASSERT_EQ(cut.y, whole.y) << name;
    }
}

}  // namespace
