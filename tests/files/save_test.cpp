// The save command through the real editor: every way through the dialog,
// its texts and colours, and the files it leaves.
#include <gtest/gtest.h>

#include <map>

#include "filetest.h"

namespace {

// "Hi" typed at (1,2), white on black, and the cursor taken to row 4: the
// canvas that the cases save, three rows.
const std::string DRAW = "Hi<Down><Down>";
// Byte-exact results for the three rows saved from DRAW. The two blank rows are written out as
// spaces, six a row here and seven in ASCII3, so a change in how either writer ends a row shows up
// in the cases below.
const std::string VOREL3 = "{B1{FGHi\r\n      \r\n      \r\n";
const std::string ASCII3 = "Hi\r\n       \r\n       \r\n";
// One row only, so that a case can tell a rewritten file from an untouched one: two Downs before
// the save turn it into VOREL3, and a refused save must leave START.
const std::string START = "{B1{FGHi\r\n";  // a current file that loads the same canvas

using SaveDialog = FileTest;

// The letters right after Alt-S answer the questions in turn. Without a current file,
// "yout.vor<Enter>v" is y to the line count, the name out.vor, then v for the format. With one, a
// second y or n comes first and accepts or refuses its name: "yyv" writes cur.vor,
// "ynnew.txt<Enter>i" writes new.txt.
TEST_F(SaveDialog, EveryWayThrough)
{
    const DialogCase cases[] = {
        {"no to the line count", false, {}, DRAW + "<A-s>n", {{"out.vor", "<none>"}}},
        {"a new name in the Vorel format", false, {}, DRAW + "<A-s>yout.vor<Enter>v", {{"out.vor", VOREL3}}},
        {"a new name as plain text", false, {}, DRAW + "<A-s>yout.txt<Enter>I", {{"out.txt", ASCII3}}},
        {"the format question waits for V or I", false, {}, DRAW + "<A-s>yout.vor<Enter>x1<Enter>v", {{"out.vor", VOREL3}}},
        {"an empty name gives up", false, {}, DRAW + "<A-s>y<Enter>v", {{"v", "<none>"}}},
        {"an existing file, no to overwriting", false, {{"out.vor", "old"}}, DRAW + "<A-s>yout.vor<Enter>n",
         {{"out.vor", "old"}}},
        {"an existing file, yes to overwriting", false, {{"out.vor", "old"}}, DRAW + "<A-s>yout.vor<Enter>yv",
         {{"out.vor", VOREL3}}},
        {"a hidden file is asked about too", false, {{".out", "old"}}, DRAW + "<A-s>y.out<Enter>n", {{".out", "old"}}},
        {"a pattern that matches counts as existing", false, {{"out.vor", "old"}}, DRAW + "<A-s>yout.v?r<Enter>n",
         {{"out.v?r", "<none>"}}},
        {"the current file, yes: overwritten without asking", true, {{"cur.vor", START}}, "<Down><Down><A-s>yyv",
         {{"cur.vor", VOREL3}}},
        {"the current file, no: another name", true, {{"cur.vor", START}}, "<Down><Down><A-s>ynnew.txt<Enter>i",
         {{"cur.vor", START}, {"new.txt", ASCII3}}},
        {"the current file, no, and an empty name", true, {{"cur.vor", START}}, "<Down><Down><A-s>yn<Enter>",
         {{"cur.vor", START}}},
        {"a directory: not asked about, not written", false, {{"adir/", ""}}, DRAW + "<A-s>yadir<Enter>v<Enter>",
         {{"adir/x", "<none>"}}},
        {"a missing directory", false, {}, DRAW + "<A-s>ynone/out.vor<Enter>v<Enter>", {{"none/out.vor", "<none>"}}},
        {"a name typed in CP437 is a UTF-8 name on disk", false, {}, DRAW + "<A-s>ycaf<x82>.vor<Enter>v",
         {{"caf\xC3\xA9.vor", VOREL3}}},
    };
    for (const DialogCase &k : cases) expect_dialog_case(k);
}

// The dialog leaves the screen, status line included, and the cursor as they
// were, whichever way it ends.
TEST_F(SaveDialog, PutsTheScreenBack)
{
    // For the last way out: a directory cannot be written as a file, so that save fails, and its
    // final Enter answers the error message.
    mkdir("adir", 0755);
    const std::string before = "<C-Up>Hi<F1><Ins>x" + to(40, 13);
    expect_screen_back(before, {"<A-s>n", "<A-s>y<Enter>", "<A-s>yout.vor<Enter>v", "<A-s>yadir<Enter>i<Enter>"});
}

struct DialogScreen {
    const char *what;
    std::string keys;
    std::vector<ScreenText> shown;
};

// Each case starts with cur.vor loaded and stops with the dialog still open. The count offered is
// the cursor's row less the status line: at row 13 it is 12.
TEST_F(SaveDialog, QuestionsTextsAndColours)
{
    // old.vor brings up the overwrite question; adir skips it and fails only after the format is
    // chosen.
    put_file("cur.vor", START);
    put_file("old.vor", "old");
    mkdir("adir", 0755);
    const DialogScreen cases[] = {
        {"the line count", to(1, 13) + "<A-s>",
         {{1, 24, "Save ", 0x05}, {6, 24, "12 ", 0x0F}, {9, 24, "lines? ", 0x05}, {16, 24, "[y/N] ", -1}, {1, 25, std::string(80, ' '), 0x05}}},
        {"the current file", "<A-s>y", {{1, 24, "Save file as:", 0x05}, {14, 24, " cur.vor ? ", 0x0F}, {25, 24, "[y/N] ", -1}}},
        {"the name entry", "<A-s>ynab",
         {{1, 23, "Current File: cur.vor", 0x0F}, {1, 24, "Filename:", 0x05}, {1, 25, ":", 0x05}, {2, 25, "ab", 0x0D}}},
        {"the overwrite question", "<A-s>ynold.vor<Enter>",
         {{1, 24, "old.vor", 0x0F}, {8, 24, " Exists, Overwrite? ", 0x0D}, {28, 24, "[y/N] ", -1}}},
        {"the format question", "<A-s>yy", {{1, 24, "Which Format: (V)orel, Asci(I) : ", 0x0D}}},
        {"a failed save", "<A-s>ynadir<Enter>v", {{1, 24, "Error Saving File!", 0x05}}},
    };
    for (const DialogScreen &k : cases) {
        SCOPED_TRACE(k.what);
        edit_frozen(k.keys, {"cur.vor"});
        expect_texts(k.shown);
    }
}

// A long current name is shortened at its start so that question and
// answer fit on row 24; the start-up message about it likewise.
TEST_F(SaveDialog, LongNamesStayOnTheirRow)
{
    // 76 characters, too long for either line: "Save file as: " takes 14 columns and " ? [y/N] "
    // nine more, 99 in all for a row of 80.
    std::string deep = std::string(70, 'd') + "/x.vor";
    edit_frozen("", {deep});
    EXPECT_EQ(row_bytes(24, 1, 22), "Error Opening File ...");
    EXPECT_EQ(row_bytes(24, 74, 80), "x.vor! ");
    // The leading space answers the start-up message, so that Alt-S reaches the editor.
    edit_frozen(" <A-s>y", {deep});
    EXPECT_EQ(row_bytes(24, 1, 17), "Save file as: ...");
    EXPECT_EQ(row_bytes(24, 71, 80), " ? [y/N]  ");
    // Nothing of the long name has wrapped onto the row below.
    EXPECT_EQ(row_bytes(25, 1, 80), std::string(80, ' '));
}

// The second Alt-S must still offer cur.vor. The cursor never leaves the first drawing row, so
// other.vor gets one row.
TEST_F(SaveDialog, ANewNameDoesNotBecomeTheCurrentFile)
{
    put_file("cur.vor", START);
    edit_frozen("<A-s>ynother.vor<Enter>v<A-s>y", {"cur.vor"});
    EXPECT_EQ(row_bytes(24, 1, 24), "Save file as: cur.vor ? ");
    EXPECT_EQ(get_file("other.vor"), "{B1{FGHi\r\n");
}

}  // namespace
