// vconv on real files in a scratch directory: what it writes, its exit
// status and its one-line messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include "tdfmake.h"
#include "tmux.h"

namespace {

const std::string VCONV = VCONV_BIN;

// Output (standard error included) and exit status of vconv with the
// arguments, run in the directory.
std::string vconv(const TempDir &d, const std::string &args)
{
    return shell("cd " + d.path + " && " + VCONV + " " + args + " 2>&1; echo \"=$?\"");
}

const std::string EXAMPLE = "{B2{FFHi{FD!{B1{F8\r\n      \r\n";
const std::string EXAMPLE_ANS = "\x1b[0m\x1b[1;33;44mHi\x1b[31m!\x1b[0m\r\n\x1b[0m";

TEST(VconvE2E, BetweenTheThreeKindsByExtension)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    EXPECT_EQ(vconv(d, "ex.vor ex.ans"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/ex.ans"), EXAMPLE_ANS);
    EXPECT_EQ(vconv(d, "ex.ans back.VOR"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/back.VOR"), "{B2{FFHi{FD!{B1{F8\r\n");
    d.put("EX.ANS", EXAMPLE_ANS);
    EXPECT_EQ(vconv(d, "EX.ANS ex.Txt"), "vconv: ex.Txt loses 3 coloured Cells (plain text keeps no colours)\n=0\n");
    EXPECT_EQ(read_file(d.path + "/ex.Txt"), "Hi!\r\n");
}

// --to names the output's format whatever its name; the input is read as
// its extension says, else by its codes, or as --from names it.
TEST(VconvE2E, FormatsNamedOrTold)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    // The blank row below is not written, as in ANSI art.
    const std::string pcb = "@X1EHi@X1C!@X07\r\n", pipe = "|14|17Hi|12!|07|16\r\n",
                      ctrla = "\x01N\x01Y\x01" "4\x01HHi\x01R!\x01N\r\n";
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"ex.vor menu.PCB", "menu.PCB", pcb},
        {"--to pcb ex.vor menu.bbs", "menu.bbs", pcb},
        {"--to=pipe ex.vor menu.msg", "menu.msg", pipe},
        {"--to ctrla ex.vor menu.asc", "menu.asc", ctrla},
        {"menu.bbs back.ans", "back.ans", EXAMPLE_ANS},  // told by its @X codes
        {"menu.msg back.ans", "back.ans", EXAMPLE_ANS},  // ... its pipe codes
        {"menu.asc back.ans", "back.ans", EXAMPLE_ANS},  // ... its Ctrl-A codes
        {"--from ans back.ans --to vor back.txt", "back.txt", "{B2{FFHi{FD!{B1{F8\r\n"},
    };
    for (const auto &[args, out, want] : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(vconv(d, args), "=0\n");
        EXPECT_EQ(read_file(d.path + "/" + out), want);
    }
    EXPECT_EQ(vconv(d, "--from txt menu.msg plain.txt"), "=0\n");
    EXPECT_TRUE(read_file(d.path + "/plain.txt").starts_with("|14|17Hi|12!|07|16\r\n"));  // the codes as text
}

TEST(VconvE2E, AnyHeight)
{
    TempDir d;
    std::string ans;
    for (int i = 1; i <= 60; i++) ans += "\x1b[" + std::to_string(31 + i % 7) + "mrow " + std::to_string(i) + "\r\n";
    d.put("tall.ans", ans);
    const std::string colours = " loses 291 coloured Cells (plain text keeps no colours)\n=0\n";
    EXPECT_EQ(vconv(d, "tall.ans tall.txt"), "vconv: tall.txt" + colours);
    std::string txt = read_file(d.path + "/tall.txt");
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 60);
    EXPECT_TRUE(txt.ends_with("row 60\r\n"));
    EXPECT_EQ(vconv(d, "tall.ans tall.vor"), "=0\n");
    EXPECT_EQ(vconv(d, "tall.vor again.ans"), "=0\n");
    EXPECT_EQ(vconv(d, "again.ans again.txt"), "vconv: again.txt" + colours);
    EXPECT_EQ(read_file(d.path + "/again.txt"), txt);
}

TEST(VconvE2E, SauceWhenAsked)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    EXPECT_EQ(vconv(d, "--title 'Main menu' --author=Sysop --group 'The Gr\xc3\xbcp' ex.vor s.ans"), "=0\n");
    std::string s = read_file(d.path + "/s.ans");
    // With the record, the blank second row is drawn: it says two rows.
    const std::string art = "\x1b[0m\x1b[1;33;44mHi\x1b[31m!\x1b[0m\r\n \r\n\x1b[0m";
    ASSERT_EQ(s.size(), art.size() + 129);
    EXPECT_EQ(s.substr(0, art.size() + 1), art + "\x1a");
    EXPECT_EQ(s.substr(art.size() + 1, 16), "SAUCE00Main menu");
    EXPECT_EQ(s.substr(art.size() + 1 + 42, 8), "Sysop   ");
    EXPECT_EQ(s.substr(art.size() + 1 + 62, 9), "The Gr\x81p ");  // CP437
    EXPECT_EQ(vconv(d, "--title " + std::string(36, 't') + " ex.vor t.ans"), "vconv: the title has room for 35 characters\n=1\n");
    EXPECT_EQ(vconv(d, "--author x ex.vor t.vor"), "vconv: a SAUCE record goes into ans, pcb, pipe, ctrla, xb or bin files only\n=1\n");
}

// A record as an art tool writes it: the texts, an old date, 8-pixel
// letters (flags 0x13 with iCE), a font name, two comment lines.
std::string record(const std::string &data, int rows)
{
    std::string comments = "COMNT" + std::string("first comment") + std::string(51, ' ') + std::string(64, 'c');
    std::string r = "SAUCE00" + std::string("Tall piece") + std::string(25, ' ') + "Artist" + std::string(14, ' ') +
                    "Group" + std::string(15, ' ') + "19960101";
    uint32_t size = static_cast<uint32_t>(data.size());
    r += std::string{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF), 0, 0, 1, 1, 80, 0,
                     static_cast<char>(rows & 0xFF), static_cast<char>(rows >> 8), 0, 0, 0, 0, 2, 0x13};
    r += "IBM VGA50" + std::string(13, '\0');
    return data + "\x1a" + comments + r;
}

// The field of the record at the end of a file (offset and length in it).
std::string field(const std::string &file, size_t at, size_t n) { return file.substr(file.size() - 128 + at, n); }

// The input's record goes into the output, each field as it was but the
// date and the size; the options change one text each; the height, blank
// last row included, comes through.
TEST(VconvE2E, TheInputsSauceIsKept)
{
    TempDir d;
    std::string art;
    for (int i = 1; i <= 186; i++) art += "\x1b[" + std::to_string(31 + i % 7) + "mrow " + std::to_string(i) + "\r\n";
    d.put("tall.ans", record(art, 187));
    EXPECT_EQ(vconv(d, "tall.ans kept.ans"), "=0\n");
    std::string in = read_file(d.path + "/tall.ans"), out = read_file(d.path + "/kept.ans");
    for (auto [at, n] : {std::pair{7, 35}, {42, 20}, {62, 20}, {94, 6}, {100, 4}, {104, 24}})  // all but date and size
        EXPECT_EQ(field(out, at, n), field(in, at, n)) << "field at " << at;
    EXPECT_EQ(field(out, 98, 2), std::string("\xbb\x00", 2));  // 187 rows
    EXPECT_NE(out.find("COMNTfirst comment"), std::string::npos);
    EXPECT_EQ(vconv(d, "--author Someone kept.ans author.ans"), "=0\n");
    std::string author = read_file(d.path + "/author.ans");
    EXPECT_EQ(field(author, 42, 20), "Someone" + std::string(13, ' '));
    EXPECT_EQ(field(author, 7, 35), field(in, 7, 35));
    EXPECT_EQ(field(author, 105, 1), "\x13");  // the flags stay
    // Vorel holds no record but the rows; plain text too.
    EXPECT_EQ(vconv(d, "tall.ans tall.vor"), "vconv: tall.vor loses the SAUCE record\n=0\n");
    EXPECT_EQ(vconv(d, "tall.vor tall.txt"), "vconv: tall.txt loses 1008 coloured Cells (plain text keeps no colours)\n=0\n");
    std::string txt = read_file(d.path + "/tall.txt");
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 187);
    EXPECT_EQ(vconv(d, "--no-sauce tall.ans none.ans"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/none.ans").find("SAUCE00"), std::string::npos);
    EXPECT_EQ(vconv(d, "--no-sauce --title T tall.ans x.ans"), "vconv: --no-sauce leaves out the record that the texts are for\n=1\n");
}

// Art in today's colours: said once, and its bright backgrounds kept by a
// record with empty texts; --no-sauce says what they become.
TEST(VconvE2E, TodaysColoursAndBrightBackgrounds)
{
    TempDir d;
    d.put("modern.ans", "\x1b[38;5;208;48;5;17mA\x1b[103mB\x1b[0m\r\n");
    EXPECT_EQ(vconv(d, "modern.ans out.ans"), "vconv: modern.ans: colours approximated to the 16 VGA colours\n=0\n");
    std::string out = read_file(d.path + "/out.ans");
    EXPECT_EQ(field(out, 0, 7), "SAUCE00");
    EXPECT_EQ(field(out, 7, 75), std::string(75, ' '));  // no texts
    EXPECT_EQ(field(out, 105, 1), "\x01");              // iCE, and the look left as it is
    EXPECT_EQ(vconv(d, "--no-sauce modern.ans plain.ans"),
              "vconv: modern.ans: colours approximated to the 16 VGA colours\n"
              "vconv: plain.ans loses 1 bright backgrounds\n=0\n");
}

// Without a record the layout is guessed from the full rows; --wrap says it.
TEST(VconvE2E, TheWrapGuessedOrGiven)
{
    TempDir d;
    d.put("late.ans", std::string(80, 'a') + "\r\nb\r\n");
    const std::string lost = " loses 1 Cells in column 80, which the format has no room for\n"
                             "vconv: late.txt loses 80 coloured Cells (plain text keeps no colours)\n=0\n";
    EXPECT_EQ(vconv(d, "late.ans late.txt"), "vconv: late.txt" + lost);
    EXPECT_EQ(read_file(d.path + "/late.txt"), std::string(79, 'a') + "\r\nb\r\n");
    EXPECT_EQ(vconv(d, "--wrap dos late.ans late.txt"), "vconv: late.txt" + lost);
    EXPECT_EQ(read_file(d.path + "/late.txt"), std::string(79, 'a') + "\r\n       \r\nb\r\n");
    EXPECT_EQ(vconv(d, "--wrap=late late.ans late.txt"), "vconv: late.txt" + lost);
    EXPECT_EQ(read_file(d.path + "/late.txt"), std::string(79, 'a') + "\r\nb\r\n");
}

// Files of a kind nothing here reads are refused, naming the kind.
TEST(VconvE2E, UnreadableKindsAreRefused)
{
    TempDir d;
    d.put("menu.xb", "XBIN\x1a\x50\x00\x19\x00\x10\x00");
    d.put("pic.ans", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    // An XBin has a reader of its own, which says why it cannot read this one.
    EXPECT_EQ(vconv(d, "menu.xb out.ans"), "vconv: cannot read menu.xb: not an XBin file (no XBIN header)\n=1\n");
    EXPECT_EQ(vconv(d, "pic.ans out.vor"), "vconv: pic.ans: not a drawing vsketch can read (PNG)\n=1\n");
    EXPECT_EQ(shell("ls -A " + d.path), "menu.xb\npic.ans\n");
}

TEST(VconvE2E, LookAlikesAreCounted)
{
    TempDir d;
    d.put("esc.vor", "a\x1b" "b\x1b\r\n");
    EXPECT_EQ(vconv(d, "esc.vor esc.ans"), "vconv: esc.ans loses 2 control glyphs, written as look-alikes\n=0\n");
    EXPECT_EQ(read_file(d.path + "/esc.ans"), "\x1b[0m\x1b[1ma\x11" "b\x11\x1b[0m\r\n\x1b[0m");
}

TEST(VconvE2E, MistakesGiveOneLineAndStatus1)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    EXPECT_EQ(vconv(d, "ex.vor a.doc"), "vconv: a.doc: unknown kind of file (.vor, .ans, .txt, .pcb, .png, .xb or .bin; --to "
                                        "names a format: vor, ans, txt, pcb, pipe, ctrla, png, xb or bin)\n=1\n");
    EXPECT_EQ(vconv(d, "none.vor a.ans"), "vconv: cannot read none.vor: No such file or directory\n=1\n");
    mkdir((d.path + "/dir.vor").c_str(), 0755);
    EXPECT_EQ(vconv(d, "dir.vor a.ans"), "vconv: cannot read dir.vor: Is a directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor nodir/a.ans"), "vconv: cannot write nodir/a.ans: No such file or directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor dir.vor"), "vconv: cannot write dir.vor: Is a directory\n=1\n");
    EXPECT_FALSE(std::ifstream(d.path + "/a.ans").good());
}

// A BIN from a device longer than the most that is read: the rest is said
// to be left out, and nothing of half a Cell.
TEST(VconvE2E, AnEndlessBin)
{
    TempDir d;
    EXPECT_EQ(vconv(d, "--from bin /dev/zero out.xb"),
              "vconv: /dev/zero: only the first 10000 rows were read (the rest left out)\n=0\n");
}

// Standard output as a pipe, by its name or as "-", is written in place;
// "-" as the input is standard input.
TEST(VconvE2E, StandardOutputAndInput)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    const std::string pcb = "@X1EHi@X1C!@X07\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"--to pcb ex.vor /dev/stdout", pcb + "=0\n"},
        {"--to pcb ex.vor -", pcb + "=0\n"},
        {"--from vor --to pcb - - <ex.vor", pcb + "=0\n"},
        {"ex.vor -", "vconv: -: unknown kind of file (.vor, .ans, .txt, .pcb, .png, .xb or .bin; --to names a format: "
                     "vor, ans, txt, pcb, pipe, ctrla, png, xb or bin)\n=1\n"},
    };
    for (const auto &[args, want] : cases)
        EXPECT_EQ(shell("cd " + d.path + " && (" + VCONV + " " + args + " 2>&1; echo \"=$?\") | cat"), want) << args;
    EXPECT_EQ(shell("ls -A " + d.path), "ex.vor\n");
}

// What a wrong call gets after its line, and its status.
const std::string USAGE =
    "usage: vconv [--from NAME] [--to NAME] [--title T] [--author A] [--group G]\n"
    "             [--no-sauce] [--wrap dos|late] [--ice on|off] [--cell 8|9] [--width N] IN OUT\n"
    "       vconv --to NAME -o DIR [-j N] [OPTIONS] FILE...\n"
    "       vconv --check [--from NAME] [--wrap dos|late] [--width N] FILE...\n"
    "       vconv --fix [--from NAME] [--wrap dos|late] [--ice on|off] IN OUT\n=2\n";

// --help and --version answer on standard output with status 0; a call that
// makes no sense gets the usage on standard error and status 2.
TEST(VconvE2E, HelpVersionAndWrongCalls)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    std::string help = shell("cd " + d.path + " && " + VCONV + " --help 2>/dev/null; echo \"=$?\"");
    EXPECT_TRUE(help.starts_with("usage: vconv")) << help;
    for (const char *option : {"--title", "--author", "--group", "--to", "-o", "-j", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.ends_with("=0\n"));
    EXPECT_EQ(shell(VCONV + " --version 2>/dev/null; echo \"=$?\""), "vconv (VorelSketch) 1.02\n=0\n");
    struct Case { const char *args, *why; } cases[] = {
        {"", ""},
        {"ex.vor", ""},
        {"ex.vor a.ans b.ans", ""},
        {"--colour ex.vor a.ans", "vconv: no option --colour\n"},
        {"ex.vor --title", "vconv: --title needs a value\n"},
        {"--to gif -o out ex.vor", "vconv: unknown format 'gif' (the formats are vor, ans, txt, pcb, pipe, ctrla, png, xb or bin)\n"},
        {"--from=doc ex.vor a.ans", "vconv: unknown format 'doc' (the formats are vor, ans, txt, pcb, pipe, ctrla, png, xb or bin)\n"},
        {"ex.vor a.ans --to", "vconv: --to needs a value\n"},
        {"--wrap diagonal ex.vor a.txt", "vconv: --wrap takes dos or late\n"},
        {"--to ans ex.vor", ""},  // one file without -o is no batch
        {"--to ans -o out", "vconv: a batch needs --to, -o and at least one file\n"},
        {"--to ans -o out -j 0 ex.vor", "vconv: -j wants a number of workers (1-1024), not 0\n"},
        {"-j 2 ex.vor a.ans", "vconv: -j goes with a batch\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vconv(d, c.args), c.why + USAGE) << c.args;
        EXPECT_EQ(shell("cd " + d.path + " && " + VCONV + " " + c.args + " 2>/dev/null"), "") << c.args;
    }
    EXPECT_FALSE(std::ifstream(d.path + "/a.ans").good());
}

// --font: the fonts of a file listed; a text written with the letters the
// font lacks said; a file that cannot be read, a font that is not there or
// a text without a letter to draw are status 1 with nothing written.
TEST(VconvE2E, TextInATheDrawFont)
{
    using namespace tdfmake;
    TempDir d;
    d.put("fonts.tdf", file({BLOCKY, COLOURS, OUTLINED}));
    d.put("ex.vor", EXAMPLE);
    Font damaged = BLOCKY;
    damaged.glyphs.push_back({'C', 255, 1, "x"});
    d.put("damaged.tdf", file({damaged}));
    const std::string one = " 1  Blocky        block    spacing 1  AB i\n",
                      two = " 2  Colours       colour   spacing 0  HI\n",
                      list = one + two + " 3  Outlined      outline  spacing 2  @ O\n";
    const std::pair<std::string, std::string> cases[] = {
        {"--font fonts.tdf --list", list + "=0\n"},
        {"--font fonts.tdf:2 --list", two + "=0\n"},
        {"--font damaged.tdf --list", "vconv: damaged.tdf: 1 damaged letter left out (in 1 font)\n" + one + "=0\n"},
        {"--font fonts.tdf --text 'Ab\xC3\xA9z' a.ans", "vconv: font 1 (Blocky) has no letter for \xC3\xA9 z\n=0\n"},
        {"--font fonts.tdf:2 --fg 3 --text H b.ans", "vconv: font 2 (Colours) draws in its own colours: --fg and --bg do nothing\n=0\n"},
        {"--font fonts.tdf --outline 3 --text A c.ans", "vconv: --outline is for outline fonts; font 1 (Blocky) is a block font\n=0\n"},
        {"--font none.tdf --text A x.ans", "vconv: cannot read none.tdf: No such file or directory\n=1\n"},
        {"--font none.tdf --list", "vconv: cannot read none.tdf: No such file or directory\n=1\n"},
        {"--font ex.vor --text A x.ans",
         "vconv: cannot read ex.vor: not a TheDraw font file (it does not begin with \"TheDraw FONTS file\")\n=1\n"},
        {"--font fonts.tdf:4 --text A x.ans", "vconv: fonts.tdf has 3 fonts: there is no font 4\n=1\n"},
        {"--font fonts.tdf --text zz x.ans",
         "vconv: font 1 (Blocky) has no letter for z\nvconv: none of the text's letters is in font 1 (Blocky)\n=1\n"},
        {"--font fonts.tdf --text A nodir/x.ans", "vconv: cannot write nodir/x.ans: No such file or directory\n=1\n"},
    };
    for (const auto &[args, want] : cases) EXPECT_EQ(vconv(d, args), want) << args;
    for (const char *out : {"a.ans", "b.ans", "c.ans"}) EXPECT_NE(read_file(d.path + "/" + out), "") << out;
    EXPECT_EQ(read_file(d.path + "/x.ans"), "");
}

TEST(VconvE2E, TextWrongCalls)
{
    TempDir d;
    d.put("fonts.tdf", tdfmake::file({tdfmake::BLOCKY}));
    const std::pair<const char *, const char *> cases[] = {
        {"--text A a.ans", "--text, --list, --outline, --fg and --bg go with --font"},
        {"--fg 3 ex.vor a.ans", "--text, --list, --outline, --fg and --bg go with --font"},
        {"--font fonts.tdf a.ans", "--font goes with either --text TEXT OUT or --list"},
        {"--font fonts.tdf --list --text A a.ans", "--font goes with either --text TEXT OUT or --list"},
        {"--font fonts.tdf --list a.ans", "--list takes no other file"},
        {"--font fonts.tdf --text A", "--text TEXT writes one file, OUT"},
        {"--font fonts.tdf --text A a.ans b.ans", "--text TEXT writes one file, OUT"},
        {"--font fonts.tdf:x --text A a.ans", "--font FILE:N takes a font's number from 1, not \"x\""},
        {"--font fonts.tdf:0 --text A a.ans", "--font FILE:N takes a font's number from 1, not \"0\""},
        {"--font fonts.tdf --outline 19 --text A a.ans", "--outline takes a style from 0 to 18, not \"19\""},
        {"--font fonts.tdf --fg 16 --text A a.ans", "--fg takes a colour from 0 to 15, not \"16\""},
        {"--font fonts.tdf --bg 8 --text A a.ans", "--bg takes a colour from 0 to 7, not \"8\""},
        {"--font fonts.tdf --text '' a.ans", "--text needs something to draw"},
        {"--font fonts.tdf --text \xE2\x98\x83 a.ans", "--text takes CP437 characters only (the fonts' letters are among them)"},
        {"--font fonts.tdf --from ans --text A a.ans", "--font draws text: --from, --wrap, --width, -o and -j do not go with it"},
        {"--font fonts.tdf -o out --text A", "--font draws text: --from, --wrap, --width, -o and -j do not go with it"},
    };
    for (const auto &[args, why] : cases) EXPECT_EQ(vconv(d, args), "vconv: " + std::string(why) + "\n" + USAGE) << args;
    EXPECT_EQ(read_file(d.path + "/a.ans"), "");
    std::string help = shell(VCONV + " --help");
    for (const char *option : {"--font FILE.tdf[:N]", "--text TEXT", "--outline S", "--fg C", "--list"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// A pack into a directory: names kept with the new extension, a file that
// fails named with its reason while the rest go on, a summary, status 1.
TEST(VconvE2E, BatchConvertsTheRestPastAFailingFile)
{
    TempDir d;
    d.put("one.vor", EXAMPLE);
    d.put("two.VOR", "{B3{F1plain\r\n");
    d.put("three.txt", "text\r\n");
    mkdir((d.path + "/sub").c_str(), 0755);
    d.put("sub/four.ans", EXAMPLE_ANS);
    d.put("odd.doc", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    d.put("old.menu.vor", EXAMPLE);
    std::string said =
        vconv(d, "--to ans -o out -j 2 one.vor missing.vor two.VOR odd.doc sub/four.ans three.txt old.menu.vor");
    EXPECT_NE(said.find("vconv: cannot read missing.vor: No such file or directory\n"), std::string::npos) << said;
    EXPECT_NE(said.find("vconv: odd.doc: not a drawing vsketch can read (PNG)\n"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("vconv: 5 converted, 2 failed\n=1\n")) << said;
    EXPECT_EQ(read_file(d.path + "/out/one.ans"), EXAMPLE_ANS);
    EXPECT_EQ(read_file(d.path + "/out/four.ans"), EXAMPLE_ANS);
    EXPECT_EQ(read_file(d.path + "/out/old.menu.ans"), EXAMPLE_ANS);  // only the last extension goes
    for (const char *made : {"two.ans", "three.ans"}) EXPECT_FALSE(read_file(d.path + "/out/" + made).empty()) << made;
    EXPECT_EQ(shell("ls -A " + d.path + "/out | wc -l"), "5\n");

    // All good: status 0; one worker gives the same files.
    EXPECT_EQ(vconv(d, "--to=vor -o again -j 1 one.vor sub/four.ans"), "vconv: 2 converted, 0 failed\n=0\n");
    EXPECT_EQ(read_file(d.path + "/again/one.vor"), read_file(d.path + "/one.vor"));
    // Two inputs that would write one name: the second fails, not overwrites.
    EXPECT_EQ(vconv(d, "--to vor -o again one.vor sub/one.ans"),
              "sub/one.ans: one.vor has the same output name, again/one.vor\n"
              "vconv: 1 converted, 1 failed\n=1\n");
    // The output directory must be one.
    EXPECT_EQ(vconv(d, "--to vor -o one.vor three.txt"), "vconv: one.vor: not a directory\n=1\n");
}

// On a terminal one line is redrawn with the files done and left and the
// time left, and is gone when the summary comes. A FIFO in the place of an
// output holds one worker until the test reads it.
using VconvBatchE2E = TmuxTest;

TEST_F(VconvBatchE2E, ShowsProgressOnATerminal)
{
    TempDir d;
    std::string names;
    for (const char *name : {"a.vor", "b.vor", "c.vor"}) names += " " + d.put(name, EXAMPLE);
    names += " " + d.put("wait.vor", "late\r\n");
    std::string fifo = d.path + "/out/wait.ans";
    mkdir((d.path + "/out").c_str(), 0755);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TmuxSession t(VCONV + " --to ans -o " + d.path + "/out -j 2" + names);
    EXPECT_TRUE(t.wait_for("3/4 done, 1 left"));
    EXPECT_EQ(t.cursor_y(), 1);  // one line, redrawn in place
    EXPECT_NE(shell("cat " + fifo).find("late"), std::string::npos);
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.wait_for("vconv: 4 converted, 0 failed"));
    EXPECT_EQ(t.screen().find("done"), std::string::npos) << t.screen();
}

// No output of a batch is written over one of its inputs, whatever the
// order of the names, nor over another name of an input.
TEST(VconvE2E, ABatchNeverWritesOverItsInputs)
{
    TempDir d;
    d.put("a.ans", EXAMPLE_ANS);
    d.put("b.ans", EXAMPLE_ANS);
    ASSERT_EQ(vconv(d, "--from vor a.ans a.xb"), "=0\n");  // an XBin unlike what a.ans gives
    const std::string xb = read_file(d.path + "/a.xb");
    const std::string over = "a.ans: its output ./a.xb would write over the input a.xb\n",
                      itself = "a.xb: its output ./a.xb would write over the input a.xb\n";
    EXPECT_EQ(vconv(d, "--to xb -o . a.ans a.xb"), over + itself + "vconv: 0 converted, 2 failed\n=1\n");
    EXPECT_EQ(vconv(d, "--to xb -o . a.xb a.ans"), itself + over + "vconv: 0 converted, 2 failed\n=1\n");
    mkdir((d.path + "/out").c_str(), 0755);
    ASSERT_EQ(link((d.path + "/a.xb").c_str(), (d.path + "/out/b.xb").c_str()), 0);
    EXPECT_EQ(vconv(d, "--to xb -o out b.ans a.xb"),
              "b.ans: its output out/b.xb would write over the input a.xb\nvconv: 1 converted, 1 failed\n=1\n");
    EXPECT_EQ(read_file(d.path + "/a.xb"), xb);
}

// A batch reads regular files only, as the editor does: a FIFO or a device
// among its inputs is refused at once, and the rest go on.
TEST(VconvE2E, ABatchRefusesWhatIsNoRegularFile)
{
    TempDir d;
    d.put("a.vor", EXAMPLE);
    ASSERT_EQ(mkfifo((d.path + "/wait.vor").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (d.path + "/zero.vor").c_str()), 0);
    std::string said = shell("cd " + d.path + " && timeout 20 " + VCONV +
                             " --to ans -o out -j 1 wait.vor a.vor zero.vor 2>&1; echo \"=$?\"");
    EXPECT_EQ(said,
              "vconv: cannot read wait.vor: a FIFO, not a regular file\n"
              "vconv: cannot read zero.vor: a device, not a regular file\n"
              "vconv: 1 converted, 2 failed\n=1\n");
    EXPECT_EQ(read_file(d.path + "/out/a.ans"), EXAMPLE_ANS);
}

// The input is never written over: not by its own name, not through a link.
TEST(VconvE2E, NeverWritesOverTheInput)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    ASSERT_EQ(link((d.path + "/ex.vor").c_str(), (d.path + "/hard.vor").c_str()), 0);
    ASSERT_EQ(symlink("ex.vor", (d.path + "/soft.txt").c_str()), 0);
    EXPECT_EQ(vconv(d, "ex.vor ex.vor"), "vconv: ex.vor is the input file\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor ./hard.vor"), "vconv: ./hard.vor is the input file\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor soft.txt"), "vconv: soft.txt is the input file\n=1\n");
    EXPECT_EQ(read_file(d.path + "/ex.vor"), EXAMPLE);
}

// An existing output is replaced whole, keeping its permissions; one that
// cannot be written stays as it was.
TEST(VconvE2E, ReplacesTheOutputWholeOrNotAtAll)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    d.put("old.ans", std::string(5000, 'o'));
    chmod((d.path + "/old.ans").c_str(), 0640);
    EXPECT_EQ(vconv(d, "ex.vor old.ans"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/old.ans"), EXAMPLE_ANS);
    struct stat st;
    ASSERT_EQ(stat((d.path + "/old.ans").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    chmod((d.path + "/old.ans").c_str(), 0444);
    d.put("two.vor", "two\r\n");
    EXPECT_EQ(vconv(d, "two.vor old.ans"), "vconv: cannot write old.ans: Permission denied\n=1\n");
    EXPECT_EQ(read_file(d.path + "/old.ans"), EXAMPLE_ANS);
    EXPECT_EQ(shell("ls -A " + d.path), "ex.vor\nold.ans\ntwo.vor\n");  // no temporary file left
}

// An endless input (a device, a pipe) is read as far as the row limit, and
// said so; the drawing's first 10000 rows are written.
TEST(VconvE2E, AnEndlessInputStopsAtTheRowLimit)
{
    TempDir d;
    for (const char *in : {"zero.vor", "zero.ans"}) {
        SCOPED_TRACE(in);
        ASSERT_EQ(symlink("/dev/zero", (d.path + "/" + in).c_str()), 0);
        EXPECT_EQ(shell("cd " + d.path + " && timeout 20 " + VCONV + " " + in + " out.txt 2>&1; echo \"=$?\""),
                  std::string("vconv: ") + in + ": only the first 10000 rows were read (the rest left out)\n=0\n");
        std::string txt = read_file(d.path + "/out.txt");
        EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 10000);
    }
    // yes(1) through a FIFO: it ends when vconv stops reading.
    EXPECT_EQ(shell("cd " + d.path + " && mkfifo yes.vor && { yes > yes.vor & } && timeout 20 " + VCONV +
                    " yes.vor out.txt 2>&1; echo \"=$?\""),
              "vconv: yes.vor: only the first 10000 rows were read (the rest left out)\n=0\n");
    EXPECT_EQ(read_file(d.path + "/out.txt").substr(0, 6), "y\r\ny\r\n");
}

// Past a file size limit vconv says why and leaves no temporary file; every
// write error names its reason.
TEST(VconvE2E, WriteErrorsSayWhyAndLeaveNothing)
{
    TempDir d;
    std::string big;
    for (int i = 1; i <= 3000; i++) big += "{F" + std::to_string(1 + i % 9) + "row " + std::to_string(i) + " of a drawing too big\r\n";
    d.put("big.vor", big);
    EXPECT_EQ(shell("cd " + d.path + " && (ulimit -f 4; " + VCONV + " big.vor out.ans) 2>&1; echo \"=$?\""),
              "vconv: cannot write out.ans: File too large\n=1\n");
    EXPECT_EQ(shell("ls -A " + d.path), "big.vor\n");
    const std::string long_name(300, 'n');
    EXPECT_EQ(vconv(d, "big.vor " + long_name + ".ans"), "vconv: cannot write " + long_name + ".ans: File name too long\n=1\n");
    EXPECT_EQ(shell("ls -A " + d.path), "big.vor\n");
}

// Interrupted while it waits on a pipe, vconv ends at once, by the signal:
// no output, no temporary file, no message.
TEST(VconvE2E, AnInterruptWhileReadingLeavesNothing)
{
    TempDir d;
    for (const char *in : {"slow.vor", "slow.ans"}) {
        SCOPED_TRACE(in);
        // A writer that writes nothing, ended when the check is done.
        EXPECT_EQ(shell("cd " + d.path + " && mkfifo " + in + " || exit; sleep 5 > " + in + " 2>/dev/null & w=$!; " + VCONV +
                        " " + in + " out.txt 2> err & p=$!; sleep 0.3; kill -TERM $p; wait $p; echo \"=$?\"; kill $w; rm " + in),
                  "=143\n");
        EXPECT_EQ(read_file(d.path + "/err"), "vconv: stopped: out.txt was not written\n");
        EXPECT_EQ(shell("ls -A " + d.path), "err\n");
    }
}

// Interrupted, the batch ends its workers (one held by a FIFO in the place
// of its output, which no one reads), says what it left and dies of the
// signal, leaving what was done and no temporary file.
TEST(VconvE2E, AnInterruptEndsTheBatchAndItsWorkers)
{
    TempDir d;
    d.put("a.vor", EXAMPLE);
    d.put("slow.vor", EXAMPLE);
    EXPECT_EQ(shell("cd " + d.path + " && mkdir out && mkfifo out/slow.ans && { " + VCONV +
                    " --to ans -o out -j 2 a.vor slow.vor 2> err & p=$!; } && "
                    "for i in $(seq 400); do [ -e out/a.ans ] && break; sleep 0.05; done; "
                    "sleep 0.2; kill -INT $p; wait $p; echo \"=$?\""),
              "=130\n");
    EXPECT_EQ(read_file(d.path + "/err"), "vconv: stopped: 1 converted, 1 not\n");
    EXPECT_EQ(shell("ls -A " + d.path + "/out"), "a.ans\nslow.ans\n");
    EXPECT_EQ(shell("pgrep -f '[v]conv --to ans -o out -j 2 a.vor slow.vor' || echo none"), "none\n");
}

// --check says a line for each kind of problem, then each file's bytes and
// their time on the line; status 0 for none, 1 for any (or a file not
// read), 2 for a wrong call. --fix writes the mended copy and says what it
// did; a second --fix changes nothing.
TEST(VconvE2E, CheckAndFix)
{
    TempDir d;
    d.put("clean.ans", "\x1b[0;1mHi\x1b[0m\r\n");
    d.put("bell.ans", "A\x07" "B\x1b[44m");
    d.put("modern.ans", "\x1b[38;5;9mX\x1b[0m");
    const std::string bell =
        "bell.ans: control: a bell (byte 7), which a terminal rings and the reference renderer draws as a glyph, at "
        "row 1, column 2 (offset 1), %s: written as the look-alike glyph 249\n"
        "bell.ans: no-reset: colours left set at the end of the art, which run on into what the board shows next, at "
        "row 1, column 4 (offset 8), %s: a reset (ESC[0m) written at the end\n";
    auto with = [](std::string text, const std::string &mend) {
        for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, mend);
        return text;
    };
    EXPECT_EQ(vconv(d, "--check clean.ans"), "clean.ans: 14 bytes, 0.1 s at 2400 bps and 0.0 s at 9600 bps; no problems\n=0\n");
    EXPECT_EQ(vconv(d, "--check clean.ans bell.ans"),
              "clean.ans: 14 bytes, 0.1 s at 2400 bps and 0.0 s at 9600 bps; no problems\n" + with(bell, "--fix mends it") +
                  "bell.ans: 8 bytes, 0.0 s at 2400 bps and 0.0 s at 9600 bps; 2 problems, 2 of them mended by --fix\n"
                  "2 files: 1 with problems, 0 not read\n=1\n");
    EXPECT_EQ(vconv(d, "--check none.ans"), "vconv: cannot read none.ans: No such file or directory\n=1\n");
    // From a pipe, read as --from says.
    EXPECT_NE(shell("cd " + d.path + " && " + VCONV + " --check --from ans /dev/stdin < bell.ans").find("no-reset"), std::string::npos);
    EXPECT_EQ(vconv(d, "--fix bell.ans fixed.ans"), with(bell, "mended") + "fixed.ans: 12 bytes written; 2 problems mended, 0 left\n=0\n");
    EXPECT_EQ(read_file(d.path + "/fixed.ans"), "A\xf9" "B\x1b[44m\x1b[0m");
    EXPECT_EQ(vconv(d, "--fix fixed.ans again.ans"), "again.ans: 12 bytes written; 0 problems mended, 0 left\n=0\n");
    EXPECT_EQ(read_file(d.path + "/again.ans"), read_file(d.path + "/fixed.ans"));
    std::string modern = vconv(d, "--fix modern.ans m.ans");
    EXPECT_TRUE(modern.ends_with("m.ans: 14 bytes written; 0 problems mended, 1 left\n=1\n")) << modern;
    EXPECT_NE(modern.find("modern.ans: modern: a colour by number (SGR 38;5 or 48;5), which older terminals do not read, at "
                          "row 1, column 1 (offset 0), not mended: vconv IN OUT writes"), std::string::npos) << modern;
    d.put("menu.pcb", "@X0FHi");
    EXPECT_EQ(vconv(d, "--check menu.pcb"),
              "menu.pcb: 6 bytes, 0.0 s at 2400 bps and 0.0 s at 9600 bps; no problems in its SAUCE record (read as pcb, "
              "not as ANSI art)\n=0\n");
    // To standard output ("-"), the mended art alone; what is said goes to
    // standard error.
    EXPECT_EQ(shell("cd " + d.path + " && " + VCONV + " --fix bell.ans - 2>said | od -An -c; grep -c mended said"),
              "   A 371   B 033   [   4   4   m 033   [   0   m\n3\n");
    EXPECT_EQ(vconv(d, "--fix menu.pcb m.pcb"), "vconv: menu.pcb: --fix mends ANSI art, and this file is read as pcb\n=1\n");
    EXPECT_EQ(vconv(d, "--fix bell.ans bell.ans"), "vconv: bell.ans is the input file\n=1\n");
    for (const char *wrong : {"--check", "--fix bell.ans", "--check --fix bell.ans x.ans", "--check --to ans bell.ans",
                              "--check --ice on bell.ans", "--fix --title T bell.ans x.ans"})
        EXPECT_TRUE(vconv(d, wrong).ends_with("=2\n")) << wrong;
}

// Art of 1000 x 1000 Cells as a BIN's bytes: an image of it takes seconds.
std::string big_bin()
{
    std::string out;
    uint32_t r = 1;
    uint8_t attr = 0x07;
    for (int i = 0; i < 1000 * 1000; i++) {
        r = r * 1103515245 + 12345;
        if ((r >> 16) % 4 == 0) attr = static_cast<uint8_t>(r >> 24);
        out += static_cast<char>(0xB0 + (r >> 8) % 48);
        out += static_cast<char>(attr);
    }
    return out;
}

// vconv making an image of big.bin, 1000 x 1000 Cells, with more
// arguments, and the command that the test runs ($p the vconv) once the
// image's temporary file is in dir (waiting 20 s at most): vconv's exit
// status as "=N", its standard error in err.
std::string image_cut_short(TempDir &d, const std::string &args, const std::string &dir, const std::string &cut)
{
    d.put("big.bin", big_bin());
    return shell("cd " + d.path + " && { " + VCONV + " --width 1000 big.bin " + args + " 2> err & p=$!; } && " +
                 "for i in $(seq 400); do ls -A " + dir + " 2>/dev/null | grep -q '^\\.' && break; sleep 0.05; done; " +
                 cut + "; wait $p; echo \"=$?\"");
}

// Stopped while it makes an image, vconv gives up at once, says so and
// leaves neither the image nor its temporary file.
TEST(VconvE2E, AStopWhileAnImageIsMadeLeavesNothing)
{
    TempDir d;
    EXPECT_EQ(image_cut_short(d, "big.png", ".", "kill -INT $p"), "=130\n");
    EXPECT_EQ(read_file(d.path + "/err"), "vconv: stopped: big.png was not written\n");
    EXPECT_EQ(shell("ls -A " + d.path), "big.bin\nerr\n");
}

// A worker killed while it writes leaves its temporary file; the batch
// removes it and says so.
TEST(VconvE2E, ABatchRemovesWhatAKilledWorkerLeft)
{
    TempDir d;
    EXPECT_EQ(image_cut_short(d, "--to png -o out -j 1", "out", "kill -KILL $(pgrep -P $p)"), "=1\n");
    std::string err = read_file(d.path + "/err");
    EXPECT_TRUE(err.starts_with("big.bin: the conversion ended without a result\n"
                                "big.bin: its temporary file out/.big.png.")) << err;
    EXPECT_TRUE(err.ends_with(" was removed\nvconv: 0 converted, 1 failed\n")) << err;
    EXPECT_EQ(shell("ls -A " + d.path + "/out"), "");
}

}  // namespace
