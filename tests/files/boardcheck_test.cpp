// The checks of art for the board (vconv --check, --fix and the export's
// line): a small hand-made file for each kind of problem and a clean one,
// the kind found in its place, mended where it can be, a second mend
// changing nothing, and the reference renderer drawing the mended file as
// the original but where a control byte was mended.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "formats/ansi.h"
#include "formats/boardcheck.h"
#include "filetest.h"
#include "pngcheck.h"

namespace {

const std::string ROW(80, '\xdb');

// A record as this system writes it for the art, then made wrong at one
// field: (offset in the record, bytes).
std::string record(const std::string &art, int rows, std::vector<std::pair<size_t, std::string>> wrong = {},
                   bool ice = false)
{
    Sauce s;
    s.title = "Title";
    s.date = "19961231";
    s.rows = rows;
    s.ice = ice;
    std::string rec = saucerecord(s, art.size());
    for (auto &[at, bytes] : wrong) rec.replace(at, bytes.size(), bytes);
    return rec;
}

std::string with_record(const std::string &art, int rows, std::vector<std::pair<size_t, std::string>> wrong = {})
{
    return art + '\x1a' + record(art, rows, std::move(wrong));
}

// The bytes read as vconv reads a file of them named art.ans.
Picture read_as_file(const std::string &bytes, Wrap wrap = Wrap::Guess)
{
    FileStream f;
    f.wrap = wrap;
    hold_bytes(f, "art.ans", bytes);
    Picture pic;
    read_stream(f, format_for_load("art.ans", bytes), pic);
    return pic;
}

BoardCheck check(const std::string &bytes, Wrap wrap = Wrap::Guess)
{
    return check_board(bytes, read_as_file(bytes, wrap), *format_named("ans"), {wrap, -1});
}

const Found *found(const BoardCheck &c, Problem p)
{
    for (const Found &f : c.found)
        if (f.kind == p) return &f;
    return nullptr;
}

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

struct Case {
    const char *what;
    std::string bytes;
    Problem kind;
    Where at;
    bool mended;
    std::set<std::pair<int, int>> redrawn = {};  // cells (column, row) whose glyph the mend changes
};

const std::string HELLO = "\x1b[0;1;33mHello\x1b[0m\r\nWorld\r\n";

std::vector<Case> cases()
{
    std::string twice = HELLO + '\x1a' + record(HELLO, 2) + record(HELLO, 2);
    std::string comments = HELLO + '\x1a' + "COMNT" + std::string("a comment").append(55, ' ') + record(HELLO, 2);
    return {
        {"a filled row before a line end, with a record", with_record(ROW + "\r\nX", 3), Problem::FullRow, {1, 80, 80}, true},
        {"... without one: the layout is a guess", ROW + "\r\nB\r\n" + ROW + "\r\nX", Problem::FullRow, {1, 80, 80}, false},
        {"a bell", "A\x07" "B", Problem::Control, {1, 2, 1}, true, {{2, 1}}},
        {"a backspace", "AB\bC", Problem::Control, {1, 3, 2}, true, {{3, 1}}},
        {"a tab", "AB\tC", Problem::Control, {1, 3, 2}, true},
        {"a tab at the row's end", "\x1b[76C\tC", Problem::Control, {1, 77, 5}, false},
        {"a vertical tab", "A\x0b" "B", Problem::Control, {1, 2, 1}, true, {{2, 1}}},
        {"a form feed", "A\x0c" "B", Problem::Control, {1, 2, 1}, true, {{2, 1}}},
        {"a NUL", std::string("A\0B", 3), Problem::Control, {1, 2, 1}, true},
        {"a lone LF", "AB\nC", Problem::Control, {1, 3, 2}, true},
        {"a lone CR", "AB\rC", Problem::Control, {1, 3, 2}, true},
        {"a lone ESC", "A\x1b" "B", Problem::Control, {1, 2, 1}, true},
        // (The reference renderer draws some of what follows the ESC.)
        {"a sequence cut off", "AB\x1b[1;3", Problem::Control, {1, 3, 2}, true, {{3, 1}, {4, 1}}},
        {"bytes behind a Ctrl-Z", "AB\x1a" "CD", Problem::Control, {1, 3, 2}, true},
        {"bright backgrounds, no record", "\x1b[104mX\x1b[0m", Problem::NoIce, {1, 1, SIZE_MAX}, true},
        {"blink, no record", "\x1b[5mX\x1b[0m", Problem::Blink, {1, 1, SIZE_MAX}, false},
        {"a record that says iCE, nothing bright", "X\x1a" + record("X", 1, {}, true), Problem::IceUnused, {0, 0, 2}, true},
        {"colours left set", "\x1b[44mX", Problem::NoReset, {1, 2, 6}, true},
        {"a colour by number", "\x1b[38;5;9mX\x1b[0m", Problem::Modern, {1, 1, 0}, false},
        {"a private mode", "\x1b[?7hX", Problem::Modern, {1, 1, 0}, false},
        {"a place below row 25", "\x1b[30;1HX", Problem::FarMove, {1, 1, 0}, false},
        {"a move right past the art", "A\x1b[85CB", Problem::FarMove, {1, 2, 1}, false},
        {"two records", twice, Problem::SauceTwice, {0, 0, HELLO.size() + 1}, true},
        {"no Ctrl-Z before the record", HELLO + record(HELLO, 2), Problem::SauceEof, {0, 0, HELLO.size()}, true},
        {"a wrong file size", with_record(HELLO, 2, {{90, "\x05"}}), Problem::SauceSize, {0, 0, HELLO.size() + 1}, true},
        {"a file type of plain text for art with codes", with_record(HELLO, 2, {{95, std::string(1, '\0')}}), Problem::SauceType, {0, 0, HELLO.size() + 1}, true},
        {"a width of 0", with_record(HELLO, 2, {{96, le16(0)}}), Problem::SauceWidth, {0, 0, HELLO.size() + 1}, true},
        {"a height below the art's", with_record(HELLO, 2, {{98, le16(1)}}), Problem::SauceHeight, {0, 0, HELLO.size() + 1}, true},
        {"comments counted, none there", with_record(HELLO, 2, {{104, "\x03"}}), Problem::SauceComments, {0, 0, HELLO.size() + 1}, true},
        {"a comment block not counted", comments, Problem::SauceComments, {0, 0, comments.size() - SAUCE_BYTES}, true},
        {"a date that is not one", with_record(HELLO, 2, {{82, "19961301"}}), Problem::SauceDate, {0, 0, HELLO.size() + 1}, true},
        {"a title with a bell", with_record(HELLO, 2, {{9, "\x07"}}), Problem::SauceText, {0, 0, HELLO.size() + 1}, true},
    };
}

std::string place(const Where &p)
{
    return std::to_string(p.row) + "," + std::to_string(p.column) + "@" + std::to_string(static_cast<long long>(p.offset));
}

TEST(BoardCheck, ACleanFileHasNoProblemAndIsCopiedAsItIs)
{
    for (const std::string &bytes : {with_record(HELLO, 2), HELLO, std::string(), ansitext(read_as_file(ROW + ROW + "x"), nullptr).bytes}) {
        BoardCheck c = check(bytes);
        EXPECT_TRUE(c.found.empty()) << problem_kind(c.found[0].kind).name << ": " << c.found[0].what;
        EXPECT_EQ(fixed_bytes(bytes, c), bytes);
    }
}

TEST(BoardCheck, EachKindFoundInItsPlaceAndMendedOnce)
{
    for (const Case &k : cases()) {
        SCOPED_TRACE(k.what);
        BoardCheck c = check(k.bytes);
        const Found *f = found(c, k.kind);
        ASSERT_NE(f, nullptr) << problem_kind(k.kind).name;
        EXPECT_EQ(place(f->places[0]), place(k.at)) << f->what;
        EXPECT_EQ(f->mended, k.mended) << f->mend;
        std::string fixed = fixed_bytes(k.bytes, c);
        BoardCheck again = check(fixed);
        if (k.mended) {
            EXPECT_EQ(found(again, k.kind), nullptr) << problem_kind(k.kind).name << " left in the mended file";
        }
        for (const Found &g : again.found) EXPECT_FALSE(g.mended) << problem_kind(g.kind).name << " made by the mend: " << g.what;
        EXPECT_EQ(fixed_bytes(fixed, again), fixed) << "a second mend changes the file";
    }
}

// What --fix writes for a few of them, byte for byte.
TEST(BoardCheck, TheMendsBytes)
{
    const std::pair<std::string, std::string> mends[] = {
        {"A\x07" "B\x08" "C", "A\xf9" "B\xdb" "C"},
        {"A\x0b\x0c", "A\xe5\x87"},
        {"A\tB\nC\rD\x1b" "E", "A\x1b[8CB\r\nCDE"},
        {"X\x1b[44m", "X\x1b[44m\x1b[0m"},
        {"AB\x1a" "CD", "AB\x1a"},
    };
    for (auto &[bytes, want] : mends) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(fixed_bytes(bytes, check(bytes)), want);
    }
    // A filled row's line end gets a blank before it, in colours that show
    // none, the pen put back after it.
    std::string art = "\x1b[1;34;44m" + ROW + "\r\nX";
    std::string fixed = fixed_bytes(with_record(art, 3), check(with_record(art, 3)));
    EXPECT_TRUE(fixed.starts_with("\x1b[1;34;44m" + ROW + "\x1b[0m \x1b[1;34;44m\r\nX")) << fixed;
    std::optional<Sauce> s = readsauce(fixed);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, "Title");
    EXPECT_EQ(s->rows, 3);
}

// The rebuilt record: one, after a Ctrl-Z, of the art's size and rows, its
// texts and comments kept, a bad date today's, the iCE flag from the art.
TEST(BoardCheck, TheRecordRebuilt)
{
    std::string art = "\x1b[104mX\x1b[0m\r\nY\r\nZ";
    std::string bytes = art + record(art, 1, {{82, "19960231"}, {104, "\x01"}, {42, "A\x01uthor"}});
    bytes.insert(art.size(), "COMNT" + std::string("kept").append(60, ' '));
    BoardCheck c = check(bytes);
    for (Problem p : {Problem::NoIce, Problem::SauceEof, Problem::SauceHeight, Problem::SauceDate, Problem::SauceText})
        EXPECT_NE(found(c, p), nullptr) << problem_kind(p).name;
    std::string fixed = fixed_bytes(bytes, c);
    ASSERT_TRUE(fixed.starts_with(art + "\x1a" "COMNT"));
    std::optional<Sauce> s = readsauce(fixed);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->author, "A uthor");
    EXPECT_EQ(s->date, sauce_today());
    EXPECT_EQ(s->rows, 3);
    EXPECT_EQ(s->width, 80);
    EXPECT_TRUE(s->ice);
    EXPECT_EQ(s->comments, std::vector<std::string>{"kept"});
    EXPECT_EQ(sauce_layout(fixed).size, art.size());
}

// Places are counted in the layout the reader gives the art, and each kind
// says how many places it has.
TEST(BoardCheck, PlacesAndCounts)
{
    BoardCheck c = check("A\x07\r\n\x07\x07" "B\x07");
    const Found *f = found(c, Problem::Control);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 4);
    ASSERT_EQ(f->places.size(), 3u);
    EXPECT_EQ(place(f->places[1]), place({2, 1, 4}));
    // Late: without a record, every filled row ends in a line end.
    c = check(ROW + "\r\n" + ROW + "\r\n\x07");
    EXPECT_EQ(place(found(c, Problem::Control)->places[0]), place({3, 1, 164}));
    EXPECT_EQ(place(found(c, Problem::FullRow)->places[1]), place({2, 80, 162}));
    // DOS with a record: an empty row after each.
    std::string dos = with_record(ROW + "\r\n" + ROW + "\r\n\x07", 5);
    EXPECT_EQ(place(found(check(dos), Problem::Control)->places[0]), place({5, 1, 164}));
}

// --wrap dos says the layout, and --fix may mend a filled row's line end;
// --ice on writes the record that makes blinking Cells bright backgrounds.
TEST(BoardCheck, OptionsSayWhatTheFileDoesNot)
{
    std::string art = ROW + "\r\nX";
    EXPECT_FALSE(found(check(art), Problem::FullRow)->mended);
    EXPECT_TRUE(found(check(art, Wrap::Dos), Problem::FullRow)->mended);
    std::string blink = "\x1b[5mX\x1b[0m";
    BoardCheck c = check_board(blink, read_as_file(blink), *format_named("ans"), {Wrap::Guess, 1});
    EXPECT_TRUE(found(c, Problem::Blink)->mended);
    std::optional<Sauce> s = readsauce(fixed_bytes(blink, c));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->ice);
}

// A file of another format has only its record checked, and nothing mended.
TEST(BoardCheck, OtherFormatsHaveTheirRecordChecked)
{
    std::string pcb = "@X0FHi\x07\r\n";
    std::string bytes = pcb + record(pcb, 1, {{82, "nodate  "}});
    BoardCheck c = check_board(bytes, Picture{}, *format_named("pcb"));
    ASSERT_EQ(c.found.size(), 2u);
    EXPECT_EQ(c.found[0].kind, Problem::SauceEof);
    EXPECT_EQ(c.found[1].kind, Problem::SauceDate);
    EXPECT_FALSE(c.found[0].mended);
    EXPECT_EQ(fixed_bytes(bytes, c), bytes);
}

// Each kind has a name of its own, which the manual lists.
TEST(BoardCheck, EveryKindHasANameOfItsOwn)
{
    std::string manual = get_file(SOURCE_DIR "/man/vconv.1");
    std::set<std::string_view> names;
    for (const ProblemKind &k : problem_kinds()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        EXPECT_FALSE(k.looks_for.empty());
        EXPECT_EQ(k.name.find(' '), std::string_view::npos);
        std::string roff = ".B ";
        for (char ch : k.name) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
        EXPECT_NE(manual.find(roff + "\n"), std::string::npos) << roff;
    }
}

// The checks before Alt-E writes ANSI: only what the export itself makes,
// not what is drawn.
TEST(BoardCheck, ExportProblems)
{
    Picture p;
    p.at(1, 1) = Cell{'X', 0x9F};
    Sauce s;
    s.date = "19961231";  // as the export dates it
    EXPECT_TRUE(export_problems(p, nullptr).empty());  // blinks, as drawn
    p.ice = true;
    EXPECT_TRUE(export_problems(p, &s).empty());
    p.at(1, 1).attr = 0x1F;
    std::vector<Found> f = export_problems(p, &s);  // iCE said, nothing bright
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].kind, Problem::IceUnused);
    s.title = "Bell\x07";
    EXPECT_EQ(export_problems(p, &s).back().kind, Problem::SauceText);
    p.ice = false;
    for (uint8_t ch : {0, 7, 8, 9, 10, 11, 12, 13, 26, 27}) p.at(2 + ch, 1) = Cell{ch, 0x07};
    s.title.clear();
    EXPECT_TRUE(export_problems(p, &s).empty()) << problem_kind(export_problems(p, &s)[0].kind).name;
}

// ------------------------------------------------ the reference renderer ---

// The Cells (column, row from 1) where two images of ansilove's differ.
std::set<std::pair<int, int>> cells_differing(const Rgb &a, const Rgb &b)
{
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
            if (!std::equal(&a.px[i], &a.px[i + 3], &b.px[i])) cells.insert({x / 8 + 1, y / 16 + 1});
        }
    return cells;
}

Rgb drawn(const std::string &bytes, const std::string &name)
{
    put_file(name + ".ans", bytes);
    std::string cmd = "ansilove -q -o " + name + ".png " + name + ".ans";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return decode(get_file(name + ".png"));
}

using BoardCheckDrawn = AnsiloveTest;

TEST_F(BoardCheckDrawn, TheMendedFileDrawsAsTheOriginalButForItsControlBytes)
{
    for (const Case &k : cases()) {
        SCOPED_TRACE(k.what);
        Rgb before = drawn(k.bytes, "before"), after = drawn(fixed_bytes(k.bytes, check(k.bytes)), "after");
        ASSERT_GT(before.width, 0);
        ASSERT_EQ(before.height, after.height);
        EXPECT_EQ(cells_differing(before, after), k.redrawn);
    }
}

}  // namespace
