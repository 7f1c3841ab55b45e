// vconv on real files in a scratch directory: what it writes, its exit
// status and its one-line messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(vconv(d, "EX.ANS ex.Txt"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/ex.Txt"), "Hi!\r\n");
}

TEST(VconvE2E, AnyHeight)
{
    TempDir d;
    std::string ans;
    for (int i = 1; i <= 60; i++) ans += "\x1b[" + std::to_string(31 + i % 7) + "mrow " + std::to_string(i) + "\r\n";
    d.put("tall.ans", ans);
    EXPECT_EQ(vconv(d, "tall.ans tall.txt"), "=0\n");
    std::string txt = read_file(d.path + "/tall.txt");
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 60);
    EXPECT_TRUE(txt.ends_with("row 60\r\n"));
    EXPECT_EQ(vconv(d, "tall.ans tall.vor"), "=0\n");
    EXPECT_EQ(vconv(d, "tall.vor again.ans"), "=0\n");
    EXPECT_EQ(vconv(d, "again.ans again.txt"), "=0\n");
    EXPECT_EQ(read_file(d.path + "/again.txt"), txt);
}

TEST(VconvE2E, SauceWhenAsked)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    EXPECT_EQ(vconv(d, "--title 'Main menu' --author=Sysop --group 'The Gr\xc3\xbcp' ex.vor s.ans"), "=0\n");
    std::string s = read_file(d.path + "/s.ans");
    ASSERT_EQ(s.size(), EXAMPLE_ANS.size() + 129);
    EXPECT_EQ(s.substr(0, EXAMPLE_ANS.size() + 1), EXAMPLE_ANS + "\x1a");
    EXPECT_EQ(s.substr(EXAMPLE_ANS.size() + 1, 16), "SAUCE00Main menu");
    EXPECT_EQ(s.substr(EXAMPLE_ANS.size() + 1 + 42, 8), "Sysop   ");
    EXPECT_EQ(s.substr(EXAMPLE_ANS.size() + 1 + 62, 9), "The Gr\x81p ");  // CP437
    EXPECT_EQ(vconv(d, "--title " + std::string(36, 't') + " ex.vor t.ans"), "vconv: the title has room for 35 characters\n=1\n");
    EXPECT_EQ(vconv(d, "--author x ex.vor t.vor"), "vconv: a SAUCE record goes into .ans and .bin files only\n=1\n");
}

TEST(VconvE2E, LookAlikesAreCounted)
{
    TempDir d;
    d.put("esc.vor", "a\x1b" "b\x1b\r\n");
    EXPECT_EQ(vconv(d, "esc.vor esc.ans"), "vconv: 2 cells with control glyphs were written as look-alikes\n=0\n");
    EXPECT_EQ(read_file(d.path + "/esc.ans"), "\x1b[0m\x1b[1ma\x11" "b\x11\x1b[0m\r\n\x1b[0m");
}

TEST(VconvE2E, MistakesGiveOneLineAndStatus1)
{
    TempDir d;
    d.put("ex.vor", EXAMPLE);
    const std::string usage =
        "vconv: usage: vconv [--title T] [--author A] [--group G] [--ice on|off] [--cell 8|9] [--width N] IN OUT\n=1\n";
    EXPECT_EQ(vconv(d, ""), usage);
    EXPECT_EQ(vconv(d, "ex.vor"), usage);
    EXPECT_EQ(vconv(d, "ex.vor a.ans b.ans"), usage);
    EXPECT_EQ(vconv(d, "--colour ex.vor a.ans"), usage);
    EXPECT_EQ(vconv(d, "ex.vor a.doc"), "vconv: a.doc: unknown kind of file (.vor, .ans, .txt, .png, .xb or .bin)\n=1\n");
    EXPECT_EQ(vconv(d, "none.vor a.ans"), "vconv: cannot read none.vor: No such file or directory\n=1\n");
    mkdir((d.path + "/dir.vor").c_str(), 0755);
    EXPECT_EQ(vconv(d, "dir.vor a.ans"), "vconv: cannot read dir.vor: Is a directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor nodir/a.ans"), "vconv: cannot write nodir/a.ans: No such file or directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor dir.vor"), "vconv: cannot write dir.vor: Is a directory\n=1\n");
    EXPECT_FALSE(std::ifstream(d.path + "/a.ans").good());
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
        EXPECT_EQ(read_file(d.path + "/err"), "");
        EXPECT_EQ(shell("ls -A " + d.path), "err\n");
    }
}

}  // namespace
