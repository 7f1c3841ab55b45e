// Exported ANSI files against the reference renderer: ansilove draws each
// export to exactly the pixels of a file that places every Cell of the same
// picture by an explicit cursor position, so the export's line ends, wraps,
// trimmed blanks and colour codes lay the picture out as it is.
#include <gtest/gtest.h>

#include <random>

#include "formats/ansi.h"
#include "formats/formats.h"
#include "filetest.h"
#include "screen/palette.h"

namespace {

// Every Cell of the rows that the export writes, each behind its own cursor
// position and its colours from scratch.
std::string positioned(const Picture &p)
{
    int rows = p.height();
    while (rows > 0 && used_width(p.rows[rows - 1]) == 0) rows--;
    std::string out = "\x1b[0m";
    for (int y = 1; y <= rows; y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            Cell c = p.rows[y - 1][x - 1];
            out += "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H\x1b[0;";
            if (c.attr & 0x08) out += "1;";
            if (c.attr & 0x80) out += "5;";
            out += std::to_string(30 + ansi_of_pc[c.attr & 7]) + ";" + std::to_string(40 + ansi_of_pc[(c.attr >> 4) & 7]) + "m";
            out += static_cast<char>(ansi_glyph(c.ch));
        }
    return out + "\x1b[0m";
}

std::string with_sauce(const std::string &data, const Sauce &s, const Picture &p)
{
    std::string rec = ansitext(p, &s).bytes;
    rec = rec.substr(rec.size() - SAUCE_BYTES);
    uint32_t size = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; i++) rec[90 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return data + "\x1a" + rec;
}

// The PNG that ansilove makes of the bytes; bright backgrounds when ice.
std::string render(const std::string &bytes, bool ice, const std::string &name)
{
    put_file(name + ".ans", bytes);
    std::string cmd = "ansilove -q " + std::string(ice ? "-i " : "") + "-o " + name + ".png " + name + ".ans";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return get_file(name + ".png");
}

void expect_same_pixels(const Picture &p, const char *what)
{
    SCOPED_TRACE(what);
    Sauce s;
    s.title = "Test";
    s.date = "20261216";
    for (bool sauce : {false, true}) {
        SCOPED_TRACE(sauce ? "with SAUCE" : "without SAUCE");
        std::string exported = ansitext(p, sauce ? &s : nullptr).bytes;
        std::string reference = positioned(p);
        if (sauce) reference = with_sauce(reference, s, p);
        for (bool ice : {false, true}) {
            std::string a = render(exported, ice, "export"), b = render(reference, ice, "reference");
            ASSERT_GT(a.size(), 8u);
            EXPECT_TRUE(a == b) << "the export renders otherwise (iCE " << ice << ")";
        }
    }
}

uint8_t any(std::mt19937 &rng, int n) { return static_cast<uint8_t>(rng() % n); }

Picture picture(std::mt19937 &rng, int rows, int (*width)(std::mt19937 &, int y), uint8_t (*attr)(std::mt19937 &),
                uint8_t (*ch)(std::mt19937 &))
{
    Picture p;
    for (int y = 1; y <= rows; y++) {
        p.rows.push_back(Picture::blankrow());
        for (int x = 1; x <= width(rng, y); x++) p.at(x, y) = Cell{ch(rng), attr(rng)};
    }
    return p;
}

using Ansilove = AnsiloveTest;

TEST_F(Ansilove, ExportsRenderAsEveryCellPlaced)
{
    std::mt19937 rng(4);
    auto full = [](std::mt19937 &, int) { return SCREEN_W; };
    auto some = [](std::mt19937 &r, int) { return static_cast<int>(r() % 81); };
    auto steady = [](std::mt19937 &r) { return any(r, 128); };
    auto blinking = [](std::mt19937 &r) { return any(r, 256); };
    auto text = [](std::mt19937 &r) { return static_cast<uint8_t>(32 + r() % 224); };
    auto controls = [](std::mt19937 &r) {
        constexpr uint8_t c[] = {0, 7, 8, 9, 10, 13, 26, 27, 'x', 255};
        return c[r() % 10];
    };

    expect_same_pixels(picture(rng, 24, full, steady, text), "full 80-column rows");
    Picture tails = picture(rng, 24, some, steady, text);
    for (int y = 1; y <= 24; y += 2)  // blanks in colour behind the text, in every background
        for (int x = used_width(tails.rows[y - 1]) + 1; x <= SCREEN_W; x++) tails.at(x, y) = Cell{' ', static_cast<uint8_t>(y % 8 << 4 | 3)};
    expect_same_pixels(tails, "rows ending in coloured blanks, and blank rows");
    Picture bright = picture(rng, 12, some, blinking, text);
    bright.ice = true;
    expect_same_pixels(bright, "blink and bright backgrounds");
    expect_same_pixels(picture(rng, 24, some, blinking, controls), "control glyphs replaced");
    Picture mixed = picture(rng, 20, [](std::mt19937 &r, int y) { return y % 3 ? SCREEN_W : static_cast<int>(r() % 81); },
                            blinking, [](std::mt19937 &r) { return any(r, 256); });
    expect_same_pixels(mixed, "anything, full rows and short ones mixed");
}

// The comparison has teeth: one Cell changed renders otherwise.
TEST_F(Ansilove, OneCellChangedRendersOtherwise)
{
    Picture p;
    p.at(5, 2) = Cell{'A', 0x1E};
    std::string before = render(ansitext(p, nullptr).bytes, false, "a");
    p.at(5, 2).attr = 0x1F;
    EXPECT_NE(render(ansitext(p, nullptr).bytes, false, "b"), before);
}

// The PNG that ansilove makes of the bytes, honouring their SAUCE record.
std::string render_sauce(const std::string &bytes, const std::string &name)
{
    put_file(name + ".ans", bytes);
    std::string cmd = "ansilove -q -S -o " + name + ".png " + name + ".ans";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return get_file(name + ".png");
}

// The bytes with the record that a new picture gets, iCE or not.
std::string with_new_record(const std::string &data, bool ice)
{
    Sauce s;
    s.ice = ice;
    return data + "\x1a" + saucerecord(s, data.size());
}

// Art in today's codes, read and exported as vconv does (a record where
// the picture needs one), renders as the same art in DOS's codes: each
// modern sequence and each layout of the wrap guess.
TEST_F(Ansilove, TodaysArtExportsAsItsDosEquivalent)
{
    const std::string a80(80, '\xdb'), b80(80, '\xb1');
    struct Case {
        const char *what;
        std::string modern, classic;
        bool ice;  // the classic one needs a record that says iCE
    };
    const Case cases[] = {
        {"22 ends bold", "\x1b[1;31mA\x1b[22mB", "\x1b[1;31mA\x1b[0;31mB", false},
        {"39 and 49", "\x1b[33;44mA\x1b[39mB\x1b[49mC", "\x1b[33;44mA\x1b[37mB\x1b[40mC", false},
        {"90-97", "\x1b[91mA\x1b[96mB\x1b[30mC", "\x1b[1;31mA\x1b[36mB\x1b[0;30mC", false},
        {"100-107: bright backgrounds", "\x1b[101mA\x1b[106;30mB\x1b[49mC", "\x1b[5;41mA\x1b[46;30mB\x1b[0;30mC", true},
        {"38;5 and 48;5", "\x1b[38;5;9;48;5;4mA\x1b[38;5;46mB\x1b[38;5;240mC", "\x1b[1;31;44mA\x1b[32mB\x1b[30mC", false},
        {"38;2 and 48;2", "\x1b[38;2;255;255;85;48;2;170;0;0mA\x1b[48;2;0;0;0mB", "\x1b[1;33;41mA\x1b[40mB", false},
        {"colon forms", "\x1b[38:5:11mA\x1b[48:2::0:170:170mB\x1b[38:2:170:0:170mC",
         "\x1b[1;33mA\x1b[46mB\x1b[0;35;46mC", false},
        {"a bright background by RGB", "\x1b[48;2;255;255;255;30mA", "\x1b[5;47;30mA", true},
        {"late wrap: no empty row after a full one", a80 + "\r\n" + b80 + "\x1b[0m\r\nx\r\n", a80 + b80 + "x", false},
        {"DOS wrap where a full row goes on", a80 + "\r\n" + b80 + "x\r\ny", a80 + "\r\n" + b80 + "x\r\ny", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = readansi(c.modern);
        std::optional<Sauce> s = sauce_for_write(*format_named("ans"), p, {}, true);
        EXPECT_EQ(s.has_value(), c.ice);
        std::string ours = render_sauce(ansitext(p, s ? &*s : nullptr).bytes, "ours");
        std::string classic = c.classic + "\x1b[0m";
        std::string want = render_sauce(c.ice ? with_new_record(classic, true) : classic, "classic");
        ASSERT_GT(ours.size(), 8u);
        EXPECT_TRUE(ours == want) << "renders otherwise than its DOS equivalent";
        // Bright backgrounds would blink without the record's iCE flag.
        if (c.ice) {
            EXPECT_FALSE(ours == render_sauce(with_new_record(classic, false), "blink"));
        }
    }
}

// The pixel height of a PNG file, from its header.
int png_height(const std::string &bytes)
{
    if (bytes.size() < 24) return -1;
    return static_cast<uint8_t>(bytes[20]) << 24 | static_cast<uint8_t>(bytes[21]) << 16 |
           static_cast<uint8_t>(bytes[22]) << 8 | static_cast<uint8_t>(bytes[23]);
}

// Every piece exported in a format the reference renderer draws is drawn
// as tall by it as by our own image of the same file (read back, as vconv
// does): blank rows at the bottom that a record keeps included.
TEST_F(Ansilove, ExportsAreDrawnAsTallAsTheirImages)
{
    Picture kept;  // two rows of art and four blank ones, which its record keeps
    kept.rows.assign(6, Picture::blankrow());
    kept.at(1, 1) = Cell{'H', 0x1E};
    kept.at(3, 2) = Cell{0xDB, 0x04};
    Sauce s;
    s.title = "Blank rows";
    s.rows = 6;
    s.flags = 0;  // 8-pixel letters, square pixels: nothing but the height to tell
    kept.sauce = s;
    Picture loose = kept;  // the same rows without a record
    loose.sauce.reset();
    Picture full = kept;  // the last row drawn to column 80
    for (int x = 1; x <= SCREEN_W; x++) full.at(x, 6) = Cell{0xB1, 0x13};
    const std::pair<const char *, const Picture &> pictures[] = {
        {"blank rows kept by a record", kept}, {"blank rows without one", loose}, {"a full last row", full}};
    for (const char *name : {"ans", "pcb", "xb", "bin"}) {
        const Format &f = *format_named(name);
        for (const auto &[what, pic] : pictures) {
            SCOPED_TRACE(std::string(name) + ": " + what);
            std::optional<Sauce> record = sauce_for_write(f, pic, {}, true);
            const std::string file = "piece." + std::string(name);
            ASSERT_TRUE(write_picture(file.c_str(), f, pic, record ? &*record : nullptr).ok());
            Picture back;
            ASSERT_TRUE(read_picture(file.c_str(), back).ok());
            ASSERT_TRUE(write_picture("ours.png", *format_named("png"), back).ok());
            std::string cmd = "ansilove -q -S -o ref.png " + file + " >/dev/null";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
            EXPECT_EQ(png_height(get_file("ours.png")), png_height(get_file("ref.png")));
            if (record) {
                EXPECT_EQ(back.height(), pic.height()) << "the record keeps every row";
            }
        }
    }
}

}  // namespace
