// Rows of ANSI art handed on as they settle: where a reading may start to
// hand them, and that what it hands and what it keeps are the picture a
// whole reading gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filetest.h"
#include "formats/ansi.h"
#include "formats/formats.h"
#include "pieces.h"

namespace {

// ------------------------------------------------- where rows settle ---

struct BackCase {
    const char *what;
    std::string bytes;
    size_t last;      // just past the last code that goes back; 0 none
    size_t from = 0;  // the bytes before are what came before
    bool ends = false;
};

TEST(SettlesAfter, FindsTheLastCodeThatGoesBack)
{
    const BackCase cases[] = {
        {"colours, moves on and down, text", "\x1b[1;31mAH fu J8\x1b[5C\x1b[2B\r\n\x1b[K\x1b[0J\x1b[J", 0},
        {"up", "ab\x1b[2Acd", 6},
        {"to a place", "\x1b[2J\x1b[H\xdb\xdb", 7},
        {"to a place by f", "x\x1b[3;4fy", 7},
        {"back to a saved place", "\x1b[s\xdb\r\n\x1b[u", 9},
        {"back by ESC 8", "\x1b" "7a\n\x1b" "8b", 6},
        {"erasing above", "a\x1b[1Jb", 5},
        {"erasing all", "a\x1b[2Jb", 5},
        {"a private code counts too", "\x1b[?5Hx", 5},
        {"a sequence broken by a line end is none", "\x1b[2\nA", 0},
        {"a sequence broken by another", "\x1b[2\x1b[Ax", 6},
        {"text at the file's start is no sequence", "5A[Hu", 0},
        {"a code before from was looked at before", "\x1b[Axyz", 0, 4},
        {"one that ends at from or after is seen whole", "ab\x1b[12Hx", 7, 6},
        {"one that may have begun before the bytes counts", "12Hx", 3, 1},
        {"ESC 8 across from", "\x1b" "8", 2, 1},
        {"nothing after a Ctrl-Z is read", "a\x1b[A\x1a\x1b[H", 4, 0, true},
        {"a Ctrl-Z breaks a sequence", "\x1b[1\x1a" "A", 0, 0, true},
    };
    for (const BackCase &c : cases) {
        SCOPED_TRACE(c.what);
        GoesBack g = settles_after(c.bytes, c.from);
        EXPECT_EQ(g.last, c.last);
        EXPECT_EQ(g.ends, c.ends);
    }
}

// ------------------------------------------------------ what is handed ---

// A SAUCE record (without its Ctrl-Z) of so many rows, iCE or not.
std::string record(int rows, bool ice)
{
    Sauce s;
    s.rows = rows;
    s.ice = ice;
    return saucerecord(s, 0);
}

// Art as the scene makes it, with codes that go back in its first part
// only (where lead says): glyph runs, colours old and new, line ends,
// cursor moves, erasing, full rows, and now and then a Ctrl-Z.
std::string art(std::mt19937 &rnd, int tokens, double lead, bool bright)
{
    auto pick = [&](std::initializer_list<const char *> l) { return std::string(*(l.begin() + rnd() % l.size())); };
    std::string s;
    for (int i = 0; i < tokens; i++) {
        int k = static_cast<int>(rnd() % 100);
        if (k < 45) {
            for (int n = 1 + static_cast<int>(rnd() % 60); n > 0; n--) s += "\xb0\xb1\xdb\xdc\xdf Af8u"[rnd() % 11];
        } else if (k < 65) {
            s += pick({"\x1b[0m", "\x1b[1;34m", "\x1b[5;41m", "\x1b[0;37;40m", "\x1b[7m", "\x1b[22;39;49m", "\x1b[38;5;130m"});
            if (bright && k < 48) s += "\x1b[104m";
        } else if (k < 78) {
            s += pick({"\r\n", "\n", "\r", "\t", "\b", std::string(1, '\0').c_str(), "\a"});
        } else if (k < 88) {
            s += pick({"\x1b[7C", "\x1b[79C", "\x1b[3D", "\x1b[2B", "\x1b[K", "\x1b[1K", "\x1b[J", "\x1b[s", "\x1b" "7"});
        } else if (k < 92) {
            s += std::string(80, '\xdb') + pick({"\r\n", "", "\x1b[0m"});
        } else if (i < tokens * lead) {
            s += pick({"\x1b[3A", "\x1b[1;1H", "\x1b[9;20f", "\x1b[u", "\x1b" "8", "\x1b[2J", "\x1b[1J"});
        } else if (k == 99 && rnd() % 50 == 0) {
            s += '\x1a';
        }
    }
    return s;
}

struct Handed {
    std::vector<PictureRow> rows;
    int takes = 0;
    bool ice = false;
};

Picture read_settling(const std::string &bytes, size_t piece, Wrap wrap, Handed &h, ReadEnd &end)
{
    std::string_view data = sauce_data(bytes);
    Pieces p{data, piece};
    auto take = [](void *ctx, std::span<const PictureRow> rows, bool ice) {
        auto &got = *static_cast<Handed *>(ctx);
        got.rows.insert(got.rows.end(), rows.begin(), rows.end());
        got.takes++;
        got.ice = ice;
    };
    AnsiSource src{piece_source(p), data.size(), false, readsauce(bytes), wrap, {take, &h}, settles_after(data).last};
    return readansi(src, &end);
}

// An endless reading (vshow's) reads a pipe of any length in little
// memory: every row is handed or kept, in order, the rows kept never many
// more than the row limit; late wrapping still guessed that far down is
// taken as it is, a move back past the rows kept draws on the first of
// them, and a screen cleared goes on below the rows handed.
Picture read_endless(const std::string &bytes, Handed &h)
{
    Pieces p{bytes, 1 << 16};
    auto take = [](void *ctx, std::span<const PictureRow> rows, bool) {
        auto &got = *static_cast<Handed *>(ctx);
        got.rows.insert(got.rows.end(), rows.begin(), rows.end());
        got.takes++;
    };
    AnsiSource src{piece_source(p), UINT64_MAX, true, std::nullopt, Wrap::Guess, {take, &h}, UINT64_MAX, true};
    ReadEnd end;
    Picture kept = readansi(src, &end);
    EXPECT_EQ(end, ReadEnd::Whole);
    EXPECT_LE(kept.height(), 2 * MAX_PICTURE_ROWS + 1);
    return kept;
}

std::string text_of(const PictureRow &row, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; i++) s += static_cast<char>(row[i].ch);
    return s;
}

TEST(SettledRows, AnEndlessReadingHandsEveryRowInLittleMemory)
{
    constexpr int ROWS = 3 * MAX_PICTURE_ROWS + 123;
    std::string rows = "\x1b[1;31m" + std::string(80, 'L') + "\r\n";
    for (int row = 2; row <= ROWS; row++) rows += "\x1b[0;3" + std::to_string(row % 8) + "mrow " + std::to_string(row) + "\r\n";

    Handed h;
    Picture kept = read_endless(rows + "\x1b[1;1Hup", h);
    EXPECT_GE(h.takes, 1);
    size_t handed = h.rows.size();
    h.rows.insert(h.rows.end(), kept.rows.begin(), kept.rows.end());
    ASSERT_EQ(h.rows.size(), static_cast<size_t>(ROWS));
    EXPECT_EQ(text_of(h.rows[0], 80), std::string(80, 'L'));  // a full row with a line end: late wrapping
    for (int row : {2, 12345, 2 * MAX_PICTURE_ROWS, ROWS})
        EXPECT_EQ(text_of(h.rows[row - 1], 10), ("row " + std::to_string(row) + "     ").substr(0, 10)) << row;
    EXPECT_EQ(text_of(h.rows[handed], 2), "up");

    Handed cleared;
    kept = read_endless(rows + "\x1b[2Jnew", cleared);
    ASSERT_GT(cleared.rows.size(), static_cast<size_t>(ROWS - 2 * MAX_PICTURE_ROWS));
    EXPECT_EQ(text_of(cleared.rows.back(), 10), text_of(h.rows[cleared.rows.size() - 1], 10));
    ASSERT_EQ(kept.height(), 1);
    EXPECT_EQ(text_of(kept.rows[0], 4), "new ");
}

// Rows handed and rows kept, one after the other, are the whole reading's
// picture, however the file is cut into pieces and laid out; and rows are
// handed at all when the codes that go back come early.
TEST(SettledRows, AreThePictureAWholeReadingGives)
{
    std::mt19937 rnd(20261217);
    int handed_some = 0;
    for (int i = 0; i < 300; i++) {
        SCOPED_TRACE(i);
        double lead = (i % 3) * 0.4;
        std::string bytes = art(rnd, 200 + static_cast<int>(rnd() % 3000), lead, i % 4 == 0);
        if (i % 5 == 0) bytes += "\x1a" + record(static_cast<int>(rnd() % 400), i % 10 == 0);
        Wrap wrap = std::array{Wrap::Guess, Wrap::Dos, Wrap::Late}[i % 3];
        ReadEnd whole_end, end;
        Picture whole = readansi(bytes, &whole_end, wrap);
        Handed h;
        Picture rest = read_settling(bytes, std::array<size_t, 3>{1, 97, 4096}[i % 3], wrap, h, end);
        handed_some += !h.rows.empty();
        h.rows.insert(h.rows.end(), rest.rows.begin(), rest.rows.end());
        ASSERT_TRUE(h.rows == whole.rows);
        EXPECT_EQ(rest.ice, whole.ice);
        EXPECT_EQ(rest.approximated, whole.approximated);
        EXPECT_EQ(end, whole_end);
        if (h.takes) {
            EXPECT_TRUE(!h.ice || whole.ice);
        }
    }
    EXPECT_GT(handed_some, 150);
}

// A row whose look hangs on the iCE flag (bright background or blink)
// waits for it, and every row after it; a record that says iCE lets all go.
TEST(SettledRows, WaitForTheIceFlagWhereItMatters)
{
    std::string bytes;
    for (int i = 0; i < 40; i++) bytes += "\x1b[0;31m\xdb\xdb row\r\n";
    bytes += "\x1b[104mbright\x1b[0m\r\n";
    for (int i = 0; i < 40; i++) bytes += "\x1b[32mafter\r\n";
    ReadEnd end;
    Handed h;
    Picture rest = read_settling(bytes, 64, Wrap::Dos, h, end);
    EXPECT_EQ(h.rows.size(), 40u);
    EXPECT_FALSE(h.ice);
    EXPECT_EQ(rest.height(), 41);
    EXPECT_TRUE(rest.ice);

    Handed all;
    read_settling(bytes + "\x1a" + record(0, true), 64, Wrap::Dos, all, end);
    EXPECT_EQ(all.rows.size(), 81u);
    EXPECT_TRUE(all.ice);
}

// ------------------------------------------------------ a whole file ---

using SettledFile = filetest::FileTest;

// A sink that keeps the rows it is handed in to.
RowSink collect(std::vector<PictureRow> &to)
{
    return {[](void *ctx, std::span<const PictureRow> rows, bool) {
                auto &all = *static_cast<std::vector<PictureRow> *>(ctx);
                all.insert(all.end(), rows.begin(), rows.end());
            },
            &to};
}

// Read from a file as vshow reads it, the rows of a large piece of art
// settle though its text is full of the letters that end codes going back
// (pieces of the file start with them), and an up move cut by the first
// piece's end is seen whole: rows settle only below it.
TEST_F(SettledFile, RowsSettleAcrossPiecesAsTheFileSays)
{
    std::string art = "\x1b[2J\x1b[H";
    while (art.size() < (1 << 16) - 3) art += "\x1b[0;35mHuf8AJ fuH\r\n";
    art.resize((1 << 16) - 3);
    art += "\r\n\x1b[3";  // ... A: the first piece ends within it
    std::string rest = "A\x1b[1;33mup";
    for (int row = 0; row < 6000; row++) rest += "\x1b[0;3" + std::to_string(row % 8) + "mAH8uJf row\r\n";
    filetest::put_file("big.ans", art + rest);

    Picture whole;
    ASSERT_TRUE(read_picture("big.ans", whole).ok());
    std::vector<PictureRow> handed;
    FileStream f;
    ASSERT_TRUE(open_stream("big.ans", f).ok());
    f.settled = collect(handed);
    Picture kept;
    read_stream(f, *format_named("ans"), kept);
    size_t settled = handed.size();
    handed.insert(handed.end(), kept.rows.begin(), kept.rows.end());
    EXPECT_TRUE(handed == whole.rows);
    EXPECT_GT(settled, 5000u);
}

// A file larger than any 10,000 rows of art (a log, a dump) is not looked
// through: it is laid out whole, as the reading stops at the row limit.
TEST_F(SettledFile, AFileBeyondArtsSizeIsLaidOutWhole)
{
    filetest::put_file("log.ans", std::string(17 << 20, 'x'));
    std::vector<PictureRow> handed;
    FileStream f;
    ASSERT_TRUE(open_stream("log.ans", f).ok());
    f.settled = collect(handed);
    Picture kept;
    EXPECT_EQ(read_stream(f, *format_named("ans"), kept), ReadEnd::Cut);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(kept.height(), MAX_PICTURE_ROWS);
}

}  // namespace
