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
    EXPECT_EQ(vconv(d, "--author x ex.vor t.vor"), "vconv: a SAUCE record goes into an .ans file only\n=1\n");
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
    EXPECT_EQ(vconv(d, "ex.vor a.doc"), "vconv: a.doc: unknown kind of file (.vor, .ans or .txt)\n=1\n");
    EXPECT_EQ(vconv(d, "none.vor a.ans"), "vconv: cannot read none.vor: No such file or directory\n=1\n");
    mkdir((d.path + "/dir.vor").c_str(), 0755);
    EXPECT_EQ(vconv(d, "dir.vor a.ans"), "vconv: cannot read dir.vor: Is a directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor nodir/a.ans"), "vconv: cannot write nodir/a.ans: No such file or directory\n=1\n");
    EXPECT_EQ(vconv(d, "ex.vor dir.vor"), "vconv: cannot write dir.vor: Is a directory\n=1\n");
    EXPECT_FALSE(std::ifstream(d.path + "/a.ans").good());
}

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
    const std::string usage =
        "usage: vconv [--title T] [--author A] [--group G] IN OUT\n"
        "       vconv --to FMT -o DIR [-j N] [--title T] [--author A] [--group G] FILE...\n=2\n";
    struct Case { const char *args, *why; } cases[] = {
        {"", ""},
        {"ex.vor", ""},
        {"ex.vor a.ans b.ans", ""},
        {"--colour ex.vor a.ans", "vconv: no option --colour\n"},
        {"ex.vor --title", "vconv: --title needs a value\n"},
        {"--to gif -o out ex.vor", "vconv: no format is called gif\n"},
        {"--to ans ex.vor", "vconv: a batch needs --to, -o and at least one file\n"},
        {"--to ans -o out", "vconv: a batch needs --to, -o and at least one file\n"},
        {"--to ans -o out -j 0 ex.vor", "vconv: -j wants a number of workers (1-1024), not 0\n"},
        {"-j 2 ex.vor a.ans", "vconv: -j goes with a batch\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vconv(d, c.args), c.why + usage) << c.args;
        EXPECT_EQ(shell("cd " + d.path + " && " + VCONV + " " + c.args + " 2>/dev/null"), "") << c.args;
    }
    EXPECT_FALSE(std::ifstream(d.path + "/a.ans").good());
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
    d.put("odd.doc", "?");
    d.put("old.menu.vor", EXAMPLE);
    std::string said =
        vconv(d, "--to ans -o out -j 2 one.vor missing.vor two.VOR odd.doc sub/four.ans three.txt old.menu.vor");
    EXPECT_NE(said.find("missing.vor: No such file or directory\n"), std::string::npos) << said;
    EXPECT_NE(said.find("odd.doc: unknown kind of file\n"), std::string::npos) << said;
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
// time left, and is gone when the summary comes. A FIFO among the files
// holds one worker until the test writes to it.
using VconvBatchE2E = TmuxTest;

TEST_F(VconvBatchE2E, ShowsProgressOnATerminal)
{
    TempDir d;
    std::string names;
    for (const char *name : {"a.vor", "b.vor", "c.vor"}) names += " " + d.put(name, EXAMPLE);
    std::string fifo = d.path + "/wait.vor";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TmuxSession t(VCONV + " --to ans -o " + d.path + "/out -j 2" + names + " " + fifo);
    EXPECT_TRUE(t.wait_for("3/4 done, 1 left"));
    EXPECT_EQ(t.cursor_y(), 1);  // one line, redrawn in place
    shell("printf 'late\\r\\n' > " + fifo);
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.wait_for("vconv: 4 converted, 0 failed"));
    EXPECT_EQ(t.screen().find("done"), std::string::npos) << t.screen();
    EXPECT_NE(read_file(d.path + "/out/wait.ans").find("late"), std::string::npos);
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

// Interrupted, the batch ends its workers (one held by a FIFO that no one
// writes) and dies of the signal, leaving what was done and no temporary
// file.
TEST(VconvE2E, AnInterruptEndsTheBatchAndItsWorkers)
{
    TempDir d;
    d.put("a.vor", EXAMPLE);
    EXPECT_EQ(shell("cd " + d.path + " && mkfifo slow.vor && " + VCONV +
                    " --to ans -o out -j 2 a.vor slow.vor 2> err & p=$!; sleep 0.5; kill -INT $p; wait $p; echo \"=$?\""),
              "=130\n");
    EXPECT_EQ(read_file(d.path + "/err"), "");
    EXPECT_EQ(shell("ls -A " + d.path + "/out"), "a.ans\n");
    EXPECT_EQ(shell("pgrep -f '[v]conv --to ans -o out -j 2 a.vor slow.vor' || echo none"), "none\n");
}

}  // namespace
