// Exported ANSI files against the reference renderer: ansilove draws each
// export to exactly the pixels of a file that places every Cell of the same
// picture by an explicit cursor position, so the export's line ends, wraps,
// trimmed blanks and colour codes lay the picture out as it is.
#include <gtest/gtest.h>

#include <random>

#include "formats/ansi.h"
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

}  // namespace
