// Nothing is lost unsaid: every picture of a table, each made of what some
// format finds hard (text that reads as codes, control glyphs, NULs, bit 7
// either way, column 80, blank rows at the bottom, columns right of 80, a
// font and palette of its own, real art), is written in every format as
// vconv writes it (with the record it would get), read back from the file,
// and compared with what a screen shows: exactly the Cells that losses()
// counts look otherwise, the record comes back wherever one was written, and
// nothing comes back otherwise for a reason the format does not have.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "filetest.h"
#include "formats/formats.h"
#include "formats/losses.h"
#include "formats/png.h"

namespace {

// Text from column x of row y (1-based) in one attribute.
struct Put {
    int x, y;
    std::string text;
    uint8_t attr;
};

Picture drawn(int rows, const std::vector<Put> &puts, bool ice = false)
{
    Picture p;
    p.rows.assign(static_cast<size_t>(rows), Picture::blankrow());
    p.ice = ice;
    for (const Put &put : puts)
        for (size_t i = 0; i < put.text.size(); i++)
            p.at(put.x + static_cast<int>(i), put.y) = Cell{static_cast<uint8_t>(put.text[i]), put.attr};
    return p;
}

// Text that reads back as a code in one format or another, in colours that
// change right behind a brace, and a brace at the row's last column.
Picture codes_as_text()
{
    return drawn(4, {{1, 1, "{B1 {F2 {x{B2 {{B3 {{{F4 @X1F @CLS@ @POS:3@ |07 ||15 me@host", 0x07},
                     {1, 2, "{", 0x1E}, {2, 2, "B", 0x2E}, {3, 2, "{", 0x1E}, {4, 2, "{", 0x3E}, {5, 2, "x{", 0x3E},
                     {7, 2, "F", 0x4F}, {8, 2, "{", 0x4F}, {9, 2, "   ", 0x5F},
                     {78, 3, "{B", 0x07}, {79, 4, "{", 0x1F}, {80, 4, "F", 0x2F}});
}

// Every glyph below 32 and 127, and NULs among text and blanks in colour.
Picture controls()
{
    Picture p = drawn(3, {{33, 1, "\x7f", 0x0E}, {1, 2, std::string("a\0b\0\0c", 6), 0x1F},
                          {1, 3, std::string(80, '\0'), 0x07}, {10, 3, std::string(5, '\0'), 0x40}});
    for (int c = 0; c < 32; c++) p.at(c + 1, 1) = Cell{static_cast<uint8_t>(c), static_cast<uint8_t>(0x07 + (c % 3 << 4))};
    return p;
}

// Attribute bit 7 on glyphs and blanks, as blink or as bright backgrounds.
Picture bit7(bool ice)
{
    return drawn(2, {{1, 1, "blink", 0x8E}, {6, 1, "   ", 0xC0}, {9, 1, "x", 0x9F}, {1, 2, "plain", 0x1E}}, ice);
}

// Full rows (column 80 drawn) with blank rows behind them, coloured blanks
// at a row's end, and blank rows at the bottom that a record keeps.
Picture full_rows()
{
    Picture p = drawn(8, {{1, 1, std::string(80, '\xdb'), 0x04},
                          {1, 3, std::string(79, '\xb1') + "Z", 0x1A},
                          {1, 5, "end", 0x07},
                          {4, 5, std::string(20, ' '), 0x30}});
    Sauce s;
    s.title = "Full rows";
    s.author = "Tester";
    s.comments = {"a comment"};
    p.sauce = s;
    return p;
}

// A picture 100 columns wide with a font whose glyphs are its own and a
// palette whose blue is.
Picture own_look()
{
    Picture p = drawn(3, {{1, 1, "Font AB", 0x1F}});
    p.width = 100;
    p.beyond.assign(3 * 20, BLANK_CELL);
    p.beyond[5] = Cell{'x', 0x2F};
    p.beyond[20 + 19] = Cell{0xDB, 0x0C};
    for (const auto &glyph : vga_font) p.font.insert(p.font.end(), glyph.begin(), glyph.end());
    p.font['A' * 16 + 7] ^= 0x3C;
    p.palette.assign(vga_rgb, vga_rgb + 16);
    p.palette[1] = 0x0055FF;  // a colour of six bits a level, as an XBin holds it
    return p;
}

// Art as it is drawn: rows of 80 of block and shade glyphs with a colour
// change every few Cells, some text, iCE backgrounds.
Picture art(unsigned seed)
{
    std::mt19937 rng(seed);
    Picture p = drawn(30, {}, seed % 2 == 0);
    const uint8_t blocks[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE, ' ', ' '};
    for (int y = 1; y <= 30; y++) {
        uint8_t attr = 0x07;
        int width = y % 7 == 0 ? 0 : y % 3 == 0 ? static_cast<int>(rng() % 80) : SCREEN_W;
        for (int x = 1; x <= width; x++) {
            if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng() % 256);
            uint8_t ch = rng() % 6 == 0 ? static_cast<uint8_t>("Art by {B|7@X1}"[rng() % 15]) : blocks[rng() % 10];
            p.at(x, y) = Cell{ch, attr};
        }
    }
    return p;
}

// What a screen shows of Cell x, y (from 0) of a picture: the pixels of
// its glyph (none for a blank one), their colour, the background's, and
// whether it blinks. Outside the picture, a blank.
struct Look {
    std::string glyph;
    uint32_t fg = 0, bg = 0;
    bool blinks = false;
    bool operator==(const Look &) const = default;
};

Look look_of(const Picture &p, int x, int y)
{
    Cell c = x < p.width && y < p.height() ? cell_at(p, x, y) : BLANK_CELL;
    ImageLook l = image_look(p);
    int glyph = c.ch + (l.glyphs == 512 && (c.attr & 0x08) ? 256 : 0);
    Look out;
    out.glyph.assign(reinterpret_cast<const char *>(l.font + glyph * l.font_height), static_cast<size_t>(l.font_height));
    out.bg = l.palette[attr_bg(c.attr, p.ice)];
    if (out.glyph.find_first_not_of('\0') == std::string::npos) {
        out.glyph.clear();
        return out;
    }
    out.fg = l.palette[attr_fg(c.attr)];
    out.blinks = !p.ice && (c.attr & 0x80);
    return out;
}

int differing(const Picture &was, const Picture &back)
{
    int n = 0;
    for (int y = 0; y < std::max(was.height(), back.height()); y++)
        for (int x = 0; x < std::max(was.width, back.width); x++) n += !(look_of(was, x, y) == look_of(back, x, y));
    return n;
}

std::string said(const std::vector<Loss> &lost, int &cells)
{
    std::string s;
    cells = 0;
    for (const Loss &l : lost) {
        s += std::to_string(l.cells) + " " + std::string(l.what) + "; ";
        cells += l.cells;
    }
    return s;
}

using NothingLost = FileTest;

TEST_F(NothingLost, EveryPictureThroughEveryFormatComesBackButForWhatIsSaid)
{
    const std::pair<const char *, Picture> pictures[] = {
        {"text that reads as codes", codes_as_text()},
        {"control glyphs and NULs", controls()},
        {"blink", bit7(false)},
        {"bright backgrounds", bit7(true)},
        {"full rows and blank rows at the bottom", full_rows()},
        {"a width, font and palette of its own", own_look()},
        {"art", art(1)},
        {"iCE art", art(2)},
    };
    for (const Format &f : formats()) {
        if (!f.read) continue;  // an image is not read back
        for (const auto &[what, pic] : pictures) {
            SCOPED_TRACE(std::string(f.name) + ": " + what);
            if (f.cannot_write && !f.cannot_write(pic).empty()) continue;
            std::optional<Sauce> sauce;
            if (f.has_sauce) sauce = sauce_for_write(f, pic, {}, true);
            const std::string name = "rt." + std::string(f.name);
            ASSERT_TRUE(write_picture(name.c_str(), f, pic, sauce ? &*sauce : nullptr).ok());
            Picture back;
            ASSERT_TRUE(read_picture(name.c_str(), back, &f).ok());
            std::vector<Loss> lost = losses(f, pic, sauce.has_value());
            int cells = 0;
            std::string text = said(lost, cells);
            EXPECT_EQ(differing(pic, back), cells) << "said: " << text;
            // A glyph that comes back otherwise is a writer's fault, never
            // a loss of the format.
            EXPECT_EQ(text.find("read back"), std::string::npos) << text;
            // (A BIN file always has the record that says its width.)
            EXPECT_EQ(back.sauce.has_value(), sauce.has_value() || f.name == "bin");
            if (sauce && back.sauce) {
                EXPECT_EQ(back.sauce->title, sauce->title);
                EXPECT_EQ(back.sauce->comments, sauce->comments);
                EXPECT_EQ(back.height(), pic.height()) << "the record keeps every row";
            }
            EXPECT_EQ(pic.sauce && !sauce, text.find("SAUCE") != std::string::npos) << text;
        }
    }
}

}  // namespace
