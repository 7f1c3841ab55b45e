// PCBoard, pipe and Ctrl-A codes: what each code does on reading, pictures
// out and back in Cell for Cell, and PCBoard files drawn by the reference
// renderer as their ANSI source.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <random>

#include "filetest.h"
#include "pieces.h"
#include "formats/ansi.h"
#include "formats/bbstext.h"
#include "formats/formats.h"

namespace {

using namespace std::string_literals;

struct ReadCase {
    BbsCodes kind;
    std::string bytes;
    std::string glyphs;   // the first row's glyphs, up to its last non-blank
    std::vector<int> attrs;  // their attributes
    bool ice = false;
};

std::string first_row(const Picture &p, std::vector<int> &attrs)
{
    std::string s;
    if (p.height() == 0) return s;
    int n = used_width(p.rows[0]);
    for (int x = 0; x < n; x++) s += static_cast<char>(p.rows[0][x].ch), attrs.push_back(p.rows[0][x].attr);
    return s;
}

TEST(BbsCodes, Reading)
{
    using enum BbsCodes;
    const ReadCase cases[] = {
        {PCBoard, "@X1Fa@x1Fb@X4ec", "a@x1Fbc", {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x4E}},
        {PCBoard, "ab@CLS@c", "c", {0x07}},
        {PCBoard, "a@POS:4@b@POS:x@", "a  b@POS:x@", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {PCBoard, "me@host @X", "me@host @X", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {Pipe, "|04a|17b|28c|32|7", "abc|32|7", {0x04, 0x14, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4}, true},
        {Pipe, "||15a", "|a", {0x07, 0x0F}},
        {CtrlA, "\x01Rr\x01H\x01Gg\x01" "4b\x01Nn\x01" "Aa\x01Zz\x01", "rgbn\x01" "az",
         {0x04, 0x0A, 0x1A, 0x07, 0x07, 0x07, 0x07}},
        {CtrlA, "\x01y\x01" "1\x01" "iI\x01" "eE", "IE", {0xC6, 0xC6}, true},
    };
    for (const ReadCase &k : cases) {
        SCOPED_TRACE(k.bytes);
        BbsRead r = read_bbs(k.kind, k.bytes);
        std::vector<int> attrs;
        EXPECT_EQ(first_row(r.pic, attrs), k.glyphs);
        EXPECT_EQ(attrs, k.attrs);
        EXPECT_EQ(r.pic.ice, k.ice);
    }
}

TEST(BbsCodes, LineEndsAndWraps)
{
    // A full row wraps by itself; CR LF, LF and CR as a PC's teletype.
    BbsRead r = read_bbs(BbsCodes::Pipe, std::string(80, 'x') + "y\r\nz\n\nw\rv\x1a" "after");
    ASSERT_EQ(r.pic.height(), 5);
    EXPECT_EQ(r.pic.rows[1][0].ch, 'y');
    EXPECT_EQ(r.pic.rows[2][0].ch, 'z');
    EXPECT_EQ(r.pic.rows[3][0], BLANK_CELL);
    EXPECT_EQ(r.pic.rows[4][0].ch, 'v');
}

TEST(BbsCodes, RowLimit)
{
    std::string many;
    for (int i = 0; i < MAX_PICTURE_ROWS + 5; i++) many += "x\r\n";
    BbsRead r = read_bbs(BbsCodes::CtrlA, many);
    EXPECT_EQ(r.pic.height(), MAX_PICTURE_ROWS);
    EXPECT_EQ(r.end, ReadEnd::Cut);
}

// Pictures full of what could be mistaken for codes: bars, at signs,
// digits, X, C, P, Ctrl-A and control glyphs, in every attribute.
Picture tricky(unsigned seed, bool ice)
{
    std::mt19937 rng(seed);
    const std::string glyphs = "|@0123456789XCPxA\x01\x00\x07\x0A\x0D\x1A\x1B \xDB\xB0"s;
    Picture p;
    p.ice = ice;
    int rows = 1 + rng() % 30;
    uint8_t attr = 0x07;
    for (int y = 1; y <= rows; y++) {
        p.rows.push_back(Picture::blankrow());
        int width = rng() % 3 ? SCREEN_W : rng() % SCREEN_W;
        for (int x = 1; x <= width; x++) {
            if (rng() % 3 == 0) attr = static_cast<uint8_t>(rng());
            p.at(x, y) = Cell{static_cast<uint8_t>(glyphs[rng() % glyphs.size()]), attr};
        }
    }
    return p;
}

// The picture as it comes back: look-alikes for the controls, blanks on
// black at the ends of rows and below the last row as the reader fills
// them; the look-alikes are counted (a NUL is the blank it shows).
Picture as_shown(Picture p, int &replaced)
{
    replaced = 0;
    p.rows.resize(used_height(p));
    for (PictureRow &row : p.rows) {
        int width = used_width(row);
        for (int x = 0; x < SCREEN_W; x++) {
            Cell &c = row[x];
            if (x >= width) c = BLANK_CELL;
            replaced += x < width && ansi_glyph(c.ch) != c.ch && c.ch != 0;
            c.ch = ansi_glyph(c.ch);
        }
    }
    return p;
}

TEST(BbsCodes, OutAndBackCellForCell)
{
    for (BbsCodes kind : {BbsCodes::PCBoard, BbsCodes::Pipe, BbsCodes::CtrlA})
        for (unsigned seed = 1; seed <= 200; seed++) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " seed " + std::to_string(seed));
            Picture p = tricky(seed, seed % 2);
            BbsText t = write_bbs(kind, p);
            int replaced = 0;
            p = as_shown(p, replaced);
            EXPECT_EQ(t.replaced, replaced);
            BbsRead r = read_bbs(kind, t.bytes);
            ASSERT_EQ(r.pic.height(), p.height());
            for (int y = 0; y < p.height(); y++) ASSERT_TRUE(r.pic.rows[y] == p.rows[y]) << "row " << y + 1;
            EXPECT_TRUE(has_bbs_codes(kind, t.bytes) || t.bytes.size() < 8);
        }
}

// A file read a piece at a time, its pieces cutting codes anywhere, gives
// what it gives whole; the bytes before a record are all that is read.
TEST(BbsCodes, PiecesCutCodesAnywhere)
{
    for (BbsCodes kind : {BbsCodes::PCBoard, BbsCodes::Pipe, BbsCodes::CtrlA}) {
        std::string bytes = write_bbs(kind, tricky(7, true)).bytes + "@POS:12@|3\x01";
        BbsRead whole = read_bbs(kind, bytes);
        for (size_t size : {1, 2, 3, 5, 8, 9, 10}) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " pieces of " + std::to_string(size));
            Pieces p{bytes, size};
            BbsRead r = read_bbs(kind, piece_source(p));
            EXPECT_TRUE(r.pic.rows == whole.pic.rows);
            EXPECT_EQ(r.pic.ice, whole.pic.ice);
        }
        const std::string with_record = bytes + "\r\nrecord";
        Pieces p{with_record, 4};
        EXPECT_TRUE(read_bbs(kind, piece_source(p), bytes.size()).pic.rows == whole.pic.rows);
    }
}

TEST(BbsCodes, CodesOnlyOnChange)
{
    Picture p;
    for (int x = 1; x <= 10; x++) p.at(x, 1) = Cell{'a', 0x1E};
    EXPECT_EQ(write_bbs(BbsCodes::PCBoard, p).bytes, "@X1Eaaaaaaaaaa@X07\r\n");
    EXPECT_EQ(write_bbs(BbsCodes::Pipe, p).bytes, "|14|17aaaaaaaaaa|07|16\r\n");
    EXPECT_EQ(write_bbs(BbsCodes::CtrlA, p).bytes, "\x01N\x01Y\x01" "4\x01Haaaaaaaaaa\x01N\r\n");
    // Blanks on black at the ends are not written, whatever their foreground.
    p.at(11, 1) = Cell{' ', 0x0F};
    p.at(1, 3) = Cell{0, 0x0C};
    EXPECT_EQ(write_bbs(BbsCodes::PCBoard, p).bytes, "@X1Eaaaaaaaaaa@X07\r\n");
}

TEST(BbsCodes, Sniffing)
{
    EXPECT_TRUE(has_bbs_codes(BbsCodes::PCBoard, "@X1Fhello@X07"));
    EXPECT_FALSE(has_bbs_codes(BbsCodes::PCBoard, "mail me@xample.org or @Xmas"));
    EXPECT_TRUE(has_bbs_codes(BbsCodes::Pipe, "|15Menu |07"));
    EXPECT_FALSE(has_bbs_codes(BbsCodes::Pipe, "a | b | 42"));
    EXPECT_TRUE(has_bbs_codes(BbsCodes::CtrlA, "\x01" "cMenu\x01n"));
    EXPECT_FALSE(has_bbs_codes(BbsCodes::CtrlA, "\x01\x01"));
}

// ----------------------------------------------------------- the reference ---

std::string render(const std::string &name, const std::string &bytes)
{
    filetest::put_file(name, bytes);
    std::string cmd = "ansilove -q -o " + name + ".png " + name;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return filetest::get_file(name + ".png");
}

std::vector<uint8_t> pixels(const std::string &png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> px;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return px;
    image.format = PNG_FORMAT_RGB;
    px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) px.clear();
    return px;
}

using BbsReference = filetest::AnsiloveTest;

TEST_F(BbsReference, PCBoardDrawsAsItsAnsiSource)
{
    std::mt19937 rng(3);
    Picture p;
    uint8_t attr = 0x07;
    for (int y = 1; y <= 25; y++)
        for (int x = 1; x <= (y % 5 ? SCREEN_W : 40); x++) {
            if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng() & 0x7F);
            p.at(x, y) = Cell{static_cast<uint8_t>(0xB0 + rng() % 48), attr};
        }
    std::vector<uint8_t> ours = pixels(render("art.pcb", write_bbs(BbsCodes::PCBoard, p).bytes));
    ASSERT_FALSE(ours.empty());
    EXPECT_TRUE(ours == pixels(render("art.ans", ansitext(p, nullptr).bytes)));
}

// Hand-written files, read through the table of formats as .pcb and written
// as ANSI art, as vconv converts them, draw as the reference draws the
// files themselves. Only what the reference knows: it has no @POS, drops
// other "@", takes no lowercase hex digits, keeps no tab stops, and draws a
// background of 8-F bright without a record that says iCE.
TEST_F(BbsReference, HandWrittenPCBoardReadsAsTheReferenceDrawsIt)
{
    std::string colours;
    for (int a = 0; a < 0x80; a += 0x0B) colours += "@X" + std::string(1, "0123456789ABCDEF"[a >> 4]) + "0123456789ABCDEF"[a & 15] + "#";
    const std::pair<const char *, std::string> files[] = {
        {"menu", "@X1F Menu @X07\r\n@X0E[@X0FF@X0E] Files@X07\r\n\r\n@X4C red @X1A\xDB\xB1\r\n"},
        {"cleared", "@X4C gone \r\n@CLS@@X2E new\r\nline\r\n"},
        {"colours", colours + "\r\n"},
        {"wraps", "@X1E" + std::string(50, 'A') + "@X4F" + std::string(50, 'B') + "@X07" + std::string(20, 'C') + "\r\nnext\r\n"},
        {"line feeds", "@X2Aone\ntwo\n\nthree\r\n"},
        {"ctrl-z", "@X1Fa\r\n\x1a@X2Fb\r\n"},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> ref = pixels(render("hand.pcb", bytes));
        Picture pic;
        ASSERT_TRUE(read_picture("hand.pcb", pic).ok());
        ASSERT_TRUE(write_picture("hand.ans", *format_named("ans"), pic).ok());
        std::string cmd = "ansilove -q -o hand.ans.png hand.ans";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        ASSERT_FALSE(ref.empty());
        EXPECT_TRUE(pixels(filetest::get_file("hand.ans.png")) == ref);
    }
}

}  // namespace
