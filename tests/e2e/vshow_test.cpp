// vshow in a real terminal and into pipes: what it prints, where, in which
// colours, and how it leaves the terminal for the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tmux.h"

namespace {

constexpr int MAX_ROWS = 10000;  // the readers' row limit

const std::string VSHOW = VSHOW_BIN;

const std::string EXAMPLE = "{B2{FFHi{FD!{B1{F8\r\n      \r\n";

// ------------------------------------------------------------ messages ---

using VshowE2E = TmuxTest;

const std::string USAGE = "usage: vshow [--wrap dos|late] [--baud N] [FILE | -]\n       vshow --help | --version\n";

// Every message goes to standard error, a line of its own, standard output
// keeping the drawing alone; the status says how it went: 0 shown, 1 not,
// 2 a wrong call.
TEST_F(VshowE2E, MessagesOnStandardErrorAndTheStatus)
{
    TempDir d;
    std::string f = d.put("ex.vor", "x"), empty = d.put("e.vor", "");
    const std::pair<std::string, std::string> cases[] = {
        {d.path + "/none.vor", "File does not Exist! (" + d.path + "/none.vor: No such file or directory)\n=1\n"},
        {d.path, "vshow: " + d.path + ": Is a directory\n=1\n"},
        {f + " " + f, "vshow: one file at a time, not also \"" + f + "\"\n" + USAGE + "=2\n"},
        {"--bogus " + f, USAGE + "=2\n"},
        {empty, "=0\n"},
        {f, "=0\n"},
    };
    for (const auto &[args, said] : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(shell(VSHOW + " " + args + " 2>&1 >/dev/null; echo \"=$?\""), said);
        if (said != "=0\n") {
            EXPECT_EQ(shell(VSHOW + " " + args + " 2>/dev/null"), "");
        }
    }
    // On the terminal the message ends its line: the shell goes on below.
    TmuxSession t("cd " + d.path + " && " + VSHOW + " none.vor; printf '<prompt>'");
    ASSERT_TRUE(t.wait_for("<prompt>"));
    EXPECT_TRUE(t.screen().starts_with("File does not Exist! (none.vor: No such file or directory)\n<prompt>")) << t.screen();
}

// Without a name standard input is read, unless it is the terminal; "-"
// names it.
TEST_F(VshowE2E, StandardInput)
{
    TempDir d;
    std::string f = d.put("ex.vor", "{B2{FFHi\r\n");
    const std::string shown = "\x1b[0;93;44mHi\x1b[0m\r\n";
    EXPECT_EQ(shell("cat " + f + " | " + VSHOW + " | cat"), shown);
    EXPECT_EQ(shell(VSHOW + " - < " + f + " | cat"), shown);
    EXPECT_EQ(shell("cat " + f + " | " + VSHOW + " --wrap dos - | cat"), shown);
    TmuxSession t(VSHOW);
    EXPECT_TRUE(t.wait_for("Must specify a filename!"));
    EXPECT_EQ(t.wait_exit(), 2);
    EXPECT_NE(t.screen().find(USAGE.substr(0, 20)), std::string::npos);
}

// ----------------------------------------------------- the drawing shown ---

// The worked example, byte for byte, as a pipe or a file receives it: the
// first colours from a reset, then only what changes.
TEST_F(VshowE2E, TheStreamIntoAPipeOrAFile)
{
    TempDir d;
    std::string f = d.put("ex.vor", EXAMPLE);
    // The blue background is reset before the line end, or a terminal that
    // scrolls would paint the next row blue.
    const std::string stream = "\x1b[0;93;44mHi\x1b[91m!\x1b[0m\r\n\x1b[0;37;40m      \r\n\x1b[0m";
    EXPECT_EQ(shell(VSHOW + " " + f + " | cat"), stream);
    shell(VSHOW + " " + f + " > " + d.path + "/ex.ans");
    EXPECT_EQ(read_file(d.path + "/ex.ans"), stream);
}

// A drawing's colours are sent whatever they are, light grey on black (the
// console's start colours) before any other included; blink never.
TEST_F(VshowE2E, EveryColourOfTheDrawingIsSent)
{
    struct Case {
        const char *file, *stream;
    } cases[] = {
        {"{B1{F8grey\r\n", "\x1b[0;37;40mgrey\r\n\x1b[0m"},
        {"{F8grey{FFyellow{B5on red", "\x1b[0;37;40mgrey\x1b[93myellow\x1b[41mon red\x1b[0m"},
        {"white", "\x1b[0;97;40mwhite\x1b[0m"},
        {"{B2{B1{F8{FG", ""},  // codes alone send nothing
    };
    TempDir d;
    for (const Case &c : cases) {
        std::string f = d.put("c.vor", c.file);
        EXPECT_EQ(shell(VSHOW + " " + f + " | cat"), c.stream) << c.file;
    }
}

TEST_F(VshowE2E, ColoursOnTheTerminalAndResetForTheShell)
{
    TempDir d;
    std::string f = d.put("ex.vor", EXAMPLE + "{B5{FEend");
    TmuxSession t(VSHOW + " " + f + "; printf '<prompt>'");
    ASSERT_TRUE(t.wait_for("<prompt>"));
    auto pane = t.cells();
    EXPECT_EQ(shown_at(pane, 1, 1).glyph(), "H");
    EXPECT_EQ(shown_at(pane, 1, 1).attr(), 0x1E);
    EXPECT_EQ(shown_at(pane, 3, 1).attr(), 0x1C);
    EXPECT_EQ(shown_at(pane, 1, 3).attr(), 0x4D);
    EXPECT_EQ(shown_at(pane, 4, 3).glyph(), "<");
    EXPECT_EQ(shown_at(pane, 4, 3).attr(), 0x07);  // the shell's own colours
}

TEST_F(VshowE2E, StartsWhereTheCursorStands)
{
    TempDir d;
    std::string f = d.put("two.vor", "{FEfirst\r\nsecond\r\n");
    TmuxSession t("printf 'abc'; " + VSHOW + " " + f + "; printf '<end>'");
    ASSERT_TRUE(t.wait_for("<end>"));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, s.find('\n')), "abcfirst");
    EXPECT_NE(s.find("\nsecond\n<end>"), std::string::npos);
}

// A wider terminal still gets the drawing's 80 columns per row.
TEST_F(VshowE2E, WrapsAfterColumn80OnAWiderTerminal)
{
    TempDir d;
    std::string f = d.put("wide.vor", std::string(85, 'x') + "\r\nnext\r\n");
    TmuxSession t("sleep 0.5; " + VSHOW + " " + f + "; printf '<end>'");
    t.tmux("resize-window", "-x 100 -y 25");
    ASSERT_TRUE(t.wait_for("<end>", 5000));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, s.find('\n')), std::string(80, 'x'));
    EXPECT_NE(s.find("\nxxxxx\nnext\n<end>"), std::string::npos) << s;
}

// 24 lines from the top row fill rows 1-24 and leave the cursor on row 25.
TEST_F(VshowE2E, TwentyFourLinesFromTheTop)
{
    TempDir d;
    std::string lines;
    for (int i = 1; i <= 24; i++) lines += "line " + std::to_string(i) + "\r\n";
    std::string f = d.put("24.vor", lines);
    TmuxSession t("clear; " + VSHOW + " " + f);
    ASSERT_TRUE(t.wait_for("line 24"));
    std::string s = t.screen();
    EXPECT_EQ(s.substr(0, 7), "line 1\n");
    EXPECT_EQ(t.cursor_y(), 25);
    EXPECT_EQ(t.cursor_x(), 1);
}

// --help and --version answer on standard output with status 0, before
// the terminal is asked anything; a mistake gets the usage on standard
// error and status 2.
TEST_F(VshowE2E, HelpVersionAndMistakes)
{
    std::string help = shell(VSHOW + " --help 2>/dev/null; echo \"=$?\"");
    EXPECT_TRUE(help.starts_with(USAGE)) << help;
    EXPECT_TRUE(help.ends_with("\n=0\n")) << help;
    EXPECT_EQ(shell(VSHOW + " --version 2>/dev/null; echo \"=$?\""), "vshow (VorelSketch) 1.02\n=0\n");
    for (const char *args : {"--bogus", "-x file.vor", "--wrap diagonal file.vor"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(shell(VSHOW + " " + args + " 2>&1 >/dev/null; echo \"=$?\""), USAGE + "=2\n");
        EXPECT_EQ(shell(VSHOW + " " + args + " 2>/dev/null"), "");
    }
    TmuxSession t(VSHOW + " --version");
    EXPECT_TRUE(t.wait_for("vshow (VorelSketch) 1.02"));
    EXPECT_EQ(t.wait_exit(), 0);
}

// A file of another kind is refused by name, status 1; so is one that its
// own reader cannot read.
TEST_F(VshowE2E, UnreadableKindsAreRefused)
{
    TempDir d;
    const struct {
        const char *name;
        std::string bytes;
        std::string why;
    } files[] = {
        {"pic.ans", "GIF89a" + std::string(64, '\x07'), "not a drawing vsketch can read (GIF)"},
        {"menu.xb", "XBIN\x1a\x50\x00\x19\x00\x10\x00", "not an XBin file (no XBIN header)"},
    };
    for (const auto &file : files) {
        std::string f = d.put(file.name, file.bytes);
        EXPECT_EQ(shell(VSHOW + " " + f + " 2>/dev/null; echo \"=$?\""), "=1\n");
        EXPECT_EQ(shell(VSHOW + " " + f + " 2>&1 >/dev/null"), "vshow: " + f + ": " + file.why + "\n");
    }
}

// ------------------------------------------------------------ ANSI art ---

// Bit 7 is a bright background only when the record says iCE; vshow never
// blinks.
TEST_F(VshowE2E, AnsiArtIntoAPipeWithAndWithoutIce)
{
    TempDir d;
    const std::string art = "\x1b[5;44mA\x1b[0mB\r\n";
    std::string record = "SAUCE00" + std::string(75, ' ') + "20261216" + std::string(4, '\0') +
                         std::string("\x01\x01\x50\x00\x01\x00\x00\x00\x00\x00\x00\x0d", 12) + "IBM VGA" +
                         std::string(15, '\0');
    std::string ice = d.put("ice.ans", art + "\x1a" + record), plain = d.put("plain.ans", art);
    EXPECT_EQ(shell(VSHOW + " " + ice + " | cat"), "\x1b[0;37;104mA\x1b[40mB\r\n\x1b[0m");
    EXPECT_EQ(shell(VSHOW + " " + plain + " | cat"), "\x1b[0;37;44mA\x1b[40mB\r\n\x1b[0m");
}

// On a terminal the art starts at the left edge, below what stood there.
TEST_F(VshowE2E, AnsiArtOnTheTerminal)
{
    TempDir d;
    std::string f = d.put("art.ans", "\x1b[1;33;44m" + std::string(80, '#') + "\x1b[0mnext\r\n");
    TmuxSession t("printf 'abc'; " + VSHOW + " " + f + "; printf '<end>'");
    ASSERT_TRUE(t.wait_for("<end>"));
    auto pane = t.cells();
    EXPECT_EQ(shown_at(pane, 1, 2).glyph(), "#");
    EXPECT_EQ(shown_at(pane, 80, 2).attr(), 0x1E);
    EXPECT_EQ(shown_at(pane, 1, 3).glyph(), "n");
    EXPECT_EQ(shown_at(pane, 1, 4).glyph(), "<");
}

// Rows in a background colour: reset before every line end, also where a
// full row wraps, so that a scrolling terminal paints no stripes.
TEST_F(VshowE2E, NoLineEndWhileABackgroundIsSet)
{
    TempDir d;
    std::string f = d.put("bg.ans", "\x1b[44m" + std::string(80, '#') + "\x1b[41mshort\r\n\x1b[42mx");
    EXPECT_EQ(shell(VSHOW + " " + f + " | cat"),
              "\x1b[0;37;44m" + std::string(80, '#') + "\x1b[0m\r\n\x1b[0;37;41mshort\x1b[0m\r\n\x1b[0;37;42mx\x1b[0m\r\n");
    // On the terminal, 30 such rows scroll it: the rows below the art stay
    // in the shell's colours.
    std::string many;
    for (int i = 0; i < 30; i++) many += "\x1b[4" + std::to_string(1 + i % 6) + "mrow\r\n";
    std::string g = d.put("many.ans", many);
    TmuxSession t(VSHOW + " " + g + "; printf '<end>'");
    ASSERT_TRUE(t.wait_for("<end>"));
    auto pane = t.cells();
    for (int y = 1; y < 25; y++) EXPECT_EQ(shown_at(pane, 10, y).attr(), 0x07) << "row " << y;
}

// Today's colours: taken as the nearest VGA ones and said once; with
// COLORTERM=truecolor the VGA colours go out exactly.
TEST_F(VshowE2E, TodaysColoursAndTrueColour)
{
    TempDir d;
    std::string f = d.put("m.ans", "\x1b[38;5;208mA\x1b[94mB");
    EXPECT_EQ(shell("COLORTERM= " + VSHOW + " " + f + " 2>&1 | cat"),
              "\x1b[0;33;40mA\x1b[94mB\r\n\x1b[0mvshow: " + f + ": colours approximated to the 16 VGA colours\n");
    EXPECT_EQ(shell("COLORTERM=truecolor " + VSHOW + " " + f + " 2>/dev/null | cat"),
              "\x1b[0;38;2;170;85;0;48;2;0;0;0mA\x1b[38;2;85;85;255mB\r\n\x1b[0m");
    EXPECT_EQ(shell("COLORTERM=24bit " + VSHOW + " " + f + " 2>/dev/null | cat"),
              shell("COLORTERM=truecolor " + VSHOW + " " + f + " 2>/dev/null | cat"));
}

// Art without a record whose full rows end in line ends is laid out as a
// late-wrapping terminal shows it; --wrap dos says otherwise.
TEST_F(VshowE2E, TheWrapGuessedOrGiven)
{
    TempDir d;
    std::string f = d.put("late.ans", std::string(80, 'a') + "\r\nb\r\n");
    EXPECT_EQ(shell("COLORTERM= " + VSHOW + " " + f + " | cat"), "\x1b[0;37;40m" + std::string(80, 'a') + "\r\nb\r\n\x1b[0m");
    EXPECT_EQ(shell("COLORTERM= " + VSHOW + " --wrap dos " + f + " | cat"),
              "\x1b[0;37;40m" + std::string(80, 'a') + "\r\n\r\nb\r\n\x1b[0m");
}

// PCBoard, pipe and Ctrl-A screens are shown as art, by extension or codes.
TEST_F(VshowE2E, ScreensInBbsCodes)
{
    TempDir d;
    const std::string shown = "\x1b[0;93;44mHi\x1b[91m!\x1b[0m\r\n";  // no background left set at the line end
    const std::pair<const char *, std::string> files[] = {
        {"menu.pcb", "@X1EHi@X1C!@X07\r\n"},
        {"menu.bbs", "@X1EHi@X1C!@X07\r\n"},
        {"menu.msg", "|14|17Hi|12!|07|16\r\n"},
        {"menu.asc", "\x01N\x01Y\x01" "4\x01HHi\x01R!\x01N\r\n"},
    };
    for (const auto &[name, bytes] : files) EXPECT_EQ(shell(VSHOW + " " + d.put(name, bytes) + " | cat"), shown) << name;
}

// ---------------------------------------------------------- --baud N ---

// Paced, the same bytes go out as unpaced; a speed that is no whole number
// of bits per second is refused before anything is shown.
TEST_F(VshowE2E, AtAModemsSpeedTheSameBytes)
{
    TempDir d;
    std::string f = d.put("ex.vor", EXAMPLE);
    EXPECT_EQ(shell(VSHOW + " --baud 9600 " + f + " | cat"), shell(VSHOW + " " + f + " | cat"));
    EXPECT_EQ(shell(VSHOW + " --baud=9600 " + f + " | cat"), shell(VSHOW + " " + f + " | cat"));
    const std::string refused = "vshow: --baud takes bits per second, a whole number from 1 to 1000000000\n=1\n";
    for (const char *speed : {"0", "fast", "-300", "2400.5", ""})
        EXPECT_EQ(shell(VSHOW + " --baud '" + speed + "' " + f + " 2>&1; echo \"=$?\""), refused) << speed;
    EXPECT_EQ(shell(VSHOW + " --baud 2>&1; echo \"=$?\""), refused);
    EXPECT_EQ(shell(VSHOW + " --baud= " + f + " 2>&1; echo \"=$?\""), refused);
}

// Ctrl-C in the middle of a slow drawing ends it at once, by the signal,
// and gives the shell its colours back.
TEST_F(VshowE2E, CtrlCStopsASlowDrawing)
{
    TempDir d;
    std::string rows;
    for (int i = 0; i < 20; i++) rows += "|15|17" + std::string(60, 'x') + "|07|16\r\n";
    std::string f = d.put("slow.msg", rows);
    // The shell ignores the interrupt, so that it lives to say how vshow ended.
    TmuxSession t("trap '' INT; " + VSHOW + " --baud 1200 " + f + "; echo \" =$?\"; printf '<prompt>'");
    ASSERT_TRUE(t.wait_for(std::string(60, 'x')));
    auto start = std::chrono::steady_clock::now();
    t.keys("C-c");
    ASSERT_TRUE(t.wait_for("<prompt>"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    auto pane = t.cells();
    int y = 1;
    while (y < 25 && shown_at(pane, 1, y + 1).glyph() != "<") y++;
    ASSERT_LT(y, 20) << "the drawing went on";
    int x = 1;
    while (x < 80 && shown_at(pane, x, y).glyph() != "=") x++;
    ASSERT_EQ(shown_at(pane, x + 1, y).glyph(), "1");
    EXPECT_EQ(shown_at(pane, x, y).attr(), 0x07);  // "=130" in the shell's own colours
    EXPECT_EQ(shown_at(pane, 1, y + 1).attr(), 0x07);
}

// Ctrl-Z in the middle of a slow drawing: the shell's "Stopped" in its own
// colours, and after fg the drawing goes on in its colours where it
// stopped, to its end; no code is cut by what the terminal echoes.
TEST_F(VshowE2E, CtrlZPutsTheColoursBackAndFgGoesOn)
{
    TempDir d;
    std::string rows;
    for (int i = 0; i < 12; i++) rows += "|15|17" + std::string(60, 'x') + "|07|16\r\n";
    d.put("slow.msg", rows);
    TmuxSession t("cd " + d.path + " && PS1='<sh>' bash --norc --noprofile -i");
    ASSERT_TRUE(t.wait_for("<sh>"));
    t.type(VSHOW + " --baud 2400 slow.msg");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("xxxxx"));
    t.keys("C-z");
    ASSERT_TRUE(t.wait_for("Stopped"));
    t.type("fg; printf '<%s>' end");  // "<end>" only once it has run
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("<end>", 10000));
    auto pane = t.cells();
    std::string s = t.screen();
    SCOPED_TRACE(s);
    auto row_of = [&](const std::string &text) { return static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(s.find(text)), '\n')) + 1; };
    EXPECT_EQ(shown_at(pane, 5, row_of("Stopped")).attr(), 0x07);
    EXPECT_EQ(shown_at(pane, 1, row_of("<end>")).attr(), 0x07);
    int xs = 0;
    for (int y = 1; y <= 25; y++)
        for (int x = 1; x <= 80; x++)
            if (shown_at(pane, x, y).glyph() == "x") {
                xs++;
                EXPECT_EQ(shown_at(pane, x, y).attr(), 0x1F) << x << "," << y;
            }
    EXPECT_EQ(xs, 12 * 60);
    EXPECT_EQ(s.find("0m"), std::string::npos);
}

// ------------------------------------------------------- pipes and signals ---

// Art in a regular file is shown as its rows settle, before it is read to
// its end; from a pipe it is laid out whole first. Both print the same,
// codes that go back early and bright backgrounds late included.
TEST_F(VshowE2E, ArtFromAFileAsFromAPipe)
{
    TempDir d;
    std::string art = "\x1b[2J\x1b[H\x1b[1;34mtitle\x1b[3;1H";
    for (int row = 0; row < 3000; row++) {
        art += "\x1b[0;3" + std::to_string(row % 8) + "m\xdb\xdb\xb1 row " + std::to_string(row) + "\x1b[12C\xb0";
        art += row % 7 ? "\r\n" : std::string(62 - std::to_string(row).size(), '\xdc');
        if (row == 2500) art += "\x1b[44;105m bright \x1b[0m\r\n";
    }
    d.put("art.ans", art);
    std::string file = shell(VSHOW + " " + d.path + "/art.ans | md5sum");
    std::string pipe = shell("cd " + d.path + " && mkfifo pipe.ans && { cat art.ans > pipe.ans & } && " + VSHOW +
                             " pipe.ans | md5sum");
    EXPECT_EQ(file, pipe);
    EXPECT_EQ(shell(VSHOW + " " + d.path + "/art.ans | grep -c 'row 2999'"), "1\n");
}

// A viewer has no row limit: a drawing or art of any length is shown
// whole, an endless pipe for as long as the drawing's reader reads it.
TEST_F(VshowE2E, AnyLengthIsShownWhole)
{
    TempDir d;
    EXPECT_EQ(shell("cd " + d.path + " && mkfifo yes.vor && { yes > yes.vor & } && " + VSHOW +
                    " yes.vor 2>err | head -n 25000 | grep -c y; cat err"),
              "25000\n");
    std::string art = "awk 'BEGIN { for (i = 1; i <= 25000; i++) printf \"\\033[0;3%dmrow %d\\r\\n\", i % 8, i }'";
    EXPECT_EQ(shell(art + " > " + d.path + "/tall.ans && " + VSHOW + " " + d.path + "/tall.ans 2>&1 | grep -c row"),
              "25000\n");
    EXPECT_EQ(shell(art + " | " + VSHOW + " 2>&1 | grep -ac 'row 25000'"), "1\n");
}

// Screens in BBS codes keep the readers' row limit; on the terminal too,
// one cut there is followed by the line that says so.
TEST_F(VshowE2E, ACutDrawingIsToldOfOnTheTerminal)
{
    TempDir d;
    std::string rows = "@X1F";
    for (int i = 0; i <= MAX_ROWS; i++) rows += "y\r\n";
    d.put("tall.pcb", rows);
    TmuxSession t("cd " + d.path + " && " + VSHOW + " tall.pcb; printf '<end>'");
    EXPECT_TRUE(t.wait_for("vshow: tall.pcb: only the first 10000 rows were read (the rest left out)"));
    EXPECT_TRUE(t.wait_for("<end>"));
}

// Interrupted while it waits on a pipe, vshow ends at once, by the signal,
// with nothing more to say.
TEST_F(VshowE2E, AnInterruptWhileWaitingOnAPipeEndsIt)
{
    TempDir d;
    auto start = std::chrono::steady_clock::now();
    // A writer that writes nothing, ended when the check is done.
    EXPECT_EQ(shell("cd " + d.path + " && mkfifo slow.vor || exit; sleep 5 > slow.vor 2>/dev/null & w=$!; " + VSHOW +
                    " slow.vor > out 2>&1 & p=$!; sleep 0.3; kill -INT $p; wait $p; echo \"=$?\"; kill $w"),
              "=130\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(read_file(d.path + "/out"), "");
}

}  // namespace
