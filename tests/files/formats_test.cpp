// The table of formats: choosing by name, by extension and by what a file
// says; pictures through real files in each format; the reasons given
// when a file cannot be read or written.
#include <gtest/gtest.h>

#include "filetest.h"
#include "formats/ansi.h"
#include "formats/formats.h"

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
        {"a.vor", "vor"}, {"A.VOR", "vor"}, {"dir.x/b.Ans", "ans"}, {"c.tXt", "txt"}, {"d.doc", nullptr}, {"vor", nullptr}, {"e.ans.vor", "vor"}};
    for (auto [name, want] : names) {
        const Format *f = format_for_name(name);
        EXPECT_EQ(f ? f->name : "none", want ? want : "none") << name;
    }
    const std::string ansi = "art" + ansi_record(1, 1), ascii = "text" + ansi_record(1, 0);
    const std::tuple<const char *, std::string, const char *> loads[] = {
        {"a.ans", "plain", "ans"},       // by its name
        {"a.vor", ansi, "ans"},          // the record says more than the name
        {"a.bbs", ansi, "ans"},
        {"a.ans", ascii, "ans"},
        {"a.vor", ascii, "vor"},         // a record of another kind is no ANSI
        {"a.txt", "plain", "txt"},
        {"noname", "{B2x", "vor"},       // anything else is a Vorel drawing
        {"a.vor", std::string(127, 'x'), "vor"},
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
        std::string name = "pic" + std::string(f.extensions[0]);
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

}  // namespace
