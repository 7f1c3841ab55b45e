// XBin, BIN and PNG through the real converter, judged by the reference
// renderer: images as `ansilove -S` draws the same file, XBin and BIN files
// that it draws as their ANSI source, an XBin's own font and palette;
// pictures of any width back Cell for Cell; hostile headers refused or
// read with a note, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "filetest.h"
#include "formats/binary.h"
#include "formats/png.h"
#include "pngcheck.h"

namespace {

// A blank picture of w x rows Cells.
Picture sized(int w, int rows)
{
    Picture p;
    // The width is set before the rows are added, so that grow_picture works on a picture that
    // already has its final width.
    p.width = w;
    grow_picture(p, rows);
    return p;
}

// Art of any width: runs of blocks, shades and line glyphs, a colour
// change every few Cells; blink only where asked. Glyphs as an ANSI export
// writes them, so that its file and ours show the same.
Picture art(unsigned seed, int w, int rows, bool blink)
{
    // A fixed seed gives the same art on every run, so a failing case can be repeated.
    std::mt19937 rng(seed);
    Picture p = sized(w, rows);
    // The attribute lives outside both loops: a run of one colour can go on over the end of a row.
    uint8_t attr = 0x07;
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < w; x++) {
            // About one Cell in four draws a new attribute. Without blink the mask 0x7F keeps bit
            // 7 clear, so such art looks the same whether that bit means blink or a bright
            // background.
            if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng() & (blink ? 0xFF : 0x7F));
            // Two glyphs in three come from 0xB0 to 0xDF, the rest from 32 to 255; ansi_glyph then
            // swaps those that an ANSI file cannot carry.
            uint8_t ch = static_cast<uint8_t>(rng() % 3 ? 0xB0 + rng() % 48 : 32 + rng() % 224);
            cell_at(p, x, y) = Cell{ansi_glyph(ch), attr};
        }
    return p;
}

Rgb png_file(const std::string &name) { return decode(get_file(name)); }

// ---------------------------------------------------------------- PNG ---

struct PngCase {
    const char *what;
    Look file;            // what the ANSI file's record says
    std::string options;  // vconv's
    Look drawn;           // how the reference is asked to draw it
    // Also the seed of the art, so cases with the same number of rows draw the same picture.
    int rows;
};

using VconvPng = AnsiloveTest;

TEST_F(VconvPng, DrawsAsTheReference)
{
    const PngCase cases[] = {
        {"8 pixels, blink dark", {"", 8, false}, "", {"", 8, false}, 25},
        {"9 pixels", {"", 9, false}, "", {"", 9, false}, 25},
        {"iCE", {"", 8, true}, "", {"", 8, true}, 25},
        {"the options over the record", {"", 8, false}, "--cell 9 --ice on", {"", 9, true}, 25},
        {"--ice off", {"", 9, true}, "--ice=off", {"", 9, false}, 25},
        {"tall", {"", 8, false}, "", {"", 8, false}, 400},
        {"legacy aspect", {"", 8, false, true}, "", {"", 8, false, true}, 25},
        {"legacy aspect, 9 pixels, iCE", {"", 9, true, true}, "", {"", 9, true, true}, 25},
    };
    for (const PngCase &k : cases) {
        SCOPED_TRACE(k.what);
        // Blink is on in every case: without Cells that have bit 7 set, iCE on and off would draw
        // alike and the cases could not tell them apart.
        Picture p = art(static_cast<unsigned>(k.rows), SCREEN_W, k.rows, true);
        put_file("art.ans", ansi_with_look(p, k.file));
        put_file("ref.ans", ansi_with_look(p, k.drawn));
        // The helper returns what vconv printed and then its exit status, so "=0" alone means
        // success without a single message.
        ASSERT_EQ(vconv(k.options + " art.ans ours.png"), "=0\n");
        // With -S the reference follows the record in the file, which is how k.drawn reaches it.
        ASSERT_EQ(std::system("ansilove -q -S -o ref.png ref.ans"), 0);
        Rgb ours = png_file("ours.png"), ref = png_file("ref.png");
        // The sizes are asserted before any pixel is compared, so that only images of equal size
        // get that far. The height is checked against the reference alone, since legacy aspect
        // changes it.
        ASSERT_EQ(ours.width, SCREEN_W * k.drawn.cell);
        ASSERT_EQ(ours.width, ref.width);
        ASSERT_EQ(ours.height, ref.height);
        EXPECT_EQ(first_difference(p, ours, ref, k.drawn.cell), "");
    }
}

// A record made where there was none leaves the drawing as it was (8-pixel
// cells, square pixels) unless --cell asks for 9; a PCBoard file's record
// says nothing of the look, as the reference reads it.
TEST_F(VconvPng, ANewRecordLeavesTheDrawingAsItWas)
{
    Picture p = art(9, SCREEN_W, 25, false);
    // This comes before any file is written, so that the ANSI file, the PCBoard file and the final
    // pixel check all share one picture.
    for (PictureRow &row : p.rows)
        for (Cell &c : row)
            if (c.ch == '@') c.ch = '#';  // which the reference's PCBoard reader drops
    put_file("art.ans", ansitext(p, nullptr).bytes);
    // Drawn from the file without a record: this is the look that the 8-pixel cases below must
    // keep.
    ASSERT_EQ(std::system("ansilove -q -S -o plain.png art.ans"), 0);
    ASSERT_EQ(vconv("art.ans art.pcb"), "=0\n");
    // The record is cut from the end of an ANSI export and asks for 9 pixels and legacy aspect.
    // With its file type changed to PCBoard, neither wish may show in the image.
    std::string pcb = get_file("art.pcb"), rec = ansi_with_look(p, {"", 9, false, true});
    rec = rec.substr(rec.size() - SAUCE_BYTES);
    rec[95] = 4;  // PCBoard
    put_file("flags.pcb", pcb + "\x1a" + rec);
    struct Case {
        const char *what, *made, *file;  // vconv's arguments that make the file, if any
        int cell;
    } cases[] = {
        {"a title", "--title Titled art.ans titled.ans", "titled.ans", 8},
        {"9 pixels asked for", "--cell 9 art.ans nine.ans", "nine.ans", 9},
        {"PCBoard", "", "flags.pcb", 8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // An empty string means that the file is there already, as flags.pcb is; the other cases
        // let vconv make theirs first.
        if (*k.made) {
            ASSERT_EQ(vconv(k.made), "=0\n");
        }
        ASSERT_EQ(vconv(k.file + std::string(" ours.png")), "=0\n");
        ASSERT_EQ(std::system(("ansilove -q -S -o ref.png " + std::string(k.file)).c_str()), 0);
        Rgb ours = png_file("ours.png"), ref = png_file("ref.png");
        EXPECT_EQ(ref.width, SCREEN_W * k.cell);
        // 25 rows of 16 pixels are 400: a height stretched for legacy aspect would fail here.
        EXPECT_EQ(ref.height, 25 * 16);
        // Only these can match plain.png: at 9 pixels a row is 720 wide instead of 640.
        if (k.cell == 8) {
            EXPECT_EQ(difference(ref, png_file("plain.png")), "");
        }
        EXPECT_EQ(first_difference(p, ours, ref, k.cell), "");
    }
}

// ------------------------------------------------- XBin and BIN written ---

struct WrittenCase {
    const char *what;
    const char *ext;
    // Applied on both sides: as --ice when vconv writes the file, and as -i when the reference
    // draws either one.
    bool ice;
    bool blink;
};

using BinaryFiles = AnsiloveTest;

// The reference draws an XBin's bit 7 as a bright background whatever its
// flag says, so XBin cases without iCE have no blink.
TEST_F(BinaryFiles, RenderAsTheirAnsiSource)
{
    const WrittenCase cases[] = {
        {"XBin, iCE", "xb", true, true},
        {"XBin", "xb", false, false},
        {"BIN, iCE", "bin", true, true},
        {"BIN, blink", "bin", false, true},
    };
    for (const WrittenCase &k : cases) {
        SCOPED_TRACE(k.what);
        Picture p = art(7, SCREEN_W, 25, k.blink);
        // The reference draws a BIN's blink on black (attribute 0x8n) dark
        // grey without iCE, as no PC did: the test has none.
        for (PictureRow &row : p.rows)
            for (Cell &c : row)
                if (!k.ice && (c.attr & 0xF0) == 0x80) c.attr |= 0x10;
        put_file("art.ans", ansitext(p, nullptr).bytes);
        std::string out = std::string("art.") + k.ext, ice = k.ice ? "-i " : "";
        ASSERT_EQ(vconv("--ice " + std::string(k.ice ? "on " : "off ") + "art.ans " + out), "=0\n");
        ASSERT_EQ(std::system(("ansilove -q " + ice + "-o a.png art.ans").c_str()), 0);
        ASSERT_EQ(std::system(("ansilove -q -S " + ice + "-o b.png " + out).c_str()), 0);
        Rgb a = png_file("a.png"), b = png_file("b.png");
        // Two images that both failed to decode could pass as equal, so an empty one stops the
        // case here.
        ASSERT_GT(a.width, 0);
        EXPECT_EQ(difference(a, b), "");
    }
}

// ------------------------------------------- an XBin's font and palette ---

struct FontCase {
    const char *what;
    int font_height;
    int glyphs;
    bool compressed;
};

// An XBin of 40 x 6 Cells with a random font and palette, non-blink.
std::string own_look_xbin(const FontCase &k)
{
    std::mt19937 rng(static_cast<unsigned>(k.font_height * k.glyphs));
    const int w = 40, h = 6;
    std::string x = "XBIN\x1a";
    // Width and height, low byte first: 40 by 6 gives 40, 0, 6, 0.
    for (int v : {w & 0xFF, w >> 8, h, 0}) x += static_cast<char>(v);
    x += static_cast<char>(k.font_height);
    // The flag bits are 1 for a palette, 2 for a font, 4 for runs, 8 for non-blink and 16 for 512
    // glyphs. The 14-pixel case with runs gets 1 + 2 + 8 + 4 = 15. The parts must follow in the
    // order palette, font, Cells.
    x += static_cast<char>(1 | 2 | 8 | (k.compressed ? 4 : 0) | (k.glyphs == 512 ? 16 : 0));
    // 16 colours of red, green and blue, each value from 0 to 63 as a VGA palette has them.
    for (int i = 0; i < 48; i++) x += static_cast<char>(rng() % 64);
    // One byte for each pixel row of a glyph: 14 x 256 glyphs take 3584 bytes.
    for (int i = 0; i < k.font_height * k.glyphs; i++) x += static_cast<char>(rng());
    for (int i = 0; i < w * h; i++) {
        // A run header with its top two bits clear announces plain pairs, its low six bits their
        // number less one. Of the 240 Cells the first three headers are 63, for 64 Cells each; at
        // i = 192 the header is min(63, 47) = 47, for the last 48. The runs take no notice of row
        // ends.
        if (k.compressed && i % 64 == 0) x += static_cast<char>(std::min(63, w * h - i - 1));
        x += static_cast<char>(rng());
        x += static_cast<char>(rng());
    }
    return x;
}

TEST_F(BinaryFiles, OwnFontAndPalette)
{
    const FontCase cases[] = {
        {"8 pixels high", 8, 256, false},
        {"14 pixels high, runs", 14, 256, true},
        {"512 glyphs", 16, 512, false},
        {"32 pixels high", 32, 256, true},
    };
    for (const FontCase &k : cases) {
        SCOPED_TRACE(k.what);
        put_file("own.xb", own_look_xbin(k));
        ASSERT_EQ(vconv("own.xb ours.png"), "=0\n");
        ASSERT_EQ(std::system("ansilove -q -o ref.png own.xb"), 0);
        Rgb ours = png_file("ours.png"), ref = png_file("ref.png");
        // Six rows as tall as the file's own font, so 84 pixels for the 14-pixel one and not 6 x
        // 16.
        ASSERT_EQ(ours.height, 6 * k.font_height);
        EXPECT_EQ(difference(ours, ref), "");
        // Written again, the font and palette go with it.
        ASSERT_EQ(vconv("own.xb again.xb"), "=0\n");
        Picture a, b;
        ASSERT_TRUE(read_picture("own.xb", a).ok());
        ASSERT_TRUE(read_picture("again.xb", b).ok());
        EXPECT_EQ(b.font, a.font);
        EXPECT_EQ(b.palette, a.palette);
        // b.ice must be set because the source carries the non-blink flag.
        EXPECT_TRUE(b.rows == a.rows && b.width == a.width && b.ice);
    }
}

// ------------------------------------------------------- back and forth ---

struct BackCase {
    const char *what;
    const char *ext;
    int width, rows;
    bool ice;
};

// Writes and reads through the table of formats. An XBin states its size in its header, but the
// Cells of a BIN say nothing of width or iCE, so those cases also test the record behind them.
TEST(BinaryFormats, BackCellForCell)
{
    const BackCase cases[] = {
        {"XBin, 80 columns", "xb", 80, 25, false}, {"XBin, 300 columns, iCE", "xb", 300, 30, true},
        {"XBin, 1 column", "xb", 1, 70, false},    {"XBin, no rows", "xb", 12, 0, false},
        {"BIN, 160 columns", "bin", 160, 20, true}, {"BIN, 40 columns", "bin", 40, 3, false},
        {"BIN, 510 columns", "bin", 510, 2, false},
    };
    for (const BackCase &k : cases) {
        SCOPED_TRACE(k.what);
        // Bit 7 is set in some attributes even where iCE is off: it has to survive either way, and
        // only the flag says what it means.
        Picture p = art(k.width, k.width, k.rows, true);
        p.ice = k.ice;
        std::string name = std::string("back.") + k.ext;
        ASSERT_TRUE(write_picture(name.c_str(), *format_named(k.ext), p).ok());
        Picture back;
        const Format *chosen = nullptr;
        ASSERT_TRUE(read_picture(name.c_str(), back, nullptr, &chosen).ok());
        // The reader reports which format it settled on; matching Cells alone would not show that
        // the right one was picked.
        EXPECT_EQ(chosen, format_named(k.ext));
        EXPECT_EQ(back.width, k.width);
        // The rows hold the first 80 columns and beyond what lies to the right, so a wide picture
        // is equal only if both are.
        EXPECT_TRUE(back.rows == p.rows && back.beyond == p.beyond);
        EXPECT_EQ(back.ice, k.ice);
    }
}

TEST(BinaryFormats, XbinRunsAreSmall)
{
    // One Cell over and over, one glyph in changing colours, plain noise:
    // runs cost 3 bytes, a repeated glyph one byte a Cell, noise 2.
    Picture same = sized(80, 25), glyph = sized(80, 25), noise = art(3, 80, 25, true);
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++) {
            cell_at(same, x, y) = Cell{0xDB, 0x1E};
            // Neighbours differ by 7 in their attribute, also modulo 256, so no two Cells in a row
            // are the same and only the glyph can be shared.
            cell_at(glyph, x, y) = Cell{0xB1, static_cast<uint8_t>(x * 7 + y)};
        }
    int n = 0;
    // 11 bytes of header, then 2000 Cells in runs of up to 64: 32 runs of 3 bytes, 107 in all. The
    // exact size demands runs that cross row ends, since stopping at each of the 25 rows would
    // take 50.
    EXPECT_EQ(write_xbin(same, nullptr, n).size(), 11u + 3 * ((2000 + 63) / 64));
    // Each run costs a header and the glyph once, then one attribute per Cell: 32 runs add 64
    // bytes to the 2000.
    EXPECT_LE(write_xbin(glyph, nullptr, n).size(), 11u + 2000 + 2 * (2000 + 63) / 64);
    // Plain pairs take 4000 bytes, and the limit leaves room for 63 run headers where 32 full runs
    // would do. Short runs in the noise must therefore not cost more than they save.
    EXPECT_LE(write_xbin(noise, nullptr, n).size(), 11u + 4000 + (4000 + 63) / 64);
}

TEST(BinaryFormats, VconvKeepsEveryColumn)
{
    Picture wide = art(5, 200, 12, true);
    ASSERT_TRUE(write_picture("wide.xb", *format_named("xb"), wide).ok());
    EXPECT_EQ(vconv("wide.xb again.xb"), "=0\n");
    EXPECT_EQ(vconv("wide.xb wide.bin"), "=0\n");
    EXPECT_EQ(vconv("wide.bin wide.png"), "=0\n");
    Picture back;
    ASSERT_TRUE(read_picture("again.xb", back).ok());
    EXPECT_TRUE(back.width == 200 && back.rows == wide.rows && back.beyond == wide.beyond);
    ASSERT_TRUE(read_picture("wide.bin", back).ok());
    EXPECT_TRUE(back.width == 200 && back.rows == wide.rows && back.beyond == wide.beyond);
    // Read from wide.bin, so the 200 columns passed through the BIN's record before they became
    // 1600 pixels.
    EXPECT_EQ(png_file("wide.png").width, 200 * 8);
    // A BIN without a record is as wide as it is told, else 160 columns.
    put_file("bare.bin", get_file("wide.bin").substr(0, 200 * 12 * 2));
    EXPECT_EQ(vconv("--width 200 bare.bin bare.xb"), "=0\n");
    ASSERT_TRUE(read_picture("bare.xb", back).ok());
    EXPECT_TRUE(back.width == 200 && back.rows == wide.rows && back.beyond == wide.beyond);
    EXPECT_EQ(vconv("bare.bin bare.xb"), "=0\n");
    ASSERT_TRUE(read_picture("bare.xb", back).ok());
    EXPECT_EQ(back.width, BIN_WIDTH);
    // The same 2400 Cells laid out 160 to a row make 15 rows instead of 12.
    EXPECT_EQ(back.height(), 15);
}

// ------------------------------------------------------------ bad input ---

std::string xbin_header(int w, int h, int font_height, int flags)
{
    std::string x = "XBIN\x1a";
    // Size fields go low byte first, then font height and flags, which completes the 11 bytes.
    // Nothing checks the values, so a case can ask for any size.
    for (int v : {w & 0xFF, w >> 8, h & 0xFF, h >> 8, font_height, flags}) x += static_cast<char>(v);
    return x;
}

// One damaged or extreme file and what must come of it: either a refusal, or a picture of a given
// size with an optional note.
struct HostileCase {
    const char *what;
    const char *name;
    std::string bytes;
    std::string refused;  // the reason, or "" when read
    std::string note;     // what the reader said besides
    int width, rows;      // as read
};

TEST(BinaryFormats, HostileInput)
{
    // Four bytes, which are two Cells of glyph and attribute.
    const std::string pair2(4, 'x');
    // The messages follow from the bytes. 65535 x 200 is 13,107,000 Cells, over the limit; 2 x
    // 65535 is not, so only its rows are cut. The run header 0xC5 repeats one Cell 6 times where
    // the picture holds 2. "Cells cut" has 10 bytes, so 5 Cells of 8. The header 0x05 promises 6
    // pairs and 2 follow. 170 Cells of BIN are one row of 160 and 10 over.
    const HostileCase cases[] = {
        {"65535 x 65535", "big.xb", xbin_header(65535, 65535, 16, 4) + "\xff\xdb\x1f",
         "an XBin of 65535 x 65535 Cells is more than the 12 million Cells that are read at most", "", 0, 0},
        {"wider than is read, whatever its height", "wide.xb", xbin_header(65535, 200, 16, 0),
         "an XBin of 65535 x 200 Cells is more than the 12 million Cells that are read at most", "", 0, 0},
        {"tall but narrow: cut at the row limit", "tall.xb", xbin_header(2, 65535, 16, 4) + std::string(400, '\xff'),
         "", "", 2, MAX_PICTURE_ROWS},
        {"font 0 high", "f0.xb", xbin_header(2, 1, 0, 2), "an XBin font 0 pixels high (1 to 32)", "", 0, 0},
        {"font 33 high", "f33.xb", xbin_header(2, 1, 33, 2) + std::string(33 * 256, '\0'),
         "an XBin font 33 pixels high (1 to 32)", "", 0, 0},
        {"no columns", "w0.xb", xbin_header(0, 5, 16, 0), "an XBin of no columns", "", 0, 0},
        {"no header", "short.xb", "XBIN\x1a\x01", "not an XBin file (no XBIN header)", "", 0, 0},
        {"palette cut", "pal.xb", xbin_header(2, 1, 16, 1) + "\x01\x02", "the XBin ends inside its palette", "", 0, 0},
        {"font cut", "font.xb", xbin_header(2, 1, 8, 2) + std::string(100, 'f'),
         "the XBin ends inside its palette or font", "", 0, 0},
        {"a run past the end", "run.xb", xbin_header(2, 1, 16, 4) + "\xc5\xdb\x1f", "",
         "a run of the XBin went on past its last Cell: the rest of it was left out", 2, 1},
        {"cells cut", "cut.xb", xbin_header(4, 2, 16, 0) + pair2 + pair2 + "ab", "",
         "the XBin ends after 5 Cells of 8: the rest is blank", 4, 2},
        {"a run cut", "runcut.xb", xbin_header(4, 2, 16, 4) + "\x05xyxy", "",
         "the XBin ends after 2 Cells of 8: the rest is blank", 4, 2},
        {"BIN, last row short", "short.bin", std::string(2 * 170, 'b'), "",
         "the BIN's last row holds 10 Cells of 160: the rest is blank (is it 160 columns wide?)", 160, 2},
        {"BIN, half a Cell", "odd.bin", std::string(2 * 160 + 1, 'b'), "", "the BIN's last byte is half a Cell: left out",
         160, 1},
        {"BIN, empty", "empty.bin", "", "", "", 160, 0},
    };
    for (const HostileCase &k : cases) {
        SCOPED_TRACE(k.what);
        put_file(k.name, k.bytes);
        FileStream f;
        Picture p;
        // Opening has to succeed even for files that are refused later: the refusal comes from
        // reading the contents.
        ASSERT_TRUE(open_stream(k.name, f).ok());
        // The format is chosen from the name and the first piece of the file, and the stream then
        // carries the refusal and the note apart from each other.
        read_stream(f, format_for_load(k.name, f.piece, nullptr), p);
        EXPECT_EQ(f.refused, k.refused);
        EXPECT_EQ(f.note, k.note);
        // A refused file promises nothing about the picture, so the sizes in its row of the table
        // are not looked at.
        if (!k.refused.empty()) continue;
        EXPECT_EQ(p.width, k.width);
        EXPECT_EQ(p.height(), k.rows);
    }
}

TEST(BinaryFormats, VconvSaysWhy)
{
    // A header with no Cells behind it: the size alone must be enough to refuse it.
    put_file("big.xb", xbin_header(65535, 65535, 16, 4));
    EXPECT_EQ(vconv("big.xb big.png"), "vconv: cannot read big.xb: an XBin of 65535 x 65535 Cells is more than the "
                                       "12 million Cells that are read at most\n=1\n");
    // One row of 10001 Cells, a single column more than an image may have.
    put_file("line.bin", std::string(2 * 10001, 'b'));
    EXPECT_EQ(vconv("--width 10001 line.bin line.png"),
              "vconv: cannot write line.png: a picture of 10001 columns cannot be an image (1 to 10000)\n=1\n");
    // 10001 breaks both conditions of the record, being odd and above 510.
    EXPECT_EQ(vconv("--width 10001 line.bin line2.bin"),
              "vconv: cannot write line2.bin: a BIN file's record says even widths up to 510 columns only, not 10001\n=1\n");
    // A conversion that fails must not leave an output file behind.
    EXPECT_FALSE(exists("line.png") || exists("line2.bin"));
    put_file("short.bin", std::string(2 * 170, 'b'));
    // A note is no failure: it is printed, the file is written and the status stays 0.
    EXPECT_EQ(vconv("short.bin short.xb"),
              "vconv: short.bin: the BIN's last row holds 10 Cells of 160: the rest is blank (is it 160 columns "
              "wide?)\n=0\n");
    // No note this time, as the XBin was written with its last row already filled up with blanks.
    EXPECT_EQ(vconv("short.xb short.png"), "=0\n");
    EXPECT_EQ(vconv("short.png back.ans"), "vconv: short.png: not a drawing vsketch can read (PNG)\n=1\n");
}

TEST(BinaryFormats, OptionsWithBadValues)
{
    put_file("a.ans", "hi");
    put_file("a.bin", "hi");
    // A value an option does not take is a wrong call: the usage, status 2.
    const std::string usage =
        "usage: vconv [--from NAME] [--to NAME] [--title T] [--author A] [--group G]\n"
        "             [--no-sauce] [--wrap dos|late] [--ice on|off] [--cell 8|9] [--width N] IN OUT\n"
        "       vconv --to NAME -o DIR [-j N] [OPTIONS] FILE...\n"
        "       vconv --check [--from NAME] [--wrap dos|late] [--width N] FILE...\n"
        "       vconv --fix [--from NAME] [--wrap dos|late] [--ice on|off] IN OUT\n=2\n";
    // The first five calls have a value that cannot be parsed or is out of range. The last three
    // have good values that do not suit the files or the other options, so they get one line and
    // status 1, without the usage.
    const std::pair<const char *, std::string> cases[] = {
        {"--ice yes a.ans a.png", "vconv: --ice takes on or off, not \"yes\"\n" + usage},
        {"--cell=10 a.ans a.png", "vconv: --cell takes 8 or 9, not \"10\"\n" + usage},
        {"--width 0 a.bin a.png", "vconv: --width takes a number of columns from 1 to 65535, not \"0\"\n" + usage},
        {"--width 65536 a.bin a.png", "vconv: --width takes a number of columns from 1 to 65535, not \"65536\"\n" + usage},
        {"--width 8x a.bin a.png", "vconv: --width takes a number of columns from 1 to 65535, not \"8x\"\n" + usage},
        {"--width 80 a.ans a.png", "vconv: --width is for a .bin input only\n=1\n"},
        {"--cell 9 a.ans a.xb", "vconv: --cell is for a .png or .ans output only\n=1\n"},
        {"--cell 9 --no-sauce a.ans b.ans", "vconv: --no-sauce leaves out the record that --cell is for\n=1\n"},
    };
    for (auto [args, said] : cases) EXPECT_EQ(vconv(args), said) << args;
}

// -------------------------------------------------------------- editor ---

using LoadBinary = FileTest;

TEST_F(LoadBinary, TheFirst80ColumnsAndANote)
{
    // 100 columns, so 20 lie right of what the editor shows.
    Picture p = art(9, 100, 3, false);
    ASSERT_TRUE(write_picture("wide.xb", *format_named("xb"), p).ok());
    edit_frozen("", {"wide.xb"});
    // Just the 73 columns that the note fills.
    EXPECT_EQ(row_bytes(24, 1, 73), "wide.xb: 20 columns right of column 80 left out (the file stays as it is)");
    edit(" ", {"wide.xb"});
    // The picture's first row, all 80 columns of it, is expected on screen row 2.
    std::string first;
    for (Cell c : p.rows[0]) first += static_cast<char>(c.ch);
    EXPECT_EQ(row_bytes(2), first);
    put_file("big.xb", xbin_header(65535, 500, 16, 0));
    edit_frozen("", {"big.xb"});
    // The reason is longer than the row: it is cut short with dots so that the whole still fits in
    // 80 columns.
    EXPECT_EQ(row_bytes(24), "big.xb: an XBin of 65535 x 500 Cells is more than the 12 million Cells that...  ");
}

}  // namespace
