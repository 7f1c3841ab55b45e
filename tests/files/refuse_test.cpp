// Files that say they are another kind are refused, not loaded as garbled
// text; and no save offers to write over a file that was not read whole.
#include <gtest/gtest.h>

#include <cstring>

#include "filetest.h"
#include "formats/ansi.h"
#include "formats/formats.h"

namespace {

std::string with_record(std::string bytes, uint8_t data_type, uint8_t file_type)
{
    Sauce s;
    std::string rec = saucerecord(s, bytes.size());
    rec[94] = static_cast<char>(data_type);
    rec[95] = static_cast<char>(file_type);
    return bytes + '\x1a' + rec;
}

// A BIN file's way: glyph and attribute by turns, no record.
std::string bin_pairs()
{
    std::string s;
    for (int i = 0; i < 400; i++) s += {static_cast<char>(i % 3 ? 0xDB : 'A'), static_cast<char>(i % 16)};
    return s;
}

std::string repeated(const std::string &s, int n)
{
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

using Refuse = FileTest;

}  // namespace

TEST(UnreadableKind, ByRecordAndByBytes)
{
    const std::string text = "Hello there, a drawing of plain text.\r\n", ansi = "\x1b[0;1;44mHi\x1b[0m\r\n";
    const struct {
        const char *what;
        std::string bytes;
        std::string_view kind;
    } cases[] = {
        {"XBin by its header: read by its own reader", std::string("XBIN\x1a\x50\x00\x19\x00\x10\x00", 11) + std::string(100, '\x07'), ""},
        {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "PNG"},
        {"a program", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(200, '\0'), "program"},
        {"BIN by its record: read by its own reader", with_record(bin_pairs(), 5, 80), ""},
        {"XBin by its record", with_record(text, 6, 0), "XBin"},
        {"a GIF by its record", with_record(text, 2, 0), "GIF"},
        {"RIPscrip by its record", with_record(text, 1, 3), "RIP"},
        {"BIN pairs without a record", bin_pairs(), "binary"},
        {"zeros, as ANSI art has for blanks", std::string(300, '\0'), ""},
        {"ANSI art that says so is believed", with_record(bin_pairs(), 1, 1), ""},
        {"plain text", text, ""},
        {"ANSI art", ansi, ""},
        {"ANSI art with NULs for blanks", ansi + std::string(200, '\0') + ansi, ""},
        {"a Vorel drawing of glyphs 1-31", repeated("{B2{FG\x01\x02\x03\x18\x19\x1b\x10\x11 ab cd ef gh ij\r\n", 4), ""},
        {"a Vorel drawing of arrows only", repeated(std::string(79, '\x18') + "\r\n", 10), ""},
        {"a few control bytes only", std::string(20, '\x01'), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Sauce> s = readsauce(c.bytes);
        EXPECT_EQ(unreadable_kind(c.bytes, s ? &*s : nullptr), c.kind);
    }
}

// At start-up and with Alt-L: the message names the file and the kind, and
// after a key the drawing, its name and the screen are as before.
TEST_F(Refuse, TheDrawingStays)
{
    put_file("art.gif", "GIF89a" + std::string(300, '\x07'));
    put_file("pic.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0'));
    edit_frozen("", {"art.gif"});
    expect_texts({{1, 24, "art.gif: not a drawing vsketch can read (GIF)", 0x0C}});
    edit("x", {"art.gif"});
    EXPECT_EQ(E.current_file, "");
    EXPECT_EQ(row_bytes(2), std::string(80, ' '));

    put_file("cur.vor", "{B1{FGHi\r\n");
    edit_frozen("<A-l>pic.png<Enter>", {"cur.vor"});
    expect_texts({{1, 24, "pic.png: not a drawing vsketch can read (PNG)", 0x0C}});
    edit_frozen("<Right><Left>", {"cur.vor"});  // the position field as any key leaves it
    std::vector<Cell> before = screen_snapshot();
    edit_frozen("<Right><Left><A-l>pic.png<Enter>x", {"cur.vor"});
    EXPECT_TRUE(screen_snapshot() == before);
    EXPECT_EQ(E.current_file, "cur.vor");
    edit_frozen("<Right><Left><A-l>*.png<Enter><Enter>x", {"cur.vor"});  // through the picker
    EXPECT_TRUE(screen_snapshot() == before);
}

// A save offers the file being edited only when it was read whole: not after
// a refusal at start-up, nor after a load cut at the row limit.
TEST_F(Refuse, NoSaveOffersAFileNotReadWhole)
{
    put_file("art.xb", "XBIN\x1a" + std::string(300, '\x07'));
    std::string tall;
    for (int i = 0; i <= MAX_PICTURE_ROWS; i++) tall += "row\r\n";
    put_file("tall.vor", tall);
    put_file("short.vor", "row\r\n");
    const std::pair<std::string, const char *> cases[] = {
        {"art.xb", "Filename:"}, {"tall.vor", "Filename:"}, {"short.vor", "Save file as:"}};
    for (const auto &[file, asked] : cases) {
        SCOPED_TRACE(file);
        edit_frozen("x<A-s>y", {file});  // x: past the load's note, where there is one
        EXPECT_EQ(row_bytes(24, 1, static_cast<int>(strlen(asked))), asked);
    }
}
