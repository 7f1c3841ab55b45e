// Alt-T lettering, the real editor headless: a font chosen in the picker
// and the bundle's list, letters over what is drawn (transparent Cells keep
// it), spacing and spaces, each type's colours, a line cut at the edge,
// Backspace, Enter, Esc, undo of each letter, the last font offered again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../editor/harness.h"
#include "../files/filetest.h"
#include "editor/drawing.h"
#include "screen/cp437.h"
#include "tdfmake.h"

namespace {

using namespace tdfmake;

// The font files lie in the test's directory, the current file's folder;
// the user's own fonts and $VSKETCH_FONTS are kept out.
struct LetteringTest : EditorTest {
    std::string home;
    void SetUp() override
    {
        EditorTest::SetUp();
        if (const char *h = std::getenv("HOME")) home = h;
        setenv("HOME", dir.c_str(), 1);
        unsetenv("VSKETCH_FONTS");
        filetest::put_file("fonts.tdf", file({BLOCKY, COLOURS, OUTLINED}));
    }
    void TearDown() override
    {
        setenv("HOME", home.c_str(), 1);
        EditorTest::TearDown();
    }
};

// A canvas of dots, light grey on black.
void dots()
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++) cell_at(x, y) = Cell{'.', 0x07};
}

// Alt-T, the first file, font n of it in outline style s.
std::string font(int n, int s = 0) { return "<A-T><Enter>" + repeat("<Down>", n - 1) + repeat("<Right>", s) + "<Enter>"; }

// Picture row y from column x1 to x2, the glyphs as bytes.
std::string glyphs(int y, int x1, int x2)
{
    std::string s;
    for (int x = x1; x <= x2; x++) s += static_cast<char>(cell(x, y).ch);
    return s;
}

constexpr uint8_t WHITE = 0x0F, DOT = 0x07;

TEST_F(LetteringTest, LettersOverTheDrawingWithSpacingAndSpaces)
{
    edit_over(dots, font(1) + "AB iA");
    // A at 1, B at 5 (A's 3 columns and 1 of spacing), a space as wide as
    // the font's i (2) at 10, i at 12, A at 15.
    EXPECT_EQ(glyphs(1, 1, 18), "\xDB\xDF\xDB.\xDB\xDB.....\xDB\xDB.\xDB\xDF\xDB.");
    EXPECT_EQ(glyphs(2, 1, 18), "\xDB.\xDB. .........\xDB.\xDB.");
    EXPECT_EQ(glyphs(3, 1, 9), "....\xDB.\xDB\xDB.");
    EXPECT_EQ(cell(1, 1).attr, WHITE) << "a block font in the drawing colours";
    EXPECT_EQ(cell(2, 2), (Cell{'.', DOT})) << "a transparent Cell keeps what it covers";
    EXPECT_EQ(cell(5, 2), (Cell{' ', WHITE})) << "a hard blank";
    EXPECT_EQ(cell(7, 1), (Cell{'.', DOT})) << "the rest of a short row";
    EXPECT_EQ(E.cursor_x, 19);
    EXPECT_EQ(E.cursor_y, 1);
    EXPECT_EQ(E.pic.height(), VIEW_ROWS);
}

TEST_F(LetteringTest, EachTypesColours)
{
    edit_over(dots, font(2) + "HI");  // a colour font's own
    EXPECT_EQ(cell(1, 1), (Cell{0xDB, 0x1E}));
    EXPECT_EQ(cell(2, 2), (Cell{' ', 0x4F}));
    EXPECT_EQ(cell(1, 2), (Cell{'.', DOT}));
    EXPECT_EQ(cell(3, 1), (Cell{0xDC, 0xC9}));
    EXPECT_TRUE(E.ice) << "a bright background turns iCE on";
    // An outline font's pieces in the style chosen and the drawing
    // colours (yellow on blue), its hole blank.
    edit_over(dots, "<C-Down><C-Right>" + font(3, 3) + "O");
    EXPECT_EQ(glyphs(1, 1, 3), "\xD5\xCD\xB8");
    EXPECT_EQ(glyphs(2, 1, 3), "\xB3 \xB3");
    EXPECT_EQ(glyphs(3, 1, 3), "\xD4\xCD\xBE");
    EXPECT_EQ(cell(2, 2).attr, 0x1E);
    EXPECT_FALSE(E.ice);
}

// The letters stop at the right edge; the next ones are not drawn, and the
// status line says so. The picture keeps its height at the bottom.
TEST_F(LetteringTest, ALineCutAtTheEdge)
{
    edit_over(dots, "<End><Left>" + font(1) + "AB");
    EXPECT_EQ(glyphs(1, 79, 80), "\xDB\xDF");
    EXPECT_EQ(glyphs(2, 79, 80), "\xDB.");
    EXPECT_EQ(E.cursor_x, 80);
    EXPECT_NE(row_text(1, 30, 80).find("cut at the edge"), std::string::npos) << row_text(1, 30, 80);
    edit_over(dots, "<C-End>" + font(1) + "B");
    EXPECT_EQ(glyphs(24, 1, 2), "\xDB\xDB");
    EXPECT_EQ(E.pic.height(), VIEW_ROWS);
}

TEST_F(LetteringTest, EachLetterIsOneUndoStep)
{
    edit_over(dots, font(1) + "AB<A-BS>");
    EXPECT_EQ(glyphs(1, 1, 6), "\xDB\xDF\xDB...");
    EXPECT_EQ(E.cursor_x, 5);
    edit_over(dots, font(1) + "AB<A-BS><A-BS>");
    EXPECT_EQ(glyphs(1, 1, 6), "......");
    EXPECT_EQ(E.cursor_x, 1);
    edit_over(dots, font(1) + "AB<A-BS><A-BS><A-R><A-R>");
    EXPECT_EQ(glyphs(1, 1, 6), "\xDB\xDF\xDB.\xDB\xDB");
}

// Enter: the font's height (3, its B's) lower, at the first line's column;
// Backspace takes letters back across it; a line below the picture is not
// begun.
TEST_F(LetteringTest, BackspaceAndEnter)
{
    edit_over(dots, "<Right><Right>" + font(1) + "A<Enter>BA");
    EXPECT_EQ(glyphs(4, 3, 11), "\xDB\xDB...\xDB\xDF\xDB.");
    EXPECT_EQ(E.cursor_x, 12);
    EXPECT_EQ(E.cursor_y, 4);
    edit_over(dots, "<Right><Right>" + font(1) + "A<Enter>BA<BS><BS>");
    EXPECT_EQ(glyphs(4, 3, 11), ".........");
    EXPECT_EQ(glyphs(1, 3, 5), "\xDB\xDF\xDB");
    EXPECT_EQ(E.cursor_x, 3);
    EXPECT_EQ(E.cursor_y, 4);
    edit_over(dots, "<Right><Right>" + font(1) + "A<Enter>BA<BS><BS><BS><BS>");
    EXPECT_EQ(glyphs(1, 3, 5), "...");
    EXPECT_EQ(E.cursor_y, 1);
    EXPECT_EQ(script_bells(), 1) << "nothing left to take back";
    edit_over(dots, "<C-End><Up>" + font(1) + "<Enter>");
    EXPECT_EQ(E.cursor_y, 23);
    EXPECT_EQ(script_bells(), 1);
}

// A letter the font lacks rings and is said; a moved cursor starts a new
// line of lettering where it stands.
TEST_F(LetteringTest, MissingLettersAndMoves)
{
    edit_over(dots, font(1) + "z");
    EXPECT_EQ(glyphs(1, 1, 3), "...");
    EXPECT_EQ(script_bells(), 1);
    EXPECT_NE(row_text(1, 30, 80).find("no letter z"), std::string::npos) << row_text(1, 30, 80);
    edit_over(dots, font(1) + "A<Down><Down><Down><Down>A<Enter>A");
    EXPECT_EQ(glyphs(5, 5, 7), "\xDB\xDF\xDB");
    EXPECT_EQ(glyphs(8, 5, 7), "\xDB\xDF\xDB");
}

// The status line says lettering is on, in which font; Esc and Alt-T end
// it, the set line comes back, and typing is typing again.
TEST_F(LetteringTest, StatusLineAndEnding)
{
    edit_over(dots, font(3, 5));
    std::string said = "Lettering: Outlined (outline 5)  Esc ends";
    EXPECT_EQ(row_text(1, 30, 80), said + std::string(51 - said.size(), ' '));
    EXPECT_EQ(attr_at(30, 1), 0x5F);
    for (const char *end : {"<Esc>", "<A-T>"}) {
        SCOPED_TRACE(end);
        edit_over(dots, font(1) + end + "A");
        EXPECT_EQ(row_text(1, 30, 36), "Set 1 :");
        EXPECT_EQ(cell(1, 1), (Cell{'A', WHITE}));
    }
}

// The next Alt-T highlights the last file and font, in its style.
TEST_F(LetteringTest, TheLastFontIsOfferedAgain)
{
    filetest::put_file("another.tdf", file({COLOURS}));
    edit_over(dots, "<A-T><Down><Enter><Down><Down><Right><Enter><Esc><A-T><Enter><Enter>O");
    EXPECT_EQ(glyphs(1, 1, 3), "\xD5\xCD\xB8") << "style 1 of the outline font of fonts.tdf";
}

TEST_F(LetteringTest, NoFontsOrAFileThatIsNone)
{
    std::filesystem::remove("fonts.tdf");
    edit_frozen("<A-T>");
    EXPECT_EQ(row_text(24, 1, 77), "No .tdf font files here, in ~/.local/share/vsketch/fonts or in $VSKETCH_FONTS");
    filetest::put_file("art.tdf", "\x1b[31mnot a font\r\n");
    edit_frozen("<A-T><Enter>");
    EXPECT_EQ(row_text(24, 1, 56), "art.tdf: not a TheDraw font file (it does not begin with");
}

// Fonts from $VSKETCH_FONTS and ~/.local/share/vsketch/fonts too; a name
// found first hides the same name further on.
TEST_F(LetteringTest, TheThreeFolders)
{
    std::filesystem::create_directories(".local/share/vsketch/fonts");
    std::filesystem::create_directories("more");
    filetest::put_file(".local/share/vsketch/fonts/home.tdf", file({OUTLINED}));
    filetest::put_file("more/own.tdf", file({COLOURS}));
    filetest::put_file("more/fonts.tdf", file({OUTLINED}));
    setenv("VSKETCH_FONTS", (dir / "more").c_str(), 1);
    edit_frozen("<A-T>");
    EXPECT_EQ(row_text(1, 1, 10), "fonts.tdf ");
    EXPECT_EQ(row_text(2, 1, 10), "home.tdf  ");
    EXPECT_EQ(row_text(3, 1, 10), "own.tdf   ");
    EXPECT_EQ(row_text(4, 1, 10), std::string(10, ' '));
    edit_over(dots, "<A-T><Down><Down><Enter><Enter>H");
    EXPECT_EQ(cell(1, 1), (Cell{0xDB, 0x1E}));
}

// Past 96 files the picker turns pages: PgDn goes to the page's last
// entry, then to the next page's.
TEST_F(LetteringTest, ThePickerTurnsPagesPast96)
{
    char name[16];
    for (int i = 1; i <= 100; i++) {
        std::snprintf(name, sizeof name, "f%03d.tdf", i);
        filetest::put_file(name, file({COLOURS}));  // 101 with fonts.tdf, the last
    }
    edit_frozen("<A-T><PgDn>");
    EXPECT_EQ(row_text(24, 60, 67), "f096.tdf");
    EXPECT_EQ(attr_at(60, 24), 0x1F);
    edit_frozen("<A-T><PgDn><PgDn>");
    EXPECT_EQ(row_text(1, 1, 8), "f097.tdf");
    EXPECT_EQ(row_text(5, 1, 9), "fonts.tdf");
    EXPECT_EQ(attr_at(1, 5), 0x1F);
    EXPECT_EQ(row_text(6, 1, 9), std::string(9, ' '));
    edit_frozen("<A-T><PgDn><PgDn><PgUp><Up>");
    EXPECT_EQ(row_text(24, 60, 67), "f096.tdf");
    EXPECT_EQ(attr_at(60, 24), 0x1F);
    edit_over(dots, "<A-T><PgDn><PgDn><Enter><Enter>A");
    EXPECT_EQ(glyphs(1, 1, 3), "\xDB\xDF\xDB");
}

}  // namespace
