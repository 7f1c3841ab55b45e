// Pictures as PNG against the reference renderer: ansilove -S draws the
// same picture, exported as ANSI art with a SAUCE record saying the cell
// width and iCE, and every pixel must agree but in the Cells of the glyphs
// where its font is not the VGA's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "filetest.h"
#include "pngcheck.h"
#include "formats/ansi.h"
#include "formats/png.h"

namespace {

void expect_as_reference(Picture p, const Look &look)
{
    SCOPED_TRACE(look.what);
    // The export writes look-alikes for the glyphs that viewers take as
    // controls; the reference draws those.
    filetest::put_file("art.ans", ansi_with_look(p, look));
    ASSERT_EQ(std::system("ansilove -q -S -o ref.png art.ans"), 0);
    for (PictureRow &row : p.rows)
        for (Cell &c : row) c.ch = ansi_glyph(c.ch);
    std::string ours, why;
    ImageLook il{.cell = look.cell, .ice = look.ice, .stretched = look.stretched};
    ASSERT_TRUE(png_bytes(p, il, ours, why)) << why;
    Rgb a = decode(ours), b = decode(filetest::get_file("ref.png"));
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(first_difference(p, a, b, look.cell), "");
}

// Art as drawn: runs of blocks, shades and line glyphs, a colour change
// every few Cells, blink or bright backgrounds where asked.
Picture art(unsigned seed, int rows)
{
    std::mt19937 rng(seed);
    Picture p;
    uint8_t attr = 0x07;
    for (int y = 1; y <= rows; y++) {
        p.rows.push_back(Picture::blankrow());
        for (int x = 1; x <= SCREEN_W; x++) {
            if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng());
            p.at(x, y) = Cell{static_cast<uint8_t>(rng() % 3 ? 0xB0 + rng() % 48 : 32 + rng() % 224), attr};
        }
    }
    return p;
}

using PngTest = filetest::AnsiloveTest;

TEST_F(PngTest, DrawsAsTheReference)
{
    for (Look look : {Look{"8 pixels", 8, false}, Look{"9 pixels", 9, false}, Look{"iCE", 8, true},
                      Look{"iCE, 9 pixels", 9, true}, Look{"legacy aspect", 8, false, true},
                      Look{"legacy aspect, iCE, 9 pixels", 9, true, true}})
        expect_as_reference(art(1, 25), look);
}

TEST_F(PngTest, EveryGlyph)
{
    Picture p;
    for (int ch = 0; ch < 256; ch++) p.at(ch % SCREEN_W + 1, ch / SCREEN_W + 1) = Cell{static_cast<uint8_t>(ch), 0x1E};
    expect_as_reference(p, {"glyphs", 9, false});
}

TEST_F(PngTest, TallPicture)
{
    expect_as_reference(art(2, 300), {"300 rows", 8, false});
    // Each height rounds the stretch otherwise; at 891 rows the last row
    // reaches a sliver past the end.
    for (int rows : {1, 7, 300, 891}) {
        SCOPED_TRACE(rows);
        expect_as_reference(art(3, rows), {"legacy aspect", 8, false, true});
    }
}

TEST(Png, RefusesWhatIsNoImage)
{
    std::string out, why;
    EXPECT_FALSE(png_bytes(Picture{}, ImageLook{}, out, why));
    EXPECT_NE(why, "");
}

}  // namespace
