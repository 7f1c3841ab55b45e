// The table of formats: choosing by name, by extension and by what a file
// says; pictures through real files in each format; the reasons given
// when a file cannot be read or written.
#include <gtest/gtest.h>

#include "filetest.h"
#include "formats/ansi.h"
#include "formats/formats.h"
#include "formats/sauce.h"

namespace {

using namespace filetest;

std::string ansi_record(uint8_t data_type, uint8_t file_type)
{
    Sauce s;
    std::string file = ansitext(Picture{}, &s).bytes;
    std::string rec = file.substr(file.size() - SAUCE_BYTES);
    rec[94] = static_cast<char>(data_type);
    rec[95] = static_cast<char>(file_type);
    return rec;
}

TEST(FormatTable, ChoosesByNameExtensionAndContents)
{
    EXPECT_EQ(format_named("ans")->name, "ans");
    EXPECT_EQ(format_named("xbin"), nullptr);
    const std::pair<const char *, const char *> names[] = {
        {"a.vor", "vor"}, {"A.VOR", "vor"}, {"dir.x/b.Ans", "ans"}, {"c.tXt", "txt"}, {"d.doc", nullptr}, {"vor", nullptr}, {"e.ans.vor", "vor"},
        {"MENU.PCB", "pcb"}, {"menu.msg", nullptr}, {"menu.pipe", nullptr}};
    for (auto [name, want] : names) {
        const Format *f = format_for_name(name);
        EXPECT_EQ(f ? f->name : "none", want ? want : "none") << name;
    }
    const std::string ansi = "art" + ansi_record(1, 1), ascii = "text" + ansi_record(1, 0), pcb = "x" + ansi_record(1, 4);
    const std::tuple<const char *, std::string, const char *> loads[] = {
        {"a.ans", "plain", "ans"},       // by its name
        {"a.vor", ansi, "ans"},          // the record says more than the name
        {"a.bbs", ansi, "ans"},
        {"a.ans", ascii, "ans"},
        {"a.vor", ascii, "vor"},         // a record of another kind is no ANSI
        {"a.txt", "plain", "txt"},
        {"noname", "{B2x", "vor"},       // anything else is a Vorel drawing
        {"a.vor", std::string(127, 'x'), "vor"},
        {"a.pcb", "plain", "pcb"},
        {"a.bbs", pcb, "pcb"},           // a PCBoard record
        // Where the name says nothing, the codes in the text.
        {"menu", "@X1FMain@X07 menu", "pcb"},
        {"menu.msg", "|15Main |07menu", "pipe"},
        {"menu.asc", "\x01" "cMain\x01" "n menu", "ctrla"},
        {"menu.asc", "@X1Fone code only", "vor"},
        {"a.txt", "|15Main |07menu", "txt"},  // the name says more than the codes
        {"a.ans", "@X1FMain@X07 menu", "ans"},
    };
    for (const auto &[name, bytes, want] : loads) EXPECT_EQ(format_for_load(name, bytes).name, want) << name;
}

using FormatFiles = FileTest;

// A picture of two rows in colours, written in each format and read back.
TEST_F(FormatFiles, EachFormatWritesAndReadsBack)
{
    Picture p;
    for (int x = 1; x <= 5; x++) p.at(x, 1) = Cell{static_cast<uint8_t>('a' + x), 0x1E};
    p.at(3, 2) = Cell{'#', 0x4C};
    Sauce s;
    s.title = "Both rows";
    for (const Format &f : formats()) {
        SCOPED_TRACE(f.name);
        if (!f.read) continue;  // an image is written only
        // A format without an extension is told by its codes.
        std::string name = "pic" + std::string(f.extensions.empty() ? ".bbs" : f.extensions[0]);
        ASSERT_TRUE(write_picture(name.c_str(), f, p, f.has_sauce ? &s : nullptr).ok());
        Picture back;
        const Format *chosen = nullptr;
        ASSERT_TRUE(read_picture(name.c_str(), back, nullptr, &chosen).ok());
        EXPECT_EQ(chosen, &f);
        ASSERT_GE(back.height(), 2);
        EXPECT_EQ(back.rows[0][2].ch, 'd');
        EXPECT_EQ(back.rows[1][2].ch, '#');
        bool colours = f.name != "txt";
        EXPECT_EQ(back.rows[1][2].attr, colours ? 0x4C : 0x0F);
        EXPECT_EQ(back.sauce.has_value(), f.has_sauce);
        if (f.has_sauce) {
            EXPECT_EQ(back.sauce->title, "Both rows");
        }
    }
}

// A PCBoard screen's record is kept and not drawn; its iCE flag makes a
// background of 8-F bright.
TEST_F(FormatFiles, APCBoardRecordAndItsIceFlag)
{
    Sauce s;
    s.ice = true;
    std::string rec = saucerecord(s, 5);
    rec[95] = 4;  // PCBoard
    put_file("ice.bbs", "@X9Fx\x1a" + rec);
    put_file("plain.pcb", "@X9Fx");
    Picture p;
    const Format *chosen = nullptr;
    ASSERT_TRUE(read_picture("ice.bbs", p, nullptr, &chosen).ok());
    EXPECT_EQ(chosen->name, "pcb");
    ASSERT_EQ(p.height(), 1);
    EXPECT_EQ(p.rows[0][0], (Cell{'x', 0x9F}));
    EXPECT_EQ(p.rows[0][1], BLANK_CELL);
    EXPECT_TRUE(p.ice);
    ASSERT_TRUE(p.sauce.has_value());
    ASSERT_TRUE(read_picture("plain.pcb", p).ok());
    EXPECT_EQ(p.rows[0][0], (Cell{'x', 0x9F}));
    EXPECT_FALSE(p.ice);
}

TEST_F(FormatFiles, FailuresSayWhy)
{
    mkdir("adir.vor", 0755);
    put_file("ro.vor", "old");
    chmod("ro.vor", 0444);
    Picture p;
    p.at(1, 1) = Cell{'x', 7};
    FileStream none, unnamed;
    EXPECT_EQ(open_stream("none.vor", none).why, "No such file or directory");
    EXPECT_EQ(read_picture("adir.vor", p).why, "Is a directory");
    EXPECT_EQ(open_stream("", unnamed).why, "No such file or directory");
    const Format &vor = *format_named("vor");
    EXPECT_EQ(write_picture("nodir/a.vor", vor, p).why, "No such file or directory");
    EXPECT_EQ(write_picture("adir.vor", vor, p).why, "Is a directory");
    EXPECT_EQ(write_picture("ro.vor", vor, p).why, "Permission denied");
    EXPECT_EQ(get_file("ro.vor"), "old");
    put_file("empty.vor", "");
    EXPECT_TRUE(read_picture("empty.vor", p).ok());
    EXPECT_EQ(p.height(), 0);
}

// Files that say they are of a kind no format reads are refused, naming
// the kind; text art, NULs and all, is not, nor XBin and BIN, which have
// readers of their own.
TEST_F(FormatFiles, KindsThatNoFormatReadsAreRefused)
{
    auto with_type = [](std::string data, uint8_t data_type, uint8_t file_type) {
        return data + "\x1a" + ansi_record(data_type, file_type);
    };
    std::string bin;  // glyph and attribute pairs, grey on black
    for (int i = 0; i < 200; i++) bin += std::string{static_cast<char>('A' + i % 26), '\x07'};
    std::string ctrla;  // densely coloured Ctrl-A codes, the first row wrapping
    for (int i = 0; i < 200; i++) ctrla += std::string("\x01") + "RGBY"[i % 4] + "\x01" + static_cast<char>('0' + i % 8) + "\xdb";
    const std::pair<std::string, const char *> cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "PNG"},
        {"GIF89a", "GIF"},
        {"\x7f" "ELF\x02\x01", "program"},
        {with_type("data", 6, 0), "XBin"},
        {with_type("data", 2, 0), "GIF"},
        {bin, "binary"},
        {with_type("\x1b[31mart", 1, 1), nullptr},    // ANSI by its record
        {with_type("plain", 1, 0), nullptr},          // ASCII
        {std::string(300, '\0') + "art", nullptr},    // NULs are ANSI art's blanks
        {"{B2{FFmenu\x01\x02\x03\r\n", nullptr},     // a few glyphs below 32
        {ctrla, nullptr},                             // codes of a format known
        {"", nullptr},
    };
    for (const auto &[bytes, kind] : cases) {
        SCOPED_TRACE(kind ? kind : bytes.substr(0, 12));
        put_file("f.ans", bytes);
        FileStream f;
        ASSERT_TRUE(open_stream("f.ans", f).ok());
        EXPECT_EQ(readable(f).why, kind ? "not a drawing vsketch can read (" + std::string(kind) + ")" : "");
        Picture p;
        EXPECT_EQ(read_picture("f.ans", p).why, readable(f).why);
    }
}

// A format named outright (vconv --from) reads bytes that only look
// binary; a header or a record that says another kind still refuses them.
TEST_F(FormatFiles, AFormatNamedIsNotSecondGuessed)
{
    std::string binary;
    for (int i = 0; i < 80; i++) binary += "\x02\x03x";
    put_file("dense.asc", binary);
    put_file("pic.asc", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    Picture p;
    EXPECT_EQ(read_picture("dense.asc", p).why, "not a drawing vsketch can read (binary)");
    EXPECT_TRUE(read_picture("dense.asc", p, format_named("ctrla")).ok());
    EXPECT_EQ(p.height(), 3);
    EXPECT_EQ(read_picture("pic.asc", p, format_named("ctrla")).why, "not a drawing vsketch can read (PNG)");
}

// What Alt-E and vconv write behind a picture.
TEST(SauceForWrite, ThePicturesOwnWithTheTextsGiven)
{
    Sauce read;
    read.title = "Old title";
    read.author = "Artist";
    read.flags = 0x13;
    read.font = "IBM VGA50";
    read.comments = {"first", "second"};
    Picture with_record, ice_bright, ice_plain;
    with_record.sauce = read;
    ice_bright.ice = ice_plain.ice = true;
    ice_bright.at(1, 1) = Cell{'x', 0x97};
    ice_plain.at(1, 1) = Cell{'x', 0x17};
    std::optional<Sauce> s = sauce_for_write(*format_named("ans"), with_record, {.title = "New", .author = {}, .group = {}}, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, "New");
    EXPECT_EQ(s->author, "Artist");
    EXPECT_EQ(s->flags, 0x13);
    EXPECT_EQ(s->font, "IBM VGA50");
    EXPECT_EQ(s->comments, read.comments);
    EXPECT_EQ(s->date, sauce_today());
    struct Case {
        const char *what;
        const Picture &pic;
        SauceTexts texts;
        bool keep, written;
    };
    const Case cases[] = {
        {"a record kept as it is", with_record, {}, true, true},
        {"all texts emptied: its comments still say something", with_record, {"", "", ""}, false, true},
        {"none read, none given", Picture{}, {}, true, false},
        {"a text given", Picture{}, {.title = {}, .author = {}, .group = "G"}, true, true},
        {"empty texts", Picture{}, {"", "", ""}, false, false},
        {"iCE with bright backgrounds: the record says so", ice_bright, {"", "", ""}, false, true},
        {"iCE without them needs none", ice_plain, SauceTexts(), false, false},
    };
    for (const Case &c : cases) EXPECT_EQ(sauce_for_write(*format_named("ans"), c.pic, c.texts, c.keep).has_value(), c.written) << c.what;
}

// A record read, written behind the art again and read back: every field
// as it was but the date, the size and the rows, which are the new file's.
TEST(SauceForWrite, ThroughTheWriterFieldByField)
{
    Sauce s;
    s.title = "Title";
    s.author = "Author";
    s.group = "Group";
    s.date = "19960315";
    s.flags = 0x12;  // 8-pixel letters, no legacy aspect; not iCE
    s.font = "IBM EGA";
    s.comments = {"line one", std::string(64, 'c')};
    Picture p;
    p.at(1, 1) = Cell{'x', 0x97};
    p.rows.resize(5, Picture::blankrow());
    p.ice = true;
    Picture back = readansi(ansitext(p, &s).bytes);
    ASSERT_TRUE(back.sauce);
    const Sauce &b = *back.sauce;
    EXPECT_EQ(b.title, s.title);
    EXPECT_EQ(b.author, s.author);
    EXPECT_EQ(b.group, s.group);
    EXPECT_EQ(b.date, s.date);
    EXPECT_EQ(b.flags, 0x13);  // the picture's iCE
    EXPECT_EQ(b.font, s.font);
    EXPECT_EQ(b.comments, s.comments);
    EXPECT_EQ(b.rows, 5);
    EXPECT_EQ(back.height(), 5);  // the blank rows come back
    EXPECT_TRUE(back.ice);
}

}  // namespace
