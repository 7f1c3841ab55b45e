// ANSI art files: the writer's bytes, the reader's picture for each kind of
// sequence, SAUCE records, and pictures that survive a write and a read.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <unistd.h>

#include "formats/ansi.h"
#include "formats/formats.h"
#include "formats/vorel.h"
#include "filetest.h"
#include "pieces.h"

namespace {

// A picture from rows of text in one attribute each.
Picture text_picture(const std::vector<std::pair<std::string, uint8_t>> &rows)
{
    // The rows are indexed from 0 here. Columns behind the text keep what blankrow() put there, so
    // a short string gives a row with a blank tail. Nothing checks x against the row's width, so a
    // string may hold at most 80 characters.
    Picture p;
    for (size_t y = 0; y < rows.size(); y++) {
        p.rows.push_back(Picture::blankrow());
        for (size_t x = 0; x < rows[y].first.size(); x++)
            p.rows[y][x] = Cell{static_cast<uint8_t>(rows[y].first[x]), rows[y].second};
    }
    return p;
}

// Every expected output is framed by this code at both ends. Its length also serves to find the
// spot just before the closing one.
const std::string RESET = "\x1b[0m";

// ------------------------------------------------------------- writing ---

struct WriteCase {
    const char *what;
    Picture pic;
    std::string bytes;  // between the opening and the closing ESC[0m
    // How many glyphs ansitext() reports as written in another shape. Cases that leave it out
    // expect 0.
    int replaced = 0;
};

TEST(AnsiWriter, WritesOnlyWhatShowsWithDosCodes)
{
    // The second row holds three spaces in bright red on black. A space shows no foreground, so
    // this row counts as blank, and as nothing follows it the expected bytes are empty.
    Picture blanks = text_picture({{"", 7}, {"   ", 0x0C}});
    // The 80 characters fill the row, which moves the cursor on by itself. A CR LF between them
    // and the "y" would leave an empty row in the middle.
    Picture full = text_picture({{std::string(80, 'x'), 7}, {"y", 7}});
    Picture tail = text_picture({{"A", 7}});
    // Columns 2 to 4 become spaces on blue (0x17: background 1, foreground 7). They show, so they
    // count as used width and have to be written.
    for (int x = 1; x <= 3; x++) tail.rows[0][x] = Cell{' ', 0x17};
    // Attributes number the colours in VGA order and the codes in ANSI order, so red is 4 in 0x04
    // but 31 in the file. The five cells give 31, then 1, then 0;31, then 5;41, then 32: each time
    // only what differs from the cell before.
    Picture changes = text_picture({{"ABCDE", 0x04}});
    changes.rows[0][1].attr = 0x0C;  // bright: 1 is added
    changes.rows[0][2].attr = 0x04;  // no longer bright: only 0 undoes it
    changes.rows[0][3].attr = 0xC4;  // blink on a red background
    changes.rows[0][4].attr = 0xC2;  // only the foreground changes
    // The length 9 is given because the string starts with a NUL, which would otherwise end it at
    // once. Eight of the nine bytes are controls, but the NUL becomes a plain space and is not
    // counted, which leaves 7 replaced.
    Picture controls = text_picture({{std::string("\x00\x07\x08\x09\x0a\x0d\x1a\x1b|", 9), 7}});
    // The middle row has no characters, so its 0x0F reaches no cell. It is written as a bare line
    // end, because "b" must still come out in row 3.
    Picture gap = text_picture({{"a", 7}, {"", 0x0F}, {"b", 0x1F}});
    const WriteCase cases[] = {
        {"nothing but blanks on black", blanks, ""},
        {"a full row wraps by itself", full, std::string(80, 'x') + "y\r\n"},
        {"blanks in colour are written, the colours reset before the line end", tail,
         "A\x1b[44m   \x1b[0m\r\n"},
        {"codes only on change", changes, "\x1b[31mA\x1b[1mB\x1b[0;31mC\x1b[5;41mD\x1b[32mE\x1b[0m\r\n"},
        {"control glyphs as look-alikes; a NUL is the blank it shows", controls, "\x20\xf9\xdb\x6f\xdb\x0e\x10\x11|\r\n", 7},
        {"a blank row on black is an empty line", gap, "a\r\n\r\n\x1b[1;44mb\x1b[0m\r\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        AnsiText t = ansitext(c.pic, nullptr);
        // The whole output is compared, so a superfluous colour code fails the test just as a
        // missing one does.
        EXPECT_EQ(t.bytes, RESET + c.bytes + RESET);
        EXPECT_EQ(t.replaced, c.replaced);
    }
}

TEST(AnsiWriter, SauceOnlyWhenAsked)
{
    // Of the two blank rows, the one between "Hi" and "there" is written in any case. The last one
    // is left out without a record and written with one, since the record counts 4 rows.
    Picture p = text_picture({{"Hi", 0x1E}, {"", 7}, {"there", 7}, {"", 7}});
    p.ice = true;
    // The blank last row is drawn where the record keeps it.
    std::string data = ansitext(p, nullptr).bytes;
    // The output without a record is turned into the one expected with it: the last row appears as
    // a space and a line end, in front of the closing reset.
    data.insert(data.size() - RESET.size(), " \r\n");
    Sauce s;
    s.title = "Menu";
    s.author = "Sysop \x8e";  // CP437 as it stands
    s.group = "";
    s.date = "20261216";
    std::string file = ansitext(p, &s).bytes;
    // The 1 is the Ctrl-Z that ends the art; the record follows it directly. The size is asserted
    // first because the lines below cut the file at these offsets.
    ASSERT_EQ(file.size(), data.size() + 1 + SAUCE_BYTES);
    EXPECT_EQ(file.substr(0, data.size()), data);
    EXPECT_EQ(file[data.size()], '\x1a');
    std::string rec = file.substr(data.size() + 1);
    // Text fields have fixed widths and are filled up with spaces: title 4 + 31 = 35, author 7 +
    // 13 = 20, group 20. With the 7 bytes of "SAUCE00" and the 8 of the date this makes 90 bytes.
    std::string expected = "SAUCE00" + std::string("Menu") + std::string(31, ' ') + "Sysop \x8e" + std::string(13, ' ') +
                           std::string(20, ' ') + "20261216";
    uint32_t size = static_cast<uint32_t>(data.size());
    // The size of the art alone, without the Ctrl-Z, in four bytes with the lowest first. Only two
    // of them are worked out here, which is enough while the data stays below 65536 bytes.
    expected += std::string{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8), 0, 0};
    // 80 columns, 4 rows (the blank last one too), iCE and nothing else:
    // a new record leaves the drawing as it is, 8-pixel cells and square
    expected += std::string("\x01\x01\x50\x00\x04\x00\x00\x00\x00\x00\x00\x01", 12);
    // Unlike the text fields before it, the font name is filled up with NULs: 7 + 15 = 22 bytes,
    // which brings the record to 128.
    expected += std::string("IBM VGA") + std::string(15, '\0');
    EXPECT_EQ(rec, expected);

    Sauce back;
    // Reading the record back has to strip the padding again: the group, 20 spaces in the file,
    // must come back as an empty string.
    ASSERT_TRUE(findsauce(file, back));
    EXPECT_EQ(back.title, "Menu");
    EXPECT_EQ(back.author, "Sysop \x8e");
    EXPECT_EQ(back.group, "");
    EXPECT_EQ(back.date, "20261216");
    EXPECT_EQ(back.width, 80);
    EXPECT_EQ(back.rows, 4);
    EXPECT_TRUE(back.ice);
    p.ice = false;
    // Skipping the art and the Ctrl-Z leads to the record, where byte 105 holds the flags: 90
    // bytes of text, 4 of size, then the last of the next 12. Without iCE the byte is 0.
    EXPECT_EQ(static_cast<uint8_t>(ansitext(p, &s).bytes[data.size() + 1 + 105]), 0x00);  // blink
}

TEST(AnsiWriter, TodayIsADate)
{
    // The date itself changes from day to day, so only its form is tested: eight digits that start
    // with 20.
    std::string d = sauce_today();
    ASSERT_EQ(d.size(), 8u);
    EXPECT_TRUE(d.starts_with("20")) << d;
    EXPECT_EQ(d.find_first_not_of("0123456789"), std::string::npos) << d;
}

// ------------------------------------------------------------- reading ---

struct Expect {
    // Column and row count from 1, as in the cursor sequences; the loop that checks them subtracts
    // 1 to index the picture.
    int x, y;
    uint8_t ch;
    // An int and not a byte, so that -1 can stand beside all 256 attributes.
    int attr;  // -1: any
};

struct ReadCase {
    const char *what;
    std::string bytes;
    int height;
    // Only the cells worth checking are listed. Cells that must have stayed blank are named as a
    // space with attribute 7.
    std::vector<Expect> cells;
};

std::string sauce_with_comments(const std::string &data, int comments, uint8_t flags)
{
    // Writing an empty picture is a cheap way to a valid record. Its last SAUCE_BYTES bytes are
    // kept and two of them patched: 104, the number of comments, and 105, the flags. The other
    // fields still describe the empty picture, so the record says 0 rows whatever the data draws.
    Sauce s;
    s.title = "T";
    std::string file = ansitext(Picture{}, &s).bytes;
    std::string rec = file.substr(file.size() - SAUCE_BYTES);
    rec[104] = static_cast<char>(comments);
    rec[105] = static_cast<char>(flags);
    // The comment block stands between the Ctrl-Z and the record: the mark "COMNT" and then 64
    // bytes for each comment. With a count of 0 the mark is left out too.
    std::string block = comments ? "COMNT" + std::string(64 * comments, 'c') : "";
    return data + "\x1a" + block + rec;
}

TEST(AnsiReader, EachSequence)
{
    // Exactly one full row. After it the cursor may already stand in row 2 (DOS), so that a CR LF
    // leads on to row 3, or it may wait in column 80 (late wrap), so that the CR LF leads to row
    // 2. That is why two similar cases below expect 5 rows and 4.
    const std::string a80(80, 'a');
    // Some cases in steps. "A\tB\t\tC": B lands in column 9, the next tabs go to 17 and 25, and C
    // is drawn there. Up and down: from row 5, column 10, U goes to row 3, D to column 11 of row
    // 6, F to 12 + 4 = 16, and B to 17 - 9 = 8. Reverse swaps blue on red, 0x41, into 0x14;
    // concealed draws the foreground in the background's colour, 0x44.
    const ReadCase cases[] = {
        {"plain bytes", "AB", 1, {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, ' ', 7}}},
        {"CR LF", "AB\r\nC", 2, {{1, 2, 'C', 7}}},
        {"a lone LF starts a line too", "AB\nC", 2, {{1, 2, 'C', 7}}},
        {"a lone CR goes back", "AB\rC", 1, {{1, 1, 'C', 7}, {2, 1, 'B', 7}}},
        {"BS goes back, not past column 1", "AB\bC\r\b\bD", 1, {{1, 1, 'D', 7}, {2, 1, 'C', 7}}},
        {"TAB to the next multiple of 8", "A\tB\t\tC", 1, {{9, 1, 'B', 7}, {25, 1, 'C', 7}}},
        {"TAB stops at column 80", "\x1b[1;79H\tB", 1, {{80, 1, 'B', 7}}},
        {"wrap right after column 80", a80 + "b", 2, {{80, 1, 'a', 7}, {1, 2, 'b', 7}}},
        {"CR LF after 80 leaves an empty row where another full row wraps", a80 + "\r\nb\r\n" + a80 + "c", 5,
         {{1, 2, ' ', 7}, {1, 3, 'b', 7}, {1, 5, 'c', 7}}},
        {"none where every full row ends in a line end (late wrap)", a80 + "\r\nb\r\n" + a80 + "\x1b[0m\nc", 4,
         {{1, 2, 'b', 7}, {80, 3, 'a', 7}, {1, 4, 'c', 7}}},
        {"other controls are glyphs", std::string("\x00\x07\x0c\xff", 4), 1,
         {{1, 1, 0, 7}, {2, 1, 7, 7}, {3, 1, 12, 7}, {4, 1, 255, 7}}},
        {"Ctrl-Z ends the data", "AB\x1a" "CD", 1, {{3, 1, ' ', 7}}},
        {"a lone ESC is dropped", "A\x1b" "BC", 1, {{2, 1, 'B', 7}, {3, 1, 'C', 7}}},
        // colours
        {"bright yellow on blue", "\x1b[1;33;44mX", 1, {{1, 1, 'X', 0x1E}}},
        {"blink", "\x1b[5;31mX\x1b[6;32mY", 1, {{1, 1, 'X', 0x84}, {2, 1, 'Y', 0x82}}},
        {"0 and nothing reset", "\x1b[1;5;33;44m\x1b[0mX\x1b[1;5;33;44m\x1b[mY", 1, {{1, 1, 'X', 7}, {2, 1, 'Y', 7}}},
        {"reverse", "\x1b[7;34;41mX\x1b[27mY", 1, {{1, 1, 'X', 0x14}, {2, 1, 'Y', 0x41}}},
        {"concealed", "\x1b[8;34;41mX", 1, {{1, 1, 'X', 0x44}}},
        {"faint, 21 and 22 end bright", "\x1b[1m\x1b[2mA\x1b[1m\x1b[21mB\x1b[1m\x1b[22mC", 1,
         {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}}},
        {"25 ends blink", "\x1b[5m\x1b[25mX", 1, {{1, 1, 'X', 7}}},
        {"39 and 49 are the defaults", "\x1b[1;34;42m\x1b[39;49mX", 1, {{1, 1, 'X', 0x0F}}},
        {"90-97 bright foregrounds", "\x1b[94mX\x1b[0;97mY", 1, {{1, 1, 'X', 0x09}, {2, 1, 'Y', 0x0F}}},
        {"100-107 bright backgrounds", "\x1b[104mX", 1, {{1, 1, 'X', 0x97}}},
        {"22 leaves 90-97 bright", "\x1b[1;92m\x1b[22mX\x1b[32mY", 1, {{1, 1, 'X', 0x0A}, {2, 1, 'Y', 0x02}}},
        // the cursor
        {"position H and f", "\x1b[3;5HX\x1b[2;7fY", 3, {{5, 3, 'X', 7}, {7, 2, 'Y', 7}}},
        {"position defaults", "ab\x1b[HX\x1b[;3HY\x1b[2HZ", 2, {{1, 1, 'X', 7}, {3, 1, 'Y', 7}, {1, 2, 'Z', 7}}},
        {"up, down, forward, back", "\x1b[5;10H\x1b[2AU\x1b[3BD\x1b[4CF\x1b[9DB", 6,
         {{10, 3, 'U', -1}, {11, 6, 'D', -1}, {16, 6, 'F', -1}, {8, 6, 'B', -1}}},
        {"a count of 0 moves one", "\x1b[0CX", 1, {{2, 1, 'X', 7}}},
        {"past the top and the left edge", "\x1b[2;2H\x1b[9AU\x1b[99DL", 1, {{1, 1, 'L', 7}, {2, 1, 'U', 7}}},
        {"past the right edge", "\x1b[200CR\x1b[3;999HS", 3, {{80, 1, 'R', 7}, {80, 3, 'S', 7}}},
        {"down has no bottom", "\x1b[40BX", 41, {{1, 41, 'X', 7}}},
        {"save and restore", "AB\x1b[sCD\x1b[uX\x1b" "7EF\x1b" "8Y", 1, {{3, 1, 'X', 7}, {4, 1, 'Y', 7}, {5, 1, 'F', 7}}},
        // erasing
        {"2J clears and homes", "AB\r\nCD\x1b[2JX", 1, {{1, 1, 'X', 7}, {2, 1, ' ', 7}}},
        {"J from the cursor on", "AB\r\nCD\r\nEF\x1b[2;2H\x1b[J", 3,
         {{2, 1, 'B', 7}, {1, 2, 'C', 7}, {2, 2, ' ', 7}, {1, 3, ' ', 7}}},
        {"1J up to the cursor", "AB\r\nCD\r\nEF\x1b[2;1H\x1b[1J", 3, {{2, 1, ' ', 7}, {1, 2, ' ', 7}, {2, 2, 'D', 7}}},
        {"K from the cursor on", "ABCD\x1b[1;2H\x1b[KX", 1, {{1, 1, 'A', 7}, {2, 1, 'X', 7}, {3, 1, ' ', 7}}},
        {"1K and 2K", "ABCD\x1b[1;2H\x1b[1K\r\nEF\x1b[2K", 2, {{2, 1, ' ', 7}, {3, 1, 'C', 7}, {1, 2, ' ', 7}}},
        {"K in colour makes the row", "\x1b[44m\x1b[K", 1, {{1, 1, ' ', 0x17}, {80, 1, ' ', 0x17}}},
        // what has no effect
        {"private sequences", "\x1b[?7hA\x1b[=5hB\x1b[>1cC", 1, {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}}},
        {"unknown and intermediate", "\x1b[5ZA\x1b[0;255;0;0tB\x1b[2 qC", 1, {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}}},
        {"a sequence cut by a line end", "\x1b[31\r\nX", 2, {{1, 2, 'X', 7}}},
        {"cut off at the end", "AB\x1b[1;3", 1, {{3, 1, ' ', 7}}},
        {"ESC at the end", "AB\x1b", 1, {{3, 1, ' ', 7}}},
        {"ESC [ at the end", "AB\x1b[", 1, {{3, 1, ' ', 7}}},
        {"many parameters", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;44mX", 1, {{1, 1, 'X', 0x0F}}},  // beyond 16 dropped
        {"huge numbers", "\x1b[99999999999999999;99999999999999999HX\x1b[1;1H\x1b[99999999999AY", 9999,
         {{80, 9999, 'X', 7}, {1, 1, 'Y', 7}}},
        // SAUCE
        {"SAUCE hidden", sauce_with_comments("Hi", 0, 0), 1, {{3, 1, ' ', 7}}},
        {"SAUCE with comments hidden", sauce_with_comments("Hi", 2, 0), 1, {{3, 1, ' ', 7}}},
        {"SAUCE without Ctrl-Z hidden", "Hi" + sauce_with_comments("", 0, 0).substr(1), 1, {{3, 1, ' ', 7}}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = readansi(c.bytes);
        EXPECT_EQ(p.height(), c.height);
        for (const Expect &e : c.cells) {
            // A wrong height does not end the test, so a missing row has to be caught here before
            // it is used as an index.
            if (e.y > p.height()) {
                ADD_FAILURE() << "row " << e.y << " missing";
                continue;
            }
            Cell got = p.rows[e.y - 1][e.x - 1];
            EXPECT_EQ(got.ch, e.ch) << "at " << e.x << "," << e.y;
            if (e.attr >= 0) {
                EXPECT_EQ(got.attr, e.attr) << "at " << e.x << "," << e.y;
            }
        }
    }
}

// Colours beyond the 16 become the nearest VGA colour, said by the flag;
// a bright background makes the picture iCE unless something blinks.
TEST(AnsiReader, TodaysColoursAsTheNearestVgaOnes)
{
    struct Case {
        const char *what;
        std::string bytes;
        // Compared in order with the first cells of row 1; cells behind them are not looked at.
        std::vector<int> attrs;  // of the Cells from column 1 on
        // One top bit of the attribute stands for both blink and bright background, and ice says
        // which of them it means for the whole picture. A picture that uses both cannot be shown
        // exactly, so approximated is set for that as well as for a colour that had to be rounded.
        bool ice, approximated;
    };
    // Colour numbers come in ANSI order and attributes in VGA order: 1 is red, attribute 4, and 12
    // is bright blue, attribute 9. In "\x1b[104mA\x1b[49;5mB" both cells need the top bit, 0x97
    // for the background and 0x87 for the blink, so ice stays false and approximated is set.
    const Case cases[] = {
        {"256: the first 16 are exact", "\x1b[38;5;1mA\x1b[38;5;12mB\x1b[48;5;4mC", {0x04, 0x09, 0x19}, false, false},
        {"256: the cube and the greys", "\x1b[38;5;196mA\x1b[38;5;46mB\x1b[38;5;232mC\x1b[38;5;255mD\x1b[38;5;244mE",
         {0x04, 0x0A, 0x00, 0x0F, 0x07}, false, true},
        {"24-bit: a VGA colour is exact", "\x1b[38;2;170;85;0mA\x1b[48;2;0;0;170mB", {0x06, 0x16}, false, false},
        {"24-bit: others the nearest", "\x1b[38;2;250;240;90mA\x1b[38;2;20;20;20mB", {0x0E, 0x00}, false, true},
        {"colon forms", "\x1b[38:5:9mA\x1b[38:2::85:255:255mB\x1b[38:2:0:170:0mC", {0x0C, 0x0B, 0x02}, false, false},
        {"bold brightens a colour by number", "\x1b[1;38;5;4mA", {0x09}, false, false},
        {"parts after a colon are no codes of their own", "\x1b[4:1;32mA", {0x02}, false, false},
        {"cut short, nothing changes", "\x1b[38;5mA\x1b[48;2;1;2mB", {0x07, 0x07}, false, false},
        {"a colour number past 255 changes nothing", "\x1b[38;5;300mA", {0x07}, false, false},
        {"bright background by 100-107: iCE", "\x1b[104mA\x1b[49mB", {0x97, 0x07}, true, false},
        {"bright background by number: iCE", "\x1b[48;5;11mA", {0xE7}, true, false},
        {"dark background by RGB stays dark", "\x1b[48;2;0;0;160mA", {0x17}, false, true},
        {"bright backgrounds and blink: blink wins, said", "\x1b[104mA\x1b[49;5mB", {0x97, 0x87}, false, true},
        {"reverse of a bright foreground", "\x1b[7;94mA", {0x90}, true, false},
        {"39 and 49 keep bold and blink", "\x1b[1;5;31;42m\x1b[39;49mA", {0x8F}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = readansi(c.bytes);
        // The loop below indexes row 1, so the test must end here if there is none.
        ASSERT_EQ(p.height(), 1);
        for (size_t x = 0; x < c.attrs.size(); x++) EXPECT_EQ(p.rows[0][x].attr, c.attrs[x]) << "column " << x + 1;
        EXPECT_EQ(p.ice, c.ice);
        EXPECT_EQ(p.approximated, c.approximated);
    }
}

// The layout of a file without a record is guessed from its full rows;
// --wrap says it; a record means DOS. Pieces of any size read alike.
TEST(AnsiReader, WrapGuessedOrGiven)
{
    // Read with late wrap this gives 4 rows: full, b, full, c. Read the DOS way, each of the two
    // full rows is followed by an empty one, which makes 6. The colour code before the second line
    // end draws nothing and must not count as wrapping on.
    const std::string a80(80, 'a'), late = a80 + "\r\nb\r\n" + a80 + "\x1b[0m\r\nc";
    Sauce s;
    std::string with_record = late + "\x1a" + saucerecord(s, late.size());
    struct Case {
        const char *what;
        std::string bytes;
        Wrap wrap;
        int height;
    };
    // The layout holds for the whole file. With "d" right after a third full row, DOS wrapping
    // applies from the top: the 6 rows of the late text, then the full row as the 7th and "d" in
    // the 8th. In the case with the cursor move, x lands in row 3, the next full row in 4 and y in
    // 6.
    const Case cases[] = {
        {"every full row followed by a line end: late", late, Wrap::Guess, 4},
        {"forced DOS", late, Wrap::Dos, 6},
        {"a record: DOS", with_record, Wrap::Guess, 6},
        {"a record, forced late", with_record, Wrap::Late, 4},
        {"one full row that wraps on: DOS for all", late + "\r\n" + a80 + "d", Wrap::Guess, 8},
        {"full rows that wrap on, forced late", a80 + a80 + "x", Wrap::Late, 3},
        {"a full row at the end decides nothing", "x\r\n" + a80, Wrap::Guess, 2},
        {"a cursor move after a full row: DOS", a80 + "\x1b[Bx\r\n" + a80 + "\r\ny", Wrap::Guess, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readansi(c.bytes, nullptr, c.wrap).height(), c.height);
    }
    // The height alone could be right by chance, so the letters are also checked in the rows where
    // late wrap puts them.
    Picture p = readansi(late);
    EXPECT_EQ(p.rows[1][0].ch, 'b');
    EXPECT_EQ(p.rows[3][0].ch, 'c');
    // Read a byte at a time, it is the same picture.
    std::vector<std::string> bytes;
    // All the pieces are stored before reading starts. The source hands out views into these
    // strings, so the vector may not change or go away while it is read.
    for (char ch : late + "\r\n" + a80 + "d") bytes.emplace_back(1, ch);
    struct Pieces {
        std::vector<std::string> *all;
        size_t next = 0;
    } pieces{&bytes};
    // The lambda captures nothing, so it can be passed as a plain function; its state comes in
    // through ctx. Returning false says that there are no more pieces.
    auto next = [](void *ctx, std::string_view &piece) {
        auto *ps = static_cast<Pieces *>(ctx);
        if (ps->next == ps->all->size()) return false;
        piece = (*ps->all)[ps->next++];
        return true;
    };
    Picture one = readansi(AnsiSource{{next, &pieces}, UINT64_MAX, false, std::nullopt, Wrap::Guess, {}, UINT64_MAX});
    // This text wraps on only at its very end, so the reader has to find the right layout for the
    // first rows although the byte that decides it comes last.
    EXPECT_TRUE(one.rows == readansi(late + "\r\n" + a80 + "d").rows);
}

// A plain colour change or move met again is looked up, not read: in any
// state it does what reading it byte by byte (as a piece's end makes the
// reader do) does. Each case repeats its codes; padding keeps them away
// from the end, where they are always read.
TEST(AnsiReader, SequencesMetAgainDoAsRead)
{
    const std::string pad(40, '.');
    const std::string a80(80, 'a');
    // The same codes are repeated in different states, because their result depends on what was
    // set before. "1;34" comes after a reset, under reverse and under concealed, and gives another
    // attribute each time. In the fourth case "5C" starts from several columns, and "79C" puts g
    // in column 80, so that h wraps.
    const std::string cases[] = {
        "\x1b[1;34mA\x1b[0;31mB\x1b[1;34mC\x1b[7mD\x1b[1;34mE\x1b[8mF\x1b[1;34mG\x1b[0mH\x1b[1;34mI",
        "\x1b[5;41mA\x1b[mB\x1b[;5;41mC\x1b[mD\x1b[5;41mE\x1b[22;27;28mF\x1b[5;41mG",
        "\x1b[38;5;9mA\x1b[0mB\x1b[38;5;9mC\x1b[9999mD\x1b[38;5;9mE",
        "ab\x1b[5Ccd\x1b[5Cef\x1b[79Cgh\x1b[5Cij\x1b[CCk\x1b[0Cl\x1b[0C",
        // A move after a full row weighs the layout while it is guessed.
        a80 + "\x1b[3C\r\n" + a80 + "\x1b[3Cx\r\n" + a80 + "\r\ny" + a80 + "\x1b[3Cz",
        "\x1b[1;3;4;5;6;7;8;9;1;2;3mA\x1b[1;3;4;5;6;7;8;9;1;2;3mB\x1b[1;2;3;4;5;6;7;8;9;1;2;3mC",
    };
    for (const std::string &c : cases) {
        SCOPED_TRACE(c);
        std::string bytes = c + pad;
        Pieces one_by_one{bytes, 1};
        for (Wrap wrap : {Wrap::Guess, Wrap::Dos, Wrap::Late}) {
            // The source is filled again for each layout, so that all three readings start from
            // the complete text.
            one_by_one.rest = bytes;
            Picture read = readansi(AnsiSource{piece_source(one_by_one), UINT64_MAX, false, std::nullopt, wrap, {}, UINT64_MAX});
            Picture looked_up = readansi(bytes, nullptr, wrap);
            // Both readings may share a mistake that this does not show; it only proves that
            // looking up and reading agree. What the codes should do is tested in the cases above.
            EXPECT_TRUE(read.rows == looked_up.rows);
            EXPECT_EQ(read.approximated, looked_up.approximated);
        }
    }
}

TEST(AnsiReader, SauceWithCommentsGivesItsFields)
{
    // 0x0D has its lowest bit set, which means iCE. Code 5 therefore shows as a bright background:
    // 44 gives background 1, the top bit makes it 9, and with foreground 7 the cell is 0x97.
    Picture p = readansi(sauce_with_comments("\x1b[5;44mX", 3, 0x0D));
    ASSERT_TRUE(p.sauce);
    EXPECT_EQ(p.sauce->title, "T");
    EXPECT_EQ(p.sauce->width, 80);
    // The record's own count is handed on as it stands, even though the picture has one row. The
    // height comes from what was drawn.
    EXPECT_EQ(p.sauce->rows, 0);
    EXPECT_TRUE(p.ice);
    EXPECT_EQ(p.height(), 1);
    EXPECT_EQ(p.rows[0][0], (Cell{'X', 0x97}));
    EXPECT_EQ(p.sauce->flags, 0x0D);
    EXPECT_EQ(p.sauce->font, "IBM VGA");
    EXPECT_EQ(p.sauce->comments, std::vector<std::string>(3, std::string(64, 'c')));
    // 0x0C is the same flags byte without its lowest bit, so the other bits alone must not switch
    // iCE on.
    EXPECT_FALSE(readansi(sauce_with_comments("X", 0, 0x0C)).ice);
    EXPECT_FALSE(readansi("X").sauce);
    // A record that counts comments the file does not hold: none are read,
    // and what stands before the record is all art.
    std::string counted = sauce_with_comments("Y", 0, 0);
    // Byte 104 of the record now claims two comments, although no block stands in front of it.
    counted[counted.size() - SAUCE_BYTES + 104] = 2;
    Picture q = readansi(counted);
    ASSERT_TRUE(q.sauce);
    EXPECT_TRUE(q.sauce->comments.empty());
    EXPECT_EQ(q.rows[0][0].ch, 'Y');
}

// -------------------------------------------------------- round trips ---

// What a picture is after a trip: trailing blanks on black and empty rows
// at the end are not written and come back as plain blanks (the rows too,
// with a SAUCE record, which counts them); control glyphs come back as
// their look-alikes.
Picture as_written(Picture p, bool sauce = false)
{
    for (PictureRow &row : p.rows) {
        int w = used_width(row);
        // Beyond the used width the attribute is lost too: a space in bright red on black comes
        // back as the standard blank. Within it only the glyph may change, never the attribute.
        for (int x = 0; x < SCREEN_W; x++) row[x] = x < w ? Cell{ansi_glyph(row[x].ch), row[x].attr} : BLANK_CELL;
    }
    while (!sauce && p.height() && used_width(p.rows.back()) == 0) p.rows.pop_back();
    return p;
}

Picture random_picture(std::mt19937 &rng, int height)
{
    Picture p;
    for (int y = 1; y <= height; y++) {
        p.rows.push_back(Picture::blankrow());
        // A quarter of the rows are empty and a quarter full, because empty lines and wrapping are
        // where the writer has to take care. The rest get a width from 0 to 80.
        int kind = rng() % 4, width = kind == 0 ? 0 : kind == 1 ? 80 : static_cast<int>(rng() % 81);
        // Any byte with any attribute, controls included. Values inside braces are worked out from
        // left to right, so the glyph takes its random number before the attribute and a seed
        // gives the same picture everywhere.
        for (int x = 1; x <= width; x++) p.at(x, y) = Cell{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        // Blanks in other foregrounds, on black, behind the text.
        for (int x = width + 1; x <= SCREEN_W; x++) p.at(x, y) = Cell{static_cast<uint8_t>(" \0\xff"[rng() % 3]), static_cast<uint8_t>(rng() % 16)};
    }
    return p;
}

TEST(AnsiRoundTrip, RandomPicturesComeBack)
{
    // A fixed seed, so that the picture number in a failure message leads to the same picture on
    // the next run.
    std::mt19937 rng(9);
    for (int i = 0; i < 200; i++) {
        Picture p = random_picture(rng, 1 + static_cast<int>(rng() % 40));
        p.ice = rng() % 2;
        Sauce s;
        // Odd rounds write a SAUCE record and even ones do not. as_written() gets the same choice,
        // since only a record keeps the empty rows at the end.
        Picture back = readansi(ansitext(p, i % 2 ? &s : nullptr).bytes);
        Picture want = as_written(p, i % 2);
        ASSERT_TRUE(back.rows == want.rows) << "picture " << i;
        // The art itself has only the blink code for the top bit, so without a record an iCE
        // picture comes back as a blinking one.
        EXPECT_EQ(back.ice, p.ice && i % 2);
    }
}

// -------------------------------------------------------- the row limit ---

using RowLimit = FileTest;

std::string times(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

struct LimitCase {
    const char *what;
    std::string bytes;
    // Whole means that everything to be drawn found a place, Cut that something was left below the
    // last row. The height alone cannot tell them apart, as both may end with 10000 rows.
    ReadEnd end;
    int height;
};

void expect_limit(const LimitCase &c, const Picture &got, ReadEnd end)
{
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(got.height(), c.height);
}

// Art read whole, and how the reading ended.
std::pair<Picture, ReadEnd> art(const std::string &bytes)
{
    ReadEnd end;
    Picture p = readansi(bytes, &end);
    // Named inside the braces, p would be copied; the move spares a copy of up to 10000 rows.
    return {std::move(p), end};
}

// Reading stops at the first thing to draw below row 10000: an endless
// input (a device, a pipe) ends there, and no reader keeps more.
TEST_F(RowLimit, EveryReaderStopsBelowTheLastRow)
{
    // The last line end leaves the cursor below the last row with nothing drawn there. That still
    // counts as Whole; only a further character makes it Cut.
    const std::string rows = times("x\r\n", MAX_PICTURE_ROWS);
    const std::string nuls(SCREEN_W * MAX_PICTURE_ROWS, '\0');
    const LimitCase both[] = {
        {"exactly the rows", rows, ReadEnd::Whole, MAX_PICTURE_ROWS},
        {"empty lines after them", rows + "\r\n\r\n", ReadEnd::Whole, MAX_PICTURE_ROWS},
        {"one more row", rows + "y", ReadEnd::Cut, MAX_PICTURE_ROWS},
        {"NULs wrap every 80", nuls, ReadEnd::Whole, MAX_PICTURE_ROWS},
        {"one NUL more", nuls + '\0', ReadEnd::Cut, MAX_PICTURE_ROWS},
    };
    for (const LimitCase &c : both) {
        SCOPED_TRACE(c.what);
        auto [a, a_end] = art(c.bytes);
        expect_limit(c, a, a_end);
        // The same bytes also go through the reader for .vor files, which has to stop at the same
        // place.
        put_file("d.vor", c.bytes);
        Picture p;
        ReadEnd end;
        ASSERT_TRUE(read_picture("d.vor", p, nullptr, nullptr, &end).ok());
        EXPECT_EQ(end, c.end);
        // Asserted, because the next line needs a last row to look at.
        ASSERT_EQ(p.height(), c.height);
        EXPECT_EQ(p.rows.back()[0].ch, static_cast<uint8_t>(c.bytes[0]));  // every row begins alike
    }
    // One jump of 9999 from row 1 ends in row 10000, which is still allowed, so it takes two to
    // get below. Nothing was drawn on the way, and so the height is 0. Erasing on blue would fill
    // a row and is Cut; erasing on black leaves nothing to show and is not.
    const LimitCase ansi[] = {
        {"a jump below", "\x1b[9999B\x1b[9999Bx", ReadEnd::Cut, 0},
        {"an erase in colour below", rows + "\x1b[44m\x1b[K", ReadEnd::Cut, MAX_PICTURE_ROWS},
        {"an erase on black below", rows + "\x1b[K\x1b[0m", ReadEnd::Whole, MAX_PICTURE_ROWS},
    };
    for (const LimitCase &c : ansi) {
        SCOPED_TRACE(c.what);
        auto [a, end] = art(c.bytes);
        expect_limit(c, a, end);
    }
    // A "{" with another letter in the last column: the "{" is the last
    // thing drawn.
    VorelDecoded d = vorel_decode(times("x\r\n", MAX_PICTURE_ROWS - 1) + std::string(79, 'a') + "{x");
    // The text has 9999 short rows and then 79 letters, which leaves column 80 of the last row for
    // the "{". The "x" after it would need row 10001.
    const Picture &p = d.pic;
    EXPECT_EQ(d.end, ReadEnd::Cut);
    ASSERT_EQ(p.height(), MAX_PICTURE_ROWS);
    EXPECT_EQ(p.rows.back()[SCREEN_W - 1].ch, '{');
}

// A file is read in pieces, a stream too: sequences cut by a piece's end
// read as in one piece, and a stream's SAUCE record is the one behind its
// Ctrl-Z.
TEST_F(RowLimit, ArtReadInPiecesIsArtReadWhole)
{
    std::mt19937 rng(5);
    Picture pic = random_picture(rng, 3000);
    pic.ice = true;
    Sauce s;
    s.title = "T";
    const std::string bytes = ansitext(pic, &s).bytes;
    // Makes sure that the art is longer than 196608 bytes, so that it does not pass in one small
    // piece and leave the test without cuts.
    ASSERT_GT(bytes.size(), 3u << 16);
    const Picture want = readansi(bytes);
    put_file("art.ans", bytes);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A pipe holds only a limited amount, so writing all of it before reading would block for
    // good. The thread waits in write() until the second round of the loop below reads from the
    // pipe.
    std::thread writer([&] {
        // write() may take fewer bytes than it is offered, so the loop goes on from where the last
        // call stopped.
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        // The reader sees the end of the stream only when the writing end is closed.
        close(fds[1]);
    });
    // The second name opens the pipe's reading end by a path, so both rounds use the same call. It
    // has no file extension, and so the format is named.
    for (std::string name : {std::string("art.ans"), "/dev/fd/" + std::to_string(fds[0])}) {
        SCOPED_TRACE(name);
        Picture got;
        ReadEnd end;
        ASSERT_TRUE(read_picture(name.c_str(), got, format_named("ans"), nullptr, &end).ok());
        EXPECT_EQ(end, ReadEnd::Whole);
        EXPECT_TRUE(got.rows == want.rows);
        ASSERT_TRUE(got.sauce);
        EXPECT_EQ(got.sauce->title, "T");
        EXPECT_TRUE(got.ice);
    }
    // The thread is joined before the reading end is closed, so it never writes to a pipe without
    // a reader.
    writer.join();
    close(fds[0]);
}

// Told to stop, every reader gives up at its next piece.
TEST_F(RowLimit, AStopEndsEveryReader)
{
    put_file("a.ans", "x");
    put_file("a.vor", "x");
    // The request goes to no reader in particular and stays in force, so both files below meet it.
    script_stop();
    for (const char *name : {"a.ans", "a.vor"}) {
        Picture p;
        ReadEnd end;
        // Being stopped is not an error: the call still reports ok, and only end tells that the
        // picture is unfinished.
        ASSERT_TRUE(read_picture(name, p, nullptr, nullptr, &end).ok());
        EXPECT_EQ(end, ReadEnd::Stopped) << name;
    }
    // Takes the request back; otherwise later tests in the same process would find their readers
    // stopped.
    script_reset();
}

}  // namespace
