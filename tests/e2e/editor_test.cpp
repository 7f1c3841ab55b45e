// vsketch in a real terminal: tmux runs it in an 80x25 pane, keys arrive
// as a terminal sends them, and the pane's glyphs, colours and cursor are
// what a user would see.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tmux.h"

namespace {

// A running vsketch, with the terminal's modes noted before it starts and
// after it ends in the session's working directory, and its process id.
struct Editor {
    TmuxSession t;

    // 16 colours, which the checks below name as PC attributes.
    explicit Editor(const std::string &args = "")
        : t("stty -g > before; sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " VSKETCH_BIN " " + args +
                "; s=$?; stty -g > after; exit $s",
            "COLORTERM=")
    {
    }

    // Waits for the title box and dismisses it.
    void start() { pass_title(t); }

    // Glyphs and attribute of the Cells from (x, y) on, as many as text has.
    void expect(int x, int y, const std::string &text, int attr = -1) { expect_shown(t, x, y, text, attr); }

    void expect_cursor(int x, int y)
    {
        EXPECT_EQ(t.cursor_x(), x);
        EXPECT_EQ(t.cursor_y(), y);
    }

    // Sends the program the signal.
    void send(int sig)
    {
        int pid = std::atoi(t.file("pid").c_str());
        ASSERT_GT(pid, 0);
        kill(pid, sig);
    }

    // The pane's mouse reporting: presses, releases and drags (1002, which
    // takes the place of 1000's clicks alone) and their SGR form (1006).
    std::string mouse_modes() { return t.tmux("display -p", "'#{mouse_button_flag} #{mouse_sgr_flag}'"); }

    // The tty modes as they were, and the mouse no longer reported.
    bool modes_as_before()
    {
        std::string before = t.file("before"), after = t.file("after");
        return !before.empty() && before == after && mouse_modes() == "0 0\n";
    }

    // Alt-X answered yes: status 0 and the terminal as it was.
    void leave()
    {
        t.keys("M-x");
        ASSERT_TRUE(t.wait_for("Exit VorelSketch? [y/N]"));
        t.type("y");
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_TRUE(modes_as_before());
    }
};

}  // namespace

using EditorE2E = TmuxTest;

TEST_F(EditorE2E, TitleBoxThenTheStatusLine)
{
    Editor e;
    ASSERT_TRUE(e.t.wait_for("VorelSketch v1.02ß"));
    e.expect(30, 10, "╒════════════════════════╕", 0x4F);
    e.expect(30, 11, "│   VorelSketch v1.02ß   │", 0x4F);
    e.expect(30, 12, "╘════════════════════════╛", 0x4F);
    e.t.keys("F1");  // an extended key is consumed whole
    ASSERT_TRUE(e.t.wait_for("Set 1 : 1=┌"));
    e.expect(1, 1, "(1,1)", 0x0C);
    e.expect(12, 1, "Color", 0x0F);
    e.expect(30, 1, "Set 1 : 1=┌ 2=┐ 3=└ 4=┘ 5=─ 6=│ 7=├ 8=┤ 9=┴ 10=┬   ", 0x1F);
    e.expect(1, 2, std::string(80, ' '));
    e.expect_cursor(1, 2);
}

TEST_F(EditorE2E, TypingSetsColoursAndInsertMode)
{
    Editor e;
    e.start();
    e.t.type("Hello");
    e.t.keys("F1 M-F3 F1 C-Up C-Up");
    e.t.type("ab");
    e.t.keys("Home Right IC");
    e.t.type("X");
    ASSERT_TRUE(e.t.wait_for("(1,3) "));
    e.expect(1, 2, "HXello┌╒ab ");
    e.expect(1, 2, "H", 0x0F);
    e.expect(2, 2, "X", 0x01);  // C-Up twice: white, black, blue
    e.expect(3, 2, "ello┌╒", 0x0F);
    e.expect(9, 2, "ab", 0x01);
    e.expect(30, 1, "Set 3 : 1=╒", 0x1F);
    e.expect(12, 1, "Color", 0x01);
    e.expect(20, 1, "Insert", 0x0A);
    e.expect_cursor(3, 2);
}

TEST_F(EditorE2E, DeleteAndColumnShifts)
{
    Editor e;
    e.start();
    e.t.type("abcdef");
    e.t.keys("Down Home");
    e.t.type("123456");
    e.t.keys("C-Right PgUp Home DC");  // drawing colours white on blue
    ASSERT_TRUE(e.t.wait_for("bcdef"));
    e.expect(1, 2, "bcdef ", 0x0F);
    e.expect(80, 2, " ", 0x0F);  // Del blanks column 80 in the foreground on black
    e.t.keys("M-Right");
    ASSERT_TRUE(e.t.wait_for(" bcdef"));
    e.expect(1, 2, " bcdef", 0x0F);
    e.expect(1, 3, " 123456", 0x0F);
    e.expect(1, 25, " ", 0x0F);
    e.t.keys("End M-Left");
    ASSERT_TRUE(e.t.wait_for("(1,80) "));
    e.expect(1, 2, "bcdef ", 0x0F);
    e.expect(1, 3, "123456 ", 0x0F);
    e.expect(80, 2, " ", 0x1F);  // the whole canvas moved: the drawing colours
    e.expect(80, 25, " ", 0x1F);
    e.expect_cursor(80, 2);
    e.t.keys("Home C-Up M-Left");  // column 1: the whole canvas again
    ASSERT_TRUE(e.t.wait_for("cdef"));
    e.expect(1, 2, "cdef", 0x0F);
    e.expect(79, 2, " ", 0x1F);
    e.expect(80, 2, " ", 0x10);
}

// The same edits on the three kinds of terminal the painter tells apart by
// TERM: tmux by its own name (erasing in colours), GNU screen (inserting and
// deleting rows and Cells, no colour erase) and a VT100 (Cells only). The
// pane must show the same glyphs, and the same colours where not blank
// (capture-pane cannot show the colour of erased Cells at a row's end).
TEST_F(EditorE2E, EveryKindOfTerminalShowsTheSameDrawing)
{
    std::string shown[3];
    int kind = 0;
    for (const char *term : {"TERM=tmux-256color", "TERM=screen-256color", "TERM=vt100"}) {
        SCOPED_TRACE(term);
        TmuxSession t(VSKETCH_BIN, std::string("COLORTERM= ") + term);
        pass_title(t);
        t.type("abcdef");
        t.keys("Down Home C-Right");
        t.type("123456");
        t.keys("Down Home C-Up");
        t.type("\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90 wxyz");
        t.keys("Up Home M-y Up M-i Down Right DC IC");
        t.type("QR");
        t.keys("M-Right M-Right M-Left Down Down M-y");
        t.type("end");
        ASSERT_TRUE(t.wait_for("end"));
        Pane pane = t.cells();
        for (int y = 1; y <= 25; y++) {
            std::string row;
            for (int x = 1; x <= 80; x++) {
                Shown s = shown_at(pane, x, y);
                row += s.glyph();
                if (s.glyph() != " ") row += "[" + std::to_string(s.attr()) + "]";
            }
            shown[kind] += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
        }
        kind++;
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
}

TEST_F(EditorE2E, ControlGlyphsAndTheBottomRow)
{
    Editor e;
    e.start();
    e.t.keys("C-a C-l PgDn End");
    e.t.type("Z");
    ASSERT_TRUE(e.t.wait_for("(24,1) "));
    e.expect(1, 2, "☺♀");
    e.expect(80, 25, "Z", 0x0F);
    e.expect_cursor(1, 25);
    e.t.keys("C-j Enter");  // neither leaves the canvas at the bottom
    e.t.type("q");
    ASSERT_TRUE(e.t.wait_for("(24,2) "));
    e.expect(1, 25, "q", 0x0F);
    e.expect(1, 1, "(24,2) ", 0x0C);
    e.expect(1, 2, "☺♀");
}

TEST_F(EditorE2E, ClearScreenAnsweredNoThenYes)
{
    Editor e;
    e.start();
    e.t.type("keep me");
    e.t.keys("M-c");
    ASSERT_TRUE(e.t.wait_for("Clear Screen? [y/N]"));
    e.expect(1, 24, "Clear Screen? [y/N] ", 0x0C);
    e.t.keys("n");
    ASSERT_TRUE(e.t.wait_for("(1,8) "));
    EXPECT_EQ(e.t.screen().find("Clear Screen"), std::string::npos);
    e.expect(1, 2, "keep me", 0x0F);
    e.expect(1, 24, std::string(80, ' '), 0x0F);
    e.expect_cursor(8, 2);
    e.t.keys("M-c");
    ASSERT_TRUE(e.t.wait_for("Clear Screen? [y/N]"));
    e.t.keys("y");
    ASSERT_TRUE(e.t.wait_for("(1,1) "));
    EXPECT_EQ(e.t.screen().find("keep me"), std::string::npos);
    e.expect(1, 2, std::string(80, ' '), 0x0C);
    e.expect_cursor(1, 2);
}

// Extended keys are no answer: a stray Del (scan code 83, "S"), Ctrl-Left
// (115, "s") or Alt-2 (121, "y") at the question does not quit.
TEST_F(EditorE2E, ExitAnsweredYesGivesTheTerminalBack)
{
    Editor e;
    e.start();
    e.t.type("work");
    EXPECT_EQ(e.mouse_modes(), "1 1\n");
    for (const char *answer : {"n", "y"}) {
        e.t.keys("M-x");
        ASSERT_TRUE(e.t.wait_for("Exit VorelSketch? [y/N]"));
        e.t.keys("DC C-Left M-2");
        e.t.type(answer);
    }
    EXPECT_EQ(e.t.wait_exit(), 0);
    EXPECT_TRUE(e.modes_as_before());
}

TEST_F(EditorE2E, TerminationEndsWithAFailureStatusAndTheTerminalBack)
{
    Editor e;
    e.start();
    e.t.type("unsaved");
    ASSERT_TRUE(e.t.wait_for("(1,8) "));
    e.send(SIGTERM);
    EXPECT_EQ(e.t.wait_exit(), 1);
    EXPECT_TRUE(e.modes_as_before());
    // The drawing was kept.
    EXPECT_NE(read_as_vorel(e.t.workdir + "/vsketch.save").find("unsaved"), std::string::npos);
}

TEST_F(EditorE2E, HelpAndVersionLeaveTheTerminalAlone)
{
    struct Case {
        const char *arg;
        const char *first_line;
    } cases[] = {{"--version", "VorelSketch v1.02ß\n"}, {"--help", "Usage: vsketch [FILE]\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        std::string out = shell(std::string(VSKETCH_BIN " ") + c.arg + "; echo status $?");
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.first_line);
        EXPECT_NE(out.find("\nstatus 0\n"), std::string::npos);
        Editor e(c.arg);  // on a terminal
        EXPECT_EQ(e.t.wait_exit(), 0);
        EXPECT_TRUE(e.modes_as_before());
    }
}

// A hang-up while the META browser or one of its lists is open keeps the
// drawing under it, not the browser's frames.
TEST_F(EditorE2E, HangUpWhileTheMetaBrowserIsOpenKeepsTheDrawing)
{
    struct Case {
        const char *keys, *shown;
    } cases[] = {{"", "META Categories"}, {"Enter", "META Variables"}, {"NPage Enter", "Quorvex .97 Metas"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        Editor e;
        e.start();
        e.t.type("my drawing");
        ASSERT_TRUE(e.t.wait_for("(1,11) "));
        e.t.keys("Escape");
        ASSERT_TRUE(e.t.wait_for("META Categories"));
        if (*c.keys) e.t.keys(c.keys);
        ASSERT_TRUE(e.t.wait_for(c.shown));
        e.send(SIGHUP);
        EXPECT_EQ(e.t.wait_exit(), 1);
        std::string kept = read_as_vorel(e.t.workdir + "/vsketch.save");
        EXPECT_NE(kept.find("my drawing"), std::string::npos) << kept;
        EXPECT_EQ(kept.find("META"), std::string::npos) << kept;
        EXPECT_EQ(kept.find("Quorvex"), std::string::npos) << kept;
    }
}

TEST_F(EditorE2E, ClicksPlaceTheCursorAndAltBackspaceUndoes)
{
    Editor e;
    e.start();
    e.t.type("abc");
    ASSERT_TRUE(e.t.wait_for("(1,4) "));
    e.t.type("\x1b[<0;10;5M\x1b[<0;10;5m");  // a click as xterm reports it: press, release
    ASSERT_TRUE(e.t.wait_for("(4,10) "));
    e.expect_cursor(10, 5);
    e.t.type("\x1b[<64;30;9M\x1b[<2;30;9M\x1b[<2;30;9m");  // the wheel and the right button: nothing
    e.t.type("\x1b[M *%");                                // the old X10 form of the same click
    e.t.type("x");
    ASSERT_TRUE(e.t.wait_for("(4,11) "));
    e.expect(10, 5, "x");
    e.t.keys("M-BSpace");  // Alt-Backspace, as ESC DEL
    ASSERT_TRUE(e.t.wait_for("(4,10) "));
    e.expect(10, 5, " ");
    e.t.keys("M-BSpace");
    ASSERT_TRUE(e.t.wait_for("(1,1) "));
    e.expect(1, 2, "   ");
    e.t.keys("M-r");
    ASSERT_TRUE(e.t.wait_for("(1,4) "));
    e.expect(1, 2, "abc");
    e.leave();
}

namespace {

// A drawing that takes the editor a while to read: 240 MB of colour codes
// and nothing to draw, so that no row limit ends it early.
std::string slow_file(TempDir &d)
{
    std::string codes = "{F1{B2";
    while (codes.size() < (240u << 20)) codes += codes;
    return d.put("slow.vor", codes);
}

}  // namespace

// A stop signal or a resize that comes while a key runs (a long load) is
// acted on at once, not after the next key: the editor ends with its rescue
// file and the terminal back, as when it waits.
TEST_F(EditorE2E, ASignalWhileAFileLoadsIsActedOnAtOnce)
{
    TempDir d;
    const std::string slow = slow_file(d);
    {
        SCOPED_TRACE("at start-up");
        Editor e(slow);
        ASSERT_TRUE(e.t.wait_for("VorelSketch v1.02ß"));
        e.t.keys("Space");
        sleep_ms(200);
        e.send(SIGTERM);
        EXPECT_EQ(e.t.wait_exit(), 1);
        EXPECT_TRUE(e.modes_as_before());
        EXPECT_TRUE(read_as_vorel(e.t.workdir + "/vsketch.save").starts_with("{B1{FG"));
    }
    {
        SCOPED_TRACE("just after Alt-L's last key");
        Editor e;
        e.start();
        e.t.type("mine");
        ASSERT_TRUE(e.t.wait_for("(1,5) "));
        e.t.keys("M-l");
        ASSERT_TRUE(e.t.wait_for("Filename:"));
        e.t.type(slow);
        e.t.keys("Enter");
        sleep_ms(100);
        e.send(SIGTERM);
        EXPECT_EQ(e.t.wait_exit(), 1);
        EXPECT_TRUE(e.modes_as_before());
        // The drawing as it was before the load.
        std::string kept = read_as_vorel(e.t.workdir + "/vsketch.save");
        EXPECT_TRUE(kept.starts_with("{B1{FGmine")) << kept.substr(0, 40);
    }
    {
        SCOPED_TRACE("a resize");
        Editor e(slow);
        ASSERT_TRUE(e.t.wait_for("VorelSketch v1.02ß"));
        e.t.keys("Space");
        sleep_ms(200);
        e.t.tmux("resize-window", "-x 60 -y 20");
        EXPECT_TRUE(e.t.wait_for("Please enlarge the terminal to 80x24 (now 60x20).", 30000));  // once the load is done
    }
}

// A FIFO, a device or a directory is no drawing file: refused with a
// message, at start-up and with Alt-L, and the editor goes on.
TEST_F(EditorE2E, AFifoOrADeviceIsRefusedAndTheEditorGoesOn)
{
    TempDir d;
    ASSERT_EQ(mkfifo((d.path + "/pipe.vor").c_str(), 0600), 0);
    Editor e(d.path + "/pipe.vor");
    ASSERT_TRUE(e.t.wait_for("VorelSketch v1.02ß"));
    e.t.keys("Space");
    ASSERT_TRUE(e.t.wait_for("Error Opening File " + d.path + "/pipe.vor: not a regular file!"));
    e.t.keys("Space");
    ASSERT_TRUE(e.t.wait_for("Set 1 : 1=┌"));
    e.t.type("kept");
    for (const std::string &name : {std::string("/dev/zero"), d.path + "/pipe.vor", d.path}) {
        SCOPED_TRACE(name);
        e.t.keys("M-l");
        ASSERT_TRUE(e.t.wait_for("Filename:"));
        e.t.type(name);
        e.t.keys("Enter");
        ASSERT_TRUE(e.t.wait_for("Not a regular file!"));
        e.t.keys("Space");
        ASSERT_TRUE(wait_until([&] { return e.t.screen().find("Not a regular file!") == std::string::npos; }));
        e.expect(1, 2, "kept");
    }
    e.leave();
}

// With iCE on the terminal shows the bright background drawn with, and the
// status line says so; off again, the pen falls to the dark half and the
// mark goes.
TEST_F(EditorE2E, IceColoursDrawnOnTheTerminal)
{
    Editor e;
    e.start();
    e.t.keys("M-n C-Right C-Right C-Right C-Right C-Right C-Right C-Right C-Right C-Right");
    e.t.type("X");
    ASSERT_TRUE(e.t.wait_for("iCE"));
    e.expect(1, 2, "X", 0x9F);  // white on light blue, SGR 104
    e.expect(12, 1, "Color", 0x9F);
    e.expect(26, 1, "iCE", 0x0B);
    e.expect(29, 1, " Set");
    e.t.keys("M-n");
    ASSERT_TRUE(wait_until([&] { return shown_at(e.t.cells(), 26, 1).glyph() == " "; }));
    e.expect(12, 1, "Color", 0x1F);
    e.expect(26, 1, "    ");
}

// Alt-Q in a real terminal: the dialog, a title typed, Esc; the export
// offers the title and writes it, and names what a board would show
// otherwise (iCE said, nothing bright) in the line it holds.
TEST_F(EditorE2E, TheRecordDialogAndTheExportsLine)
{
    Editor e;
    e.start();
    e.t.keys("M-q");
    ASSERT_TRUE(e.t.wait_for("SAUCE Record"));
    e.t.keys("Enter");
    e.t.type("Menu");
    e.t.keys("Enter Down Down Down Down Enter");
    ASSERT_TRUE(e.t.wait_for("iCE Colors       On"));
    e.t.keys("Escape");
    ASSERT_TRUE(e.t.wait_for("iCE"));
    e.t.type("Hi");
    e.t.keys("M-e");
    ASSERT_TRUE(e.t.wait_for("Filename:"));
    e.t.type("out.ans");
    e.t.keys("Enter");
    ASSERT_TRUE(e.t.wait_for("Menu"));
    e.t.keys("Enter Enter Enter");
    ASSERT_TRUE(e.t.wait_for("A board would show otherwise: ice-unused"));
    EXPECT_NE(e.t.file("out.ans").find("SAUCE00Menu"), std::string::npos);
    e.t.keys("Space");
    e.leave();
}
