// TheDraw font files: the reader on files the tests make (every type, a
// bundle, letters with short rows, transparent Cells, hard blanks and "&",
// damaged and hostile ones), the letters' Cells, and text drawn as a
// picture.
#include <gtest/gtest.h>

#include <memory>

#include "filetest.h"
#include "formats/lettering.h"
#include "formats/tdf.h"
#include "pngcheck.h"
#include "tdfmake.h"

namespace {

using namespace tdfmake;

// The bytes in a buffer of exactly their size, so that the sanitizers see
// any read past them.
struct Exact {
    std::unique_ptr<char[]> buf;
    std::string_view bytes;
    explicit Exact(const std::string &s) : buf(new char[s.size()]), bytes(buf.get(), s.size())
    {
        std::copy(s.begin(), s.end(), buf.get());
    }
};

FontBundle read(const std::string &bytes, std::string *why = nullptr)
{
    Exact e(bytes);
    FontBundle b;
    Status s = read_tdf(e.bytes, b);
    if (why) *why = s.why;
    else EXPECT_TRUE(s.ok()) << s.why;
    return b;
}

// The Cells of ch's letter as text rows: the glyph, or "." where it draws
// nothing; and its attributes the same way in hex.
std::vector<std::string> glyphs(const TdfFont &f, char ch, LetterPen pen = {})
{
    Letter l;
    if (!font_letter(f, static_cast<uint8_t>(ch), pen, l)) return {"<none>"};
    std::vector<std::string> rows(static_cast<size_t>(l.height), std::string(static_cast<size_t>(l.width), '.'));
    for (const Letter::Put &p : l.cells) rows[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = static_cast<char>(p.c.ch);
    return rows;
}

uint8_t attr_of(const TdfFont &f, char ch, int x, int y, LetterPen pen = {})
{
    Letter l;
    font_letter(f, static_cast<uint8_t>(ch), pen, l);
    for (const Letter::Put &p : l.cells)
        if (p.x == x && p.y == y) return p.c.attr;
    return 0xEE;  // none drawn
}

TEST(TdfRead, EveryTypeInABundleOfThree)
{
    FontBundle b = read(file({BLOCKY, COLOURS, OUTLINED}));
    ASSERT_EQ(b.fonts.size(), 3u);
    EXPECT_EQ(b.note, "");
    const std::tuple<const char *, FontType, int> want[] = {
        {"Blocky", FontType::Block, 1}, {"Colours", FontType::Colour, 0}, {"Outlined", FontType::Outline, 2}};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(b.fonts[i].name, std::get<0>(want[i]));
        EXPECT_EQ(b.fonts[i].type, std::get<1>(want[i]));
        EXPECT_EQ(b.fonts[i].spacing, std::get<2>(want[i]));
        EXPECT_EQ(b.fonts[i].damaged, 0);
    }
    EXPECT_EQ(letters_text(b.fonts[0]), "AB i");
    EXPECT_EQ(letters_text(b.fonts[2]), "@ O");
    EXPECT_EQ(font_height(b.fonts[0]), 3);
    EXPECT_EQ(type_name(b.fonts[2].type), "outline");
}

// Short rows end where they end, a space is transparent, 0xFF is a blank
// that is drawn, and "&" ends what a row draws without taking a column.
TEST(TdfRead, ShortRowsTransparentCellsHardBlanksAndAmpersand)
{
    TdfFont f = read(file({BLOCKY})).fonts[0];
    EXPECT_EQ(glyphs(f, 'A'), (std::vector<std::string>{"\xDB\xDF\xDB", "\xDB.\xDB"}));
    EXPECT_EQ(glyphs(f, 'B'), (std::vector<std::string>{"\xDB\xDB..", " ...", "\xDB.\xDB\xDB"}));
    EXPECT_EQ(attr_of(f, 'B', 0, 1, {0x1C, 0}), 0x1C);  // the colours of the moment
}

TEST(TdfRead, ColourFontsDrawTheirOwnColours)
{
    TdfFont f = read(file({COLOURS})).fonts[0];
    EXPECT_EQ(glyphs(f, 'H'), (std::vector<std::string>{"\xDB\xDB", ". "}));
    EXPECT_EQ(attr_of(f, 'H', 0, 0, {0x07, 0}), 0x1E);
    EXPECT_EQ(attr_of(f, 'H', 1, 1, {0x07, 0}), 0x4F);
    Letter l;
    ASSERT_TRUE(font_letter(f, 'I', {}, l));
    EXPECT_TRUE(l.bright);
}

// Pieces A-Q in the chosen style, the inside and holes blank.
TEST(TdfRead, OutlineStyles)
{
    TdfFont f = read(file({OUTLINED})).fonts[0];
    EXPECT_EQ(glyphs(f, 'O', {0x07, 0}), (std::vector<std::string>{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}));
    EXPECT_EQ(glyphs(f, 'O', {0x07, 3}), (std::vector<std::string>{"\xD5\xCD\xB8", "\xB3 \xB3", "\xD4\xCD\xBE"}));
    EXPECT_EQ(glyphs(f, 'O', {0x07, 18}), (std::vector<std::string>{"\xDE\xDF\xDD", "\xDE \xDD", "\xDF\xDC\xDF"}));
    EXPECT_EQ(glyphs(f, '@', {0x07, 0}), (std::vector<std::string>{"\xB3 \xB3"}));
    EXPECT_EQ(attr_of(f, 'O', 1, 1, {0x5A, 0}), 0x5A);
}

TEST(TdfRead, LowerCaseFromCapitalsAndBack)
{
    TdfFont f = read(file({BLOCKY})).fonts[0];
    EXPECT_FALSE(has_letter(f, 'a'));
    EXPECT_EQ(glyphs(f, 'a'), glyphs(f, 'A'));
    EXPECT_EQ(glyphs(f, 'I'), glyphs(f, 'i'));
    EXPECT_EQ(glyphs(f, 'z'), std::vector<std::string>{"<none>"});
    EXPECT_EQ(glyphs(f, '!'), std::vector<std::string>{"<none>"});
    EXPECT_EQ(space_width(f), 2);  // as wide as its i
    EXPECT_EQ(space_width(read(file({COLOURS})).fonts[0]), 1);  // ... or its I
    EXPECT_EQ(space_width(read(file({OUTLINED})).fonts[0]), 3);  // neither
}

// ------------------------------------------------------------ damage ---

std::string with_byte(std::string s, size_t at, char b)
{
    s[at] = b;
    return s;
}

constexpr size_t HEADER = 20, RECORD = 213;

// Where font record n (from 0) of file({BLOCKY, COLOURS}) ... starts.
size_t record_at(const std::vector<Font> &fonts, size_t n)
{
    size_t at = HEADER;
    for (size_t i = 0; i < n; i++) at += record(fonts[i]).size();
    return at;
}

struct Damaged {
    const char *what;
    std::string bytes;
    size_t fonts;     // kept
    int damaged;      // letters left out, in all fonts
    std::string said;  // the reader's note, or the refusal when no font is kept
};

TEST(TdfRead, DamagedFiles)
{
    const std::vector<Font> two{BLOCKY, COLOURS};
    const std::string whole = file(two), unended = file(two, false);
    size_t second = record_at(two, 1);
    std::string a_at_ff = whole;  // A's offset past the block
    a_at_ff[HEADER + 25 + 2 * ('A' - '!')] = '\x70';
    Font big = BLOCKY;
    big.glyphs[0] = {'A', 255, 255, "\xDB"};
    Font long_rows = BLOCKY;
    long_rows.glyphs[0] = {'A', 3, 2, std::string(81, '\xDB')};
    Font runs_on = BLOCKY;
    runs_on.glyphs = {{'A', 1, 1, "\xDB"}};
    // The letter's 0 a glyph: its rows run to the block's end.
    std::string no_end = with_byte(file({runs_on}), HEADER + RECORD + 3, '\xDB');
    const Damaged cases[] = {
        {"no terminator", unended, 2, 0, ""},
        {"a SAUCE record behind it", unended + "\x1A" "SAUCE00", 2, 0, ""},
        {"bytes after the terminator", whole + "junk", 2, 0, ""},
        {"bad file mark", with_byte(whole, 1, 't'), 0, 0,
         "not a TheDraw font file (it does not begin with \"TheDraw FONTS file\")"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + std::string(100, '\0'), 0, 0, "not a TheDraw font file (PNG)"},
        {"empty", "", 0, 0, "not a TheDraw font file (it does not begin with \"TheDraw FONTS file\")"},
        {"no font", MARK + '\0', 0, 0, "a TheDraw font file without a font"},
        {"bad marker, first record", with_byte(whole, HEADER, 'X'), 0, 0,
         "a TheDraw font file without a font (font record 1 has no font's marker: it and what follows are left "
         "out)"},
        {"bad marker, second record", with_byte(whole, second + 1, 'X'), 1, 0,
         "font record 2 has no font's marker: it and what follows are left out"},
        {"unknown type", with_byte(whole, second + 21, 7), 1, 0,
         "font record 2 is of no type TheDraw knows (7): it and what follows are left out"},
        {"header cut short", whole.substr(0, second + 100), 1, 0,
         "font record 2 is cut short in its header: it and what follows are left out"},
        // H is whole in what there is, I is not.
        {"block size past the end", whole.substr(0, second + RECORD + 12), 2, 1,
         "font record 2 is cut short: 12 of its 17 bytes of letters are in the file; 1 damaged letter left out (in "
         "1 font)"},
        {"an offset past the block", a_at_ff, 2, 1, "1 damaged letter left out (in 1 font)"},
        {"huge width and height", file({big, COLOURS}), 2, 1, "1 damaged letter left out (in 1 font)"},
        {"a row wider than a screen", file({long_rows}), 1, 1, "1 damaged letter left out (in 1 font)"},
        {"rows running past the block", no_end, 1, 1, "1 damaged letter left out (in 1 font)"},
    };
    for (const Damaged &c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        FontBundle b = read(c.bytes, &why);
        EXPECT_EQ(b.fonts.size(), c.fonts);
        int damaged = 0;
        for (const TdfFont &f : b.fonts) damaged += f.damaged;
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_EQ(c.fonts ? b.note : why, c.said);
        if (c.fonts) {
            EXPECT_EQ(why, "");
        }
        // What is kept draws.
        for (const TdfFont &f : b.fonts)
            for (int ch = '!'; ch <= '~'; ch++) glyphs(f, static_cast<char>(ch), {0x07, 5});
    }
}

// A damaged letter is as missing: the other case stands in.
TEST(TdfRead, DamagedLetterTakesTheOtherCase)
{
    Font f = BLOCKY;
    f.glyphs.push_back({'a', 200, 1, "x"});
    TdfFont read_back = read(file({f})).fonts[0];
    EXPECT_EQ(read_back.damaged, 1);
    EXPECT_EQ(glyphs(read_back, 'a'), glyphs(read_back, 'A'));
}

TEST(TdfRead, Files)
{
    FontBundle b;
    EXPECT_EQ(read_font_file("/nonexistent/x.tdf", b).why, "No such file or directory");
    EXPECT_EQ(read_font_file("/dev/zero", b).why, "too large for a font file (more than 16 MB)");
}

// ----------------------------------------------------------- the text ---

std::string row_of(const Picture &p, int y, int from, int to)
{
    std::string s;
    for (int x = from; x <= to; x++) s += static_cast<char>(cell_at(p, x - 1, y - 1).ch);
    return s;
}

TEST(TdfText, LettersSpacesAndMissingOnes)
{
    TdfFont f = read(file({BLOCKY})).fonts[0];
    TextPicture t = text_picture(f, "AB a\x82!B", {0x1F, 0});
    EXPECT_EQ(t.missing, "\x82!");
    EXPECT_FALSE(t.cut);
    ASSERT_EQ(t.pic.height(), 3);  // B's
    EXPECT_EQ(t.pic.width, SCREEN_W);
    // A at 1, B at 5 (3 + spacing 1), a space of 2 at 10, a at 12, B at 16.
    EXPECT_EQ(row_of(t.pic, 1, 1, 20), "\xDB\xDF\xDB \xDB\xDB     \xDB\xDF\xDB \xDB\xDB   ");
    EXPECT_EQ(row_of(t.pic, 2, 1, 20), "\xDB \xDB        \xDB \xDB      ");
    EXPECT_EQ(cell_at(t.pic, 4, 1), (Cell{' ', 0x1F}));  // B's hard blank in the pen's colours
    EXPECT_EQ(cell_at(t.pic, 1, 1), BLANK_CELL);          // A's transparent Cell
    EXPECT_FALSE(t.pic.ice);
    EXPECT_TRUE(text_picture(read(file({COLOURS})).fonts[0], "HI", {}).pic.ice);
}

// A text wider than 80 columns makes a picture as wide; past the widest
// picture it is cut.
TEST(TdfText, WideText)
{
    TdfFont f = read(file({BLOCKY})).fonts[0];
    TextPicture t = text_picture(f, std::string(30, 'A'), {});
    EXPECT_EQ(t.pic.width, 30 * 4 - 1);
    EXPECT_EQ(row_of(t.pic, 1, 117, 119), "\xDB\xDF\xDB");
    TextPicture huge = text_picture(f, std::string(20000, 'A'), {});
    EXPECT_TRUE(huge.cut);
    EXPECT_EQ(huge.pic.width, TEXT_MAX_WIDTH);
    EXPECT_EQ(text_picture(f, "zz", {}).pic.height(), 0);
}

// ------------------------------------------------------ through vconv ---

struct VconvText : AnsiloveTest {
    void SetUp() override
    {
        AnsiloveTest::SetUp();
        put_file("fonts.tdf", file({BLOCKY, COLOURS, OUTLINED}));
    }
};

// What the reference renderer draws of vconv's .ans is vconv's own .png,
// pixel for pixel, for each type of font.
TEST_F(VconvText, AnsiArtDrawsAsItsImage)
{
    const std::tuple<const char *, std::string, bool> cases[] = {
        {"a block font in the colours asked", "--font fonts.tdf --fg 14 --bg 1 --text 'AB a'", false},
        {"a colour font, a bright background", "--font fonts.tdf:2 --text HIH", true},
        {"an outline font in style 7", "--font fonts.tdf:3 --outline 7 --fg 11 --text OO", false},
    };
    for (const auto &[what, args, ice] : cases) {
        SCOPED_TRACE(what);
        ASSERT_EQ(vconv(args + " text.ans"), "=0\n");
        ASSERT_EQ(vconv(args + " text.png"), "=0\n");
        ASSERT_EQ(std::system(("ansilove -q " + std::string(ice ? "-i " : "") + "-o ref.png text.ans").c_str()), 0);
        Rgb ours = decode(get_file("text.png")), ref = decode(get_file("ref.png"));
        ASSERT_EQ(ours.width, SCREEN_W * 8);
        EXPECT_EQ(difference(ours, ref), "");
    }
}

// The image's first columns of pixels.
Rgb left(const Rgb &a, int width)
{
    Rgb out{width, a.height, {}};
    for (int y = 0; y < a.height; y++) {
        auto row = a.px.begin() + static_cast<long>(y) * a.width * 3;
        out.px.insert(out.px.end(), row, row + std::min(width, a.width) * 3);
    }
    return out;
}

// Text wider than 80 columns: whole in an XBin, a BIN (a blank column
// more, as its width is even) and an image, each drawn alike; ANSI art
// keeps 80 and says what it leaves out, as for any picture.
TEST_F(VconvText, WideText)
{
    const std::string args = "--font fonts.tdf --text " + std::string(25, 'A');  // 99 columns
    ASSERT_EQ(vconv(args + " wide.png"), "=0\n");
    Rgb ours = decode(get_file("wide.png"));
    ASSERT_EQ(ours.width, 99 * 8);
    for (auto [ext, columns] : {std::pair{"xb", 99}, {"bin", 100}}) {
        SCOPED_TRACE(ext);
        std::string out = std::string("wide.") + ext;
        ASSERT_EQ(vconv(args + " " + out), "=0\n");
        ASSERT_EQ(std::system(("ansilove -q -S -o ref.png " + out).c_str()), 0);
        Rgb ref = decode(get_file("ref.png"));
        EXPECT_EQ(ref.width, columns * 8);
        EXPECT_EQ(difference(ours, left(ref, ours.width)), "");
    }
    EXPECT_EQ(vconv(args + " wide.ans"),
              "vconv: wide.ans loses 25 Cells right of column 80, which the format has no room for\n=0\n");
}

}  // namespace
