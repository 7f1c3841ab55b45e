// What a save in the Vorel format or as plain text would lose: counted kind
// by kind (a table of small pictures, one kind each), checked against real
// files written and read back, and asked about by the real save dialog.
#include <gtest/gtest.h>

#include <random>

#include "filetest.h"
#include "formats/formats.h"
#include "formats/losses.h"
#include "formats/vgafont.h"
#include "screen/palette.h"

namespace {

// A picture of two rows: the texts on the first from their columns, in
// their attributes, the rest blank.
struct Put {
    int x;
    std::string text;
    uint8_t attr;
};

Picture picture(const std::vector<Put> &puts, bool ice = false)
{
    Picture p;
    p.rows.assign(2, Picture::blankrow());
    p.ice = ice;
    for (const Put &put : puts)
        for (size_t i = 0; i < put.text.size(); i++) p.at(put.x + static_cast<int>(i), 1) = Cell{static_cast<uint8_t>(put.text[i]), put.attr};
    return p;
}

std::string described(const std::vector<Loss> &lost)
{
    std::string s;
    for (const Loss &l : lost) s += (s.empty() ? "" : " ") + std::to_string(l.cells) + " " + std::string(l.what.substr(0, l.what.find_first_of(",(")))  + ";";
    return s;
}

// Whether two Cells look alike: blanks by their background alone.
bool looks_alike(Cell a, Cell b, bool ice)
{
    auto blank = [](uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; };
    uint8_t bg = ice ? 0xF0 : 0x70;
    return blank(a.ch) && blank(b.ch) ? (a.attr & bg) == (b.attr & bg) : a == b;
}

using Losses = FileTest;

}  // namespace

// A picture that brings what only some formats hold: two Cells right of
// column 80, a font whose "A" is its own, a palette whose blue is.
Picture own_things()
{
    Picture p = picture({{1, "AB", 0x1F}});
    p.width = 90;
    p.beyond.assign(2 * 10, BLANK_CELL);
    p.beyond[3] = p.beyond[14] = Cell{'x', 0x0F};
    for (const auto &glyph : vga_font) p.font.insert(p.font.end(), glyph.begin(), glyph.end());
    p.font['A' * 16 + 5] ^= 0xFF;
    p.palette.assign(vga_rgb, vga_rgb + 16);
    p.palette[1] = 0x0000FF;
    return p;
}

TEST(LossesTable, EachKindCountedInItsCells)
{
    const std::string B80(79, ' ');
    Picture with_record = picture({{1, "Hi", 0x0F}});
    with_record.sauce = Sauce{};
    struct Case {
        const char *what, *format;
        Picture pic;
        std::string want;
        bool record = false;
    } cases[] = {
        {"a clean drawing", "vor", picture({{1, "Hi {x}", 0x0F}, {20, "blue", 0x1E}}), ""},
        {"a clean drawing as text", "txt", picture({{1, "Hi there", 0x0F}}), ""},
        {"column 80", "vor", picture({{79, "ab", 0x0F}}), "1 Cells in column 80;"},
        {"a blank in column 80 on black", "vor", picture({{80, " ", 0x0E}}), ""},
        {"a blank in column 80 on blue", "txt", picture({{80, " ", 0x10}}), "1 Cells in column 80;"},
        {"control glyphs", "vor", picture({{1, "a\x1a" "b\x09\x0a" "c", 0x0F}}), "3 control glyphs;"},
        {"bright backgrounds", "vor", picture({{1, "ab", 0x9F}, {3, " ", 0xC0}}, true), "3 bright backgrounds;"},
        {"blink", "vor", picture({{1, "ab", 0x8F}}), "2 blinking Cells;"},
        {"a blinking blank shows nothing", "vor", picture({{1, " ", 0x80}}), ""},
        {"coloured blanks at a row's end", "vor", picture({{1, "A", 0x0F}, {2, std::string(10, ' '), 0x07}, {12, std::string(68, ' '), 0x40}}),
         "68 coloured blanks at the ends of rows;"},
        // Text that reads as a code is written so that it does not.
        {"a literal {B1", "vor", picture({{1, "x{B1y", 0x0F}}), ""},
        {"{F right before a change of colour", "vor", picture({{1, "{", 0x0F}, {2, "Fz", 0x1F}}), ""},
        {"{B typed as plain text", "txt", picture({{1, "{B2", 0x0F}}), ""},
        {"plain text keeps no colours", "txt", picture({{1, "ab", 0x1F}, {3, "c", 0x0C}, {4, "  ", 0x20}, {6, "d", 0x9F}}, true),
         "6 coloured Cells ;"},
        {"NUL glyphs go as the blanks they show", "vor", picture({{1, std::string("a\0b", 3), 0x1F}}), ""},
        {"ANSI art keeps column 80, and bright backgrounds by its record", "ans", picture({{1, "ab", 0x9F}, {80, "c", 0x0F}}, true), "", true},
        {"ANSI art without a record: they blink", "ans", picture({{1, "ab", 0x9F}}, true), "2 bright backgrounds;"},
        {"PCBoard keeps them by its record", "pcb", picture({{1, "ab", 0x9F}}, true), "", true},
        {"PCBoard without one", "pcb", picture({{1, "ab", 0x9F}}, true), "2 bright backgrounds;"},
        {"pipe codes take blink for a bright background, blanks too", "pipe", picture({{1, "ab", 0x8F}, {3, " ", 0x80}}), "3 blinking Cells;", true},
        {"pipe codes keep bright backgrounds", "pipe", picture({{1, "ab", 0x9F}}, true), ""},
        {"Ctrl-A codes keep blink", "ctrla", picture({{1, "ab", 0x8F}}), ""},
        {"ANSI art: NULs are blanks, 27 a control", "ans", picture({{1, std::string("\0\x1b", 2), 0x0F}}), "1 control glyphs;"},
        {"ANSI art: 80 columns, the VGA's font and palette", "ans", own_things(),
         "2 Cells right of column 80; 1 Cells drawn in the file's own font; 1 Cells in colours of the file's own palette;"},
        {"Vorel: column 80 and right of it", "vor", own_things(), "2 Cells right of column 80; 1 Cells drawn in the file's own font; 1 Cells in colours of the file's own palette;"},
        {"XBin holds them all", "xb", own_things(), ""},
        {"BIN holds the columns only", "bin", own_things(), "1 Cells drawn in the file's own font; 1 Cells in colours of the file's own palette;"},
        {"a record where the format has none", "vor", with_record, "0 the SAUCE record;"},
        {"an image loses nothing here", "png", own_things(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(described(losses(*format_named(c.format), c.pic, c.record)), c.want);
    }
}

// Random pictures of the Cells that lose something and those that do not,
// written to a real file and read back through the table: nothing is
// counted exactly when the file gives the picture back as it shows. (NUL
// glyphs are left out: the writer here still drops them, moving the rest of
// the row, where they are to be written as blanks.)
TEST_F(Losses, NothingCountedExactlyWhenTheFileGivesThePictureBack)
{
    const uint8_t glyphs[] = {'a', 'B', 'F', '1', '{', ' ', ' ', 255, 26, 9};
    const uint8_t attrs[] = {0x0F, 0x07, 0x1E, 0x10, 0x9F, 0x80};
    std::mt19937 rng(18);
    int clean = 0;
    for (int round = 0; round < 400; round++) {
        // Few kinds of Cells in a picture, so that many come out clean.
        int ng = 1 + round % 3, na = 1 + round / 3 % 2;
        Picture p;
        p.ice = round % 5 == 0;
        p.rows.assign(3, Picture::blankrow());
        size_t g0 = rng() % std::size(glyphs), a0 = rng() % std::size(attrs);
        for (int y = 1; y <= 3; y++)
            for (int x = 1; x <= SCREEN_W; x++)
                if (rng() % 4 == 0) p.at(x, y) = Cell{glyphs[(g0 + rng() % ng) % std::size(glyphs)], attrs[(a0 + rng() % na) % std::size(attrs)]};
        for (const char *name : {"vor", "txt"}) {
            const Format &f = *format_named(name);
            ASSERT_TRUE(write_picture("r.vor", f, p).ok());
            Picture back;
            ASSERT_TRUE(read_picture("r.vor", back, &f).ok());
            bool same = true;
            for (int y = 1; y <= 3; y++)
                for (int x = 1; x <= SCREEN_W; x++)
                    same = same && looks_alike(p.rows[y - 1][x - 1], y <= back.height() ? back.rows[y - 1][x - 1] : BLANK_CELL, p.ice);
            EXPECT_EQ(losses(f, p).empty(), same) << name << " round " << round << ": " << described(losses(f, p));
            clean += same;
        }
    }
    EXPECT_GT(clean, 40) << "the pictures are to come back clean often enough to test both ways";
}

// ------------------------------------------------------- the question ---

namespace {

// Painted before the editor runs: a drawing with a bright background at
// (1,2), yellow on blue "Hi" at (3,2) and a glyph in column 80 of row 3.
void paint_lossy()
{
    cell_at(1, 2) = Cell{'#', 0x9E};
    cell_at(3, 2) = Cell{'H', 0x1E};
    cell_at(4, 2) = Cell{'i', 0x1E};
    cell_at(80, 3) = Cell{'z', 0x0F};
}

// "Hi" in white on black: Vorel and plain text hold it whole.
void paint_clean()
{
    cell_at(1, 2) = Cell{'H', 0x0F};
    cell_at(2, 2) = Cell{'i', 0x0F};
}

// Saves the two rows from the top as out.vor (or out.txt) in the format,
// with the answer keys after the format's letter.
std::string save_keys(char format, const std::string &answer)
{
    return std::string("<Down><A-s>yout.") + (format == 'V' ? "vor" : "txt") + "<Enter>" + format + answer;
}

}  // namespace

TEST_F(Losses, TheSaveAsksWhatIsLostAndWritesOnlyOnYes)
{
    struct Case {
        const char *what;
        void (*paint)();
        char format;
        std::string answer;
        bool written;
    } cases[] = {
        {"yes", paint_lossy, 'V', "y", true},
        {"no", paint_lossy, 'V', "n", false},
        {"Esc says no", paint_lossy, 'V', "<Esc>", false},
        {"Enter says no", paint_lossy, 'V', "<Enter>", false},
        {"plain text: yes", paint_lossy, 'I', "Y", true},
        {"plain text: no", paint_lossy, 'I', "N", false},
        {"a clean drawing: nothing asked", paint_clean, 'V', "", true},
        {"a clean drawing as text: nothing asked", paint_clean, 'I', "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_scratch();
        edit_over(c.paint, save_keys(c.format, c.answer));
        EXPECT_EQ(script_left(), 0u) << "keys left over";
        EXPECT_EQ(exists(c.format == 'V' ? "out.vor" : "out.txt"), c.written);
    }
}

TEST_F(Losses, TheQuestionSaysWhatAndHowManyCells)
{
    const std::pair<std::string, std::vector<ScreenText>> cases[] = {
        {save_keys('V', ""),
         {{1, 21, "Saving as Vorel loses:", 0x05},
          {3, 22, "1 ", 0x0F}, {5, 22, "Cells in column 80, which the format has no room for", 0x05},
          {3, 23, "1 ", 0x0F}, {5, 23, "blinking Cells", 0x05},
          {1, 24, "Save anyway? [y/N] ", 0x05}}},
        {"<A-n>" + save_keys('V', ""),
         {{1, 21, "Saving as Vorel loses:", 0x05}, {5, 23, "bright backgrounds", 0x05}}},
        {save_keys('I', ""),
         {{1, 21, "Saving as plain text loses:", 0x05},
          {3, 23, "3 ", 0x0F}, {5, 23, "coloured Cells (plain text keeps no colours)", 0x05}}},
    };
    for (const auto &[keys, shown] : cases) {
        SCOPED_TRACE(keys);
        static std::string k;
        k = keys;
        script_reset();
        script_keys(k);
        script_run(
            [](int, char **) -> int {
                E = EditorState{};
                FreezeScreen freeze;
                paint_lossy();
                CanvasImage canvas;
                canvas.take();
                E.pic = image_picture(canvas.bytes(), VIEW_ROWS);
                editloop();
            },
            {});
        expect_texts(shown);
    }
}
