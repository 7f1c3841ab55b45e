// The Vorel format and plain text: the writers' bytes, the reader's Cells,
// and drawings that survive a save and a load.
#include <gtest/gtest.h>

#include <random>

#include "commands/load.h"
#include "commands/save.h"
#include "formats/hostfs.h"
#include "formats/vorel.h"
#include "formats/picture.h"
#include "filetest.h"
#include "commands/charsets.h"

namespace {

// ------------------------------------------------------------- writing ---

// Canvas row 1: "Hi" yellow on blue, "!" light red on blue, blanks light
// grey on black; row 2 blank.
Canvas worked_example()
{
    Canvas c;
    c.put(1, 1, "Hi", 0x1E);
    c.put(3, 1, "!", 0x1C);
    return c;
}

using WritingFile = FileTest;

TEST_F(WritingFile, WorkedExampleInBothFormats)
{
    Canvas c = worked_example();
    ASSERT_EQ(replace_file("ex.vor", voreltext(c.data(), 2)), 1);
    ASSERT_EQ(replace_file("ex.txt", asciitext(c.data(), 2)), 1);
    EXPECT_EQ(get_file("ex.vor"), std::string("\x7B\x42\x32\x7B\x46\x46\x48\x69\x7B\x46\x44\x21\x7B\x42\x31\x7B\x46\x38\x0D\x0A"
                                              "\x20\x20\x20\x20\x20\x20\x0D\x0A"));
    EXPECT_EQ(get_file("ex.txt"), "Hi!\r\n       \r\n");
}

TEST_F(WritingFile, TheCursorRowSetsHowManyLines)
{
    Canvas c;
    for (int r = 1; r <= 24; r++) c.put(1, r, std::to_string(r), 7);
    c.put(80, 1, "X", 7);  // column 80 never reaches the file
    for (int lines : {1, 12, 24}) {
        ASSERT_EQ(replace_file("n.txt", asciitext(c.data(), lines)), 1);
        std::string text = get_file("n.txt");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines);
        EXPECT_TRUE(text.starts_with("1\r\n")) << text;
    }
}

struct RowCase {
    const char *what;
    std::vector<std::tuple<int, int, std::string, uint8_t>> cells;  // column, row, text, attribute
    int rows;
    std::string vorel, ascii;
};

TEST(VorelText, RowsBecomeLines)
{
    const std::string Z("\0", 1);
    const RowCase cases[] = {
        {"the first Cell always gets both codes", {}, 1, "{B1{F8      \r\n", "       \r\n"},
        {"codes carry across rows", {{1, 1, "ab", 0x1E}, {1, 2, "cd", 0x1E}, {3, 2, "e", 0x1F}}, 2,
         "{B2{FFab{B1{F8\r\n{B2{FFcd{FGe{B1{F8\r\n", "ab\r\ncde\r\n"},
        {"a row in the colours the row above ended in has no codes", {{1, 1, "ab", 0x07}, {1, 2, "cd", 0x07}}, 2,
         "{B1{F8ab\r\ncd\r\n", "ab\r\ncd\r\n"},
        {"blink alone makes no code", {{1, 1, "ab", 0x87}, {1, 2, "cd", 0x07}}, 2, "{B1{F8ab\r\ncd\r\n", "ab\r\ncd\r\n"},
        {"byte 0 is a blank, as in ANSI art", {{1, 1, "a" + Z + "b", 0x07}}, 1, "{B1{F8a b\r\n", "a b\r\n"},
        {"trailing blanks go, their codes stay", {{1, 1, "Hi", 0x0F}, {3, 1, std::string(77, ' '), 0x17}}, 1,
         "{B1{FGHi{B2{F8\r\n", "Hi\r\n"},
        {"blanks inside a row stay", {{1, 1, "a  b", 0x07}}, 1, "{B1{F8a  b\r\n", "a  b\r\n"},
        {"a blank row of the colours above is six spaces", {{1, 1, "a", 0x07}}, 2, "{B1{F8a\r\n      \r\n",
         "a\r\n       \r\n"},
        {"a blank row of other colours keeps its codes and six spaces", {{1, 1, "a", 0x07}, {1, 2, std::string(80, ' '), 0x17}},
         2, "{B1{F8a\r\n{B2      \r\n", "a\r\n       \r\n"},
        {"blank cells in several colours keep the blanks between codes", {{1, 1, "  ", 0x17}}, 1, "{B2{F8  {B1\r\n",
         "       \r\n"},
        {"79 columns, column 80 dropped", {{1, 1, std::string(79, 'x') + "Y", 0x07}}, 1,
         "{B1{F8" + std::string(79, 'x') + "\r\n", std::string(79, 'x') + "\r\n"},
        {"every colour value", {{1, 1, "a", 0x70}, {2, 1, "b", 0x69}, {3, 1, "c", 0x0F}}, 1, "{B8{F1a{B7{FAb{B1{FGc{F8\r\n",
         "abc\r\n"},
    };
    for (const RowCase &k : cases) {
        Canvas c;
        for (auto &[x, r, text, attr] : k.cells) c.put(x, r, text, attr);
        EXPECT_EQ(voreltext(c.data(), k.rows), k.vorel) << k.what;
        EXPECT_EQ(asciitext(c.data(), k.rows), k.ascii) << k.what;
    }
}

// ------------------------------------------------------------- reading ---

struct ReadCase {
    const char *what;
    std::string file;
    std::vector<std::tuple<int, int, std::string, int>> expect;  // column, row, CP437 text, attribute
    int cursor_x, cursor_y;
    int bells = 0;
};

// The Cells of a row of a picture from x, as raw bytes, and their one
// attribute (-1 when they differ).
std::string pic_bytes(const Picture &p, int y, int x, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; i++) s += static_cast<char>(p.rows[y - 1][x - 1 + i].ch);
    return s;
}

int pic_attr(const Picture &p, int y, int x, size_t n)
{
    int a = p.rows[y - 1][x - 1].attr;
    for (size_t i = 1; i < n; i++)
        if (p.rows[y - 1][x - 1 + i].attr != a) return -1;
    return a;
}

// Decoded as the viewer and the converter read: from column 1, white on
// black, every line end moving on.
TEST(VorelDecode, BytesBecomeCells)
{
    const std::string x80(80, 'x');
    const ReadCase cases[] = {
        {"worked example", "{B2{FFHi{FD!{B1{F8\r\n      \r\n", {{1, 1, "Hi", 0x1E}, {3, 1, "!", 0x1C}, {1, 2, "      ", 0x07}}, 1, 3},
        {"no codes: white on black", "plain\r\n", {{1, 1, "plain", 0x0F}}, 1, 2},
        {"bad values change nothing and show nothing", "{B0a{B9b{Fac{FHd", {{1, 1, "abcd", 0x0F}}, 5, 1},
        {"lower-case letters are no codes", "{b2{f3", {{1, 1, "{b2{f3", 0x0F}}, 7, 1},
        {"another letter shows with its brace", "{x", {{1, 1, "{x", 0x0F}}, 3, 1},
        {"a brace behind another letter is a character", "{X{B2", {{1, 1, "{X{B2", 0x0F}}, 6, 1},
        {"two braces", "{{B2", {{1, 1, "{{B2", 0x0F}}, 5, 1},
        {"colours carry over lines", "{B5{FEa\nb", {{1, 1, "a", 0x4D}, {1, 2, "b", 0x4D}}, 2, 2},
        {"Ctrl-Z ends the file", "ab\x1A" "cd", {{1, 1, "ab", 0x0F}}, 3, 1},
        {"TAB is seven spaces", "a\tb", {{1, 1, "a       b", 0x0F}}, 10, 1},
        {"CR is dropped wherever it stands", "a\rb\r\r\nc", {{1, 1, "ab", 0x0F}, {1, 2, "c", 0x0F}}, 2, 2},
        {"... even inside a code", "{\rB\r3x", {{1, 1, "x", 0x2F}}, 2, 1},
        {"a lone LF ends a line", "a\nb", {{1, 1, "a", 0x0F}, {1, 2, "b", 0x0F}}, 2, 2},
        {"an empty line moves nothing", "a\n\n\nb", {{1, 1, "a", 0x0F}, {1, 2, "b", 0x0F}}, 2, 2},
        {"a line of 80 wraps and its LF is ignored", x80 + "\ny", {{1, 1, x80, 0x0F}, {1, 2, "y", 0x0F}}, 2, 2},
        {"a brace before a line end ends the line as usual", "ab{\r\ncd", {{1, 1, "ab{", 0x0F}, {1, 2, "cd", 0x0F}}, 3, 2},
        {"a lone brace at the end is shown", "ab{", {{1, 1, "ab{", 0x0F}}, 4, 1},
        {"a code cut off by the end shows nothing", "ab{B", {{1, 1, "ab", 0x0F}}, 3, 1},
        {"... a foreground code too", "{B3ab{F", {{1, 1, "ab", 0x2F}}, 3, 1},
        {"a code takes a line end for its value", "{B\nab", {{1, 1, "ab", 0x0F}}, 3, 1},
        {"bell and backspace", "a\x07" "bc\x08" "d", {{1, 1, "abd", 0x0F}}, 4, 1, 1},
        {"control glyphs are characters", "\x01\x1B\x7F", {{1, 1, "\x01\x1B\x7F", 0x0F}}, 4, 1},
        {"a final line end moves below the drawing", "ab\r\n", {{1, 1, "ab", 0x0F}}, 1, 2},
    };
    for (const ReadCase &k : cases) {
        SCOPED_TRACE(k.what);
        VorelDecoded d = vorel_decode(k.file);
        for (auto &[x, y, text, attr] : k.expect) {
            ASSERT_LE(y, d.pic.height());
            EXPECT_EQ(pic_bytes(d.pic, y, x, text.size()), text);
            EXPECT_EQ(pic_attr(d.pic, y, x, text.size()), attr);
        }
        EXPECT_EQ(d.x, k.cursor_x);
        EXPECT_EQ(d.y, k.cursor_y);
        EXPECT_EQ(d.bells, k.bells);
    }
}

// What the other ways of decoding change: the start column, line ends
// held back at the end, the rows a canvas keeps.
TEST(VorelDecode, StartColumnHeldLineEndsAndCanvasRows)
{
    VorelDecoded from40 = vorel_decode("{B5first\r\nsecond", {.start_x = 40});
    EXPECT_EQ(pic_bytes(from40.pic, 1, 39, 7), " first ");
    EXPECT_EQ(pic_bytes(from40.pic, 2, 1, 6), "second");
    EXPECT_EQ(from40.y, 2);
    // From column 75 a line of six fills the row: the line end after it is
    // dropped.
    VorelDecoded wrapped = vorel_decode("abcdef\r\nk", {.start_x = 75});
    EXPECT_EQ(pic_bytes(wrapped.pic, 1, 75, 6), "abcdef");
    EXPECT_EQ(pic_bytes(wrapped.pic, 2, 1, 2), "k ");

    VorelDecoded held = vorel_decode("ab\r\n\r\n", {.last = LastLineEnd::Held});
    EXPECT_EQ(held.x, 3);
    EXPECT_EQ(held.y, 1);
    VorelDecoded resumed = vorel_decode("ab\r\n\r\n{B2c", {.last = LastLineEnd::Held});
    EXPECT_EQ(resumed.pic.rows[1][0], (Cell{'c', 0x1F}));

    // Onto a canvas of 3 rows: 5 lines scroll 2 rows in, blank in the
    // colours of the moment, the first rows kept above.
    VorelDecoded canvas = vorel_decode("1\n2\n{B4" "3\n4\n5\n", {.last = LastLineEnd::Held, .rows = VorelRows::Canvas, .canvas_rows = 3});
    ASSERT_EQ(canvas.pic.height(), 5);
    EXPECT_EQ(canvas.pic.rows[0][1], (Cell{' ', 0x0F}));
    EXPECT_EQ(canvas.pic.rows[3][1], (Cell{' ', 0x3F}));
    EXPECT_EQ(canvas.pic.rows[4][0], (Cell{'5', 0x3F}));
    EXPECT_EQ(canvas.y, 5);
    EXPECT_EQ(vorel_decode("", {.rows = VorelRows::Canvas, .canvas_rows = 24}).pic.height(), 24);
}

// Every row is kept, however tall the file.
TEST(VorelDecode, AnyHeight)
{
    std::string text;
    for (int i = 1; i <= 600; i++) text += "{F" + std::string(1, static_cast<char>('1' + i % 9)) + "line " + std::to_string(i) + "\r\n";
    VorelDecoded d = vorel_decode(text);
    ASSERT_EQ(d.pic.height(), 600);
    EXPECT_EQ(d.pic.rows[599][0], (Cell{'l', static_cast<uint8_t>(600 % 9)}));
    EXPECT_EQ(pic_bytes(d.pic, 600, 1, 8), "line 600");
    EXPECT_EQ(d.y, 601);
}

// ----------------------------------------------------------- round trip ---

// Every byte the editor can put on the canvas: the keyboard's 32-255 and
// the character sets.
std::vector<uint8_t> typeable()
{
    std::vector<uint8_t> bytes;
    for (int b = 32; b < 256; b++) bytes.push_back(static_cast<uint8_t>(b));
    for (auto &set : char_sets)
        for (uint8_t b : set)
            if (b < 32 || b == 127) bytes.push_back(b);
    return bytes;
}

// A random canvas that the format can carry: what follows a "{" is never
// "B" or "F", and the colour does not change for two Cells after a "{",
// since a code there would read back as characters.
Canvas random_canvas(std::mt19937 &rng)
{
    static const std::vector<uint8_t> glyphs = typeable();
    Canvas c;
    for (int r = 1; r <= 24; r++) {
        for (int x = 1; x <= SCREEN_W; x++) {
            uint8_t ch = rng() % 4 == 0 ? ' ' : glyphs[rng() % glyphs.size()];
            uint8_t attr = static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 256 : 0x1E);
            bool brace1 = x > 1 && c.at(x - 1, r).ch == '{', brace2 = x > 2 && c.at(x - 2, r).ch == '{';
            if (brace1 || brace2) attr = c.at(x - 1, r).attr;
            if (brace1 && (ch == 'B' || ch == 'F')) ch = 'b';
            c.set(x, r, ch, attr);
        }
    }
    return c;
}

using RoundTrip = FileTest;

// Saved and loaded back, every row comes back Cell for Cell up to its last
// non-blank character (blink aside); the blanks behind it come back blank.
TEST_F(RoundTrip, RandomCanvasesComeBack)
{
    std::mt19937 rng(20240607);
    for (int round = 0; round < 40; round++) {
        Canvas c = random_canvas(rng);
        int rows = 1 + static_cast<int>(rng() % 24);
        put_file("r.vor", voreltext(c.data(), rows));
        script_reset();
        script_run([](int, char **) { loadfile("r.vor"); return 0; }, {});
        for (int r = 1; r <= rows; r++) {
            int last = 79;
            while (last > 0 && c.at(last, r).ch == ' ') last--;
            for (int x = 1; x <= 79; x++) {
                Cell want = c.at(x, r), got = cell_at(x, r + 1);
                SCOPED_TRACE("round " + std::to_string(round) + " row " + std::to_string(r) + " column " + std::to_string(x));
                ASSERT_EQ(got.ch, x <= last ? want.ch : ' ');
                if (x <= last) {
                    ASSERT_EQ(got.attr, want.attr & 0x7F);
                }
            }
        }
    }
}

}  // namespace
