// Pictures as PNG against the reference renderer: ansilove -S draws the
// same picture, exported as ANSI art with a SAUCE record saying the cell
// width and iCE, and every pixel must agree but in the Cells of the glyphs
// where its font is not the VGA's.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <random>

#include "filetest.h"
#include "formats/ansi.h"
#include "formats/png.h"

namespace {

// The glyphs that ansilove's font draws otherwise than the IBM VGA ROM:
// a solid bar where the VGA's is broken, other accents and Greek letters.
// Found by drawing all 256 with both; their Cells are left out.
constexpr uint8_t ANSILOVE_OWN[] = {0x60, 0x66, 0x76, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B,
                                     0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xE0, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7,
                                     0xE8, 0xEA, 0xED, 0xEE, 0xF1, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE};
static_assert(sizeof ANSILOVE_OWN == 33);

bool own_glyph(uint8_t ch)
{
    for (uint8_t c : ANSILOVE_OWN)
        if (c == ch) return true;
    return false;
}

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // 3 bytes a pixel
};

Rgb decode(const std::string &bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgb out;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    image.format = PNG_FORMAT_RGB;
    out.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) return {};
    out.width = image.width;
    out.height = image.height;
    return out;
}

struct Look {
    const char *what;
    int cell;
    bool ice;
};

// The export with a SAUCE record whose flags say the look.
std::string ansi_with_look(const Picture &p, const Look &look)
{
    Sauce s;
    s.title = "png";
    s.date = "20261217";
    std::string bytes = ansitext(p, &s).bytes;
    bytes[bytes.size() - SAUCE_BYTES + 105] = static_cast<char>((look.ice ? 1 : 0) | (look.cell == 9 ? 4 : 2));
    return bytes;
}

// Where our image and the reference differ outside the reference's own
// glyphs: the first such pixel, or "" when none.
std::string first_difference(const Picture &p, const Rgb &ours, const Rgb &ref, int cell)
{
    for (int y = 0; y < ours.height; y++)
        for (int x = 0; x < ours.width; x++) {
            Cell c = p.rows[y / 16][x / cell];
            size_t i = (static_cast<size_t>(y) * ours.width + x) * 3;
            if (!own_glyph(c.ch) && !std::equal(&ours.px[i], &ours.px[i + 3], &ref.px[i]))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") glyph " + std::to_string(c.ch);
        }
    return "";
}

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
    ImageLook il{.cell = look.cell, .ice = look.ice};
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
                      Look{"iCE, 9 pixels", 9, true}})
        expect_as_reference(art(1, 25), look);
}

TEST_F(PngTest, EveryGlyph)
{
    Picture p;
    for (int ch = 0; ch < 256; ch++) p.at(ch % SCREEN_W + 1, ch / SCREEN_W + 1) = Cell{static_cast<uint8_t>(ch), 0x1E};
    expect_as_reference(p, {"glyphs", 9, false});
}

TEST_F(PngTest, TallPicture) { expect_as_reference(art(2, 300), {"300 rows", 8, false}); }

TEST(Png, RefusesWhatIsNoImage)
{
    std::string out, why;
    EXPECT_FALSE(png_bytes(Picture{}, ImageLook{}, out, why));
    EXPECT_NE(why, "");
}

}  // namespace
