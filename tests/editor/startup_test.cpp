// Start-up, the status line, the main loop's bookkeeping, clear and exit,
// and the end of input.
#include <fstream>
#include <iterator>

#include "harness.h"

#include "commands/charsets.h"

namespace {

using StartupTest = EditorTest;

const std::string SET1_LINE = "Set 1 : 1=┌ 2=┐ 3=└ 4=┘ 5=─ 6=│ 7=├ 8=┤ 9=┴ 10=┬   ";

void expect_attr_run(int x1, int x2, int y, int attr)
{
    for (int x = x1; x <= x2; x++) EXPECT_EQ(attr_at(x, y), attr) << "at (" << x << "," << y << ")";
}

// The editor's state as start-up leaves it.
void expect_start_state()
{
    expect_cursor(1, 2);
    EXPECT_EQ(con.shape, CursorShape::Block);
    EXPECT_EQ(E.fg_color, 15);
    EXPECT_EQ(E.bg_color, 0);
    EXPECT_EQ(E.overwrite_flag, 1);
    EXPECT_EQ(E.current_set, 0);
}

// The screen right after start-up: only the status line's fields.
void expect_fresh_editor()
{
    EXPECT_EQ(row_text(1, 1, 5), "(1,1)");
    expect_attr_run(1, 5, 1, 0x0C);
    EXPECT_EQ(row_text(1, 12, 16), "Color");
    expect_attr_run(12, 16, 1, 0x0F);
    EXPECT_EQ(row_text(1, 30), SET1_LINE);
    expect_attr_run(30, 80, 1, 0x1F);
    EXPECT_EQ(row_text(1, 6, 11), std::string(6, ' '));
    EXPECT_EQ(row_text(1, 17, 29), std::string(13, ' '));
    for (int y = 2; y <= SCREEN_H; y++) EXPECT_EQ(row_text(y), std::string(80, ' ')) << "row " << y;
    expect_start_state();
    EXPECT_EQ(con.wscroll, 0);
}

}  // namespace

TEST_F(StartupTest, TitleBoxWaitsForAKeyWithTheCursorHidden)
{
    EXPECT_EQ(run_frozen(""), 1);  // no key ever comes
    EXPECT_EQ(row_bytes(10, 30, 55), "\xD5" + std::string(24, '\xCD') + "\xB8");
    EXPECT_EQ(row_text(11, 30, 55), "│   VorelSketch v1.02ß   │");
    EXPECT_EQ(row_bytes(12, 30, 55), "\xD4" + std::string(24, '\xCD') + "\xBE");
    for (int y = 10; y <= 12; y++) expect_attr_run(30, 55, y, 0x4F);
    EXPECT_EQ(row_text(11, 1, 29), std::string(29, ' '));
    EXPECT_EQ(row_text(11, 56, 80), std::string(25, ' '));
    EXPECT_EQ(con.shape, CursorShape::Hidden);

    // What is kept when no key comes is the empty drawing, not the box.
    script_reset();
    EXPECT_EQ(script_run(vsketch_main, {}), 1);
    for (int y = 1; y <= SCREEN_H; y++) EXPECT_EQ(row_text(y), std::string(80, ' '));
}

TEST_F(StartupTest, AnyKeyIncludingAWholeExtendedKeyDismissesTheTitle)
{
    for (const char *key : {"x", "<F1>", "<A-x>"}) {
        SCOPED_TRACE(key);
        script_reset();
        script_keys(key);
        EXPECT_EQ(script_run(vsketch_main, {}), 1);
        expect_fresh_editor();
    }
}

// After each key the position field is rewritten over the old one: canvas
// row first, then the column, then one blank.
TEST_F(StartupTest, PositionFieldAfterEveryKey)
{
    struct Case {
        std::string keys;
        std::string field;  // columns 1-8 of row 1
    } cases[] = {
        {"<Ins><Ins>", "(1,1)   "},
        {"<PgDn><End>", "(24,80) "},
        {to(10, 11) + "<Left>", "(10,9)  "},
        {"<F11>", "(1,1)   "},
        {"<S-F1>", "(1,1)   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        edit(c.keys);
        EXPECT_EQ(row_text(1, 1, 8), c.field);
        expect_attr_run(1, static_cast<int>(c.field.find(')')) + 2, 1, 0x0C);
        for (int y = 2; y <= SCREEN_H; y++) EXPECT_EQ(row_text(y), std::string(80, ' '));
        EXPECT_EQ(con.attr, 0x0F) << "drawing colours current";
    }
}

TEST_F(StartupTest, SampleOfEqualColoursIsInvisible)
{
    edit("<C-Up>");  // white becomes black, on black
    EXPECT_EQ(E.fg_color, 0);
    EXPECT_EQ(row_text(1, 12, 16), "Color");
    expect_attr_run(12, 16, 1, 0x00);
    EXPECT_EQ(con.attr, 0x00);
}

TEST_F(StartupTest, CommandLineNameBecomesTheCurrentFileAndDoesNotOutliveTheRun)
{
    edit("<Ins>", {"missing.vsk"});  // the key acknowledges the loader's message
    EXPECT_EQ(E.current_file, "missing.vsk");
    edit("");
    EXPECT_EQ(E.current_file, "");
}

TEST_F(StartupTest, EachRunStartsAfresh)
{
    edit("<Ins><A-5><C-Up><C-Right>" + to(9, 9));
    EXPECT_EQ(E.current_set, 14);
    edit("");
    expect_fresh_editor();
}

// ------------------------------------------------------- clear and exit ---

TEST_F(StartupTest, ClearScreenAnsweredYesStartsTheEditorAgain)
{
    EXPECT_EQ(edit("<Ins><A-3><C-Down><C-Right>" + to(7, 9) + "hello<A-c>y", {"name.vsk"}), 1);
    EXPECT_EQ(row_text(1, 1, 6), "(1,1) ");
    // Cleared in light red, the fields drawn over it.
    expect_attr_run(1, 11, 1, 0x0C);
    expect_attr_run(17, 29, 1, 0x0C);
    expect_attr_run(12, 16, 1, 0x0F);
    EXPECT_EQ(row_text(1, 30), SET1_LINE);
    EXPECT_EQ(row_text(1, 20, 25), "      ");
    for (int y = 2; y <= SCREEN_H; y++) {
        EXPECT_EQ(row_text(y), std::string(80, ' '));
        expect_attr_run(1, 80, y, 0x0C);
    }
    expect_start_state();
    EXPECT_EQ(E.current_file, "name.vsk");
    EXPECT_EQ(con.wscroll, 0);
}

TEST_F(StartupTest, ConfirmationQuestionsOnTheBottomRows)
{
    for (const char *q : {"Clear Screen? ", "Exit VorelSketch? "}) {
        SCOPED_TRACE(q);
        std::string question = q;
        edit_frozen(to(5, 23) + "row 23" + "<PgDn>row 25" + (question[0] == 'C' ? "<A-c>" : "<A-x>"));
        EXPECT_EQ(row_text(23, 5, 10), "row 23");
        EXPECT_EQ(row_text(24), question + "[y/N] " + std::string(80 - question.size() - 6, ' '));
        EXPECT_EQ(row_text(25), std::string(80, ' '));
        for (int y = 24; y <= 25; y++) expect_attr_run(1, 80, y, 0x0C);
        expect_cursor(static_cast<int>(question.size()) + 7, 24);
    }
}

// The question covers rows 24 and 25; any answer but yes puts back every
// Cell, the cursor and the state.
TEST_F(StartupTest, ConfirmationsAnsweredNoRestoreTheScreenCellForCell)
{
    std::string drawing = "<Ins><A-2><C-Up><C-Right><PgDn>" + A80 + "<Home><Up>" + A80 + to(30, 10) + "abc";
    edit(drawing);
    std::vector<Cell> before = screen_snapshot();
    int x = con.x, y = con.y;
    for (const char *answer : {"<A-c>n", "<A-c>N", "<A-c><Enter>", "<A-x>n", "<A-x><Enter>", "<A-c>q<Esc><F1>n"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(edit(drawing + answer), 1);
        EXPECT_TRUE(screen_snapshot() == before);
        expect_cursor(x, y);
        EXPECT_EQ(con.shape, CursorShape::Underline);
        EXPECT_EQ(E.overwrite_flag, 0);
        EXPECT_EQ(E.current_set, 11);
        EXPECT_EQ(E.fg_color, 0);
        EXPECT_EQ(E.bg_color, 1);
    }
}

// An extended key is no letter: Del (scan code 83, "S"), Ctrl-Left (115,
// "s") and Alt-2 (121, "y") neither quit nor clear.
TEST_F(StartupTest, ExtendedKeysAreNoAnswerToAConfirmation)
{
    const std::string drawing = to(3, 5) + "keep";
    edit(drawing);
    std::vector<Cell> before = screen_snapshot();
    for (const char *q : {"<A-x>", "<A-c>"})
        for (const char *stray : {"<Del>", "<C-Left>", "<A-2>"}) {
            SCOPED_TRACE(std::string(q) + stray);
            EXPECT_EQ(edit(drawing + q + stray + "n"), 1);
            EXPECT_TRUE(screen_snapshot() == before);
        }
}

TEST_F(StartupTest, ExitAnsweredYesEndsWithStatusZero)
{
    for (const char *yes : {"y", "Y", "s", "S"}) {
        SCOPED_TRACE(yes);
        EXPECT_EQ(edit("<Ins>" + to(5, 5) + "abc<A-x>" + yes + "more"), 0);
        EXPECT_EQ(script_left(), 4u) << "nothing read after the answer";
        for (int y = 1; y <= SCREEN_H; y++) {
            EXPECT_EQ(row_text(y), std::string(80, ' '));
            expect_attr_run(1, 80, y, 0x0C);
        }
        expect_cursor(1, 1);
        EXPECT_EQ(con.shape, CursorShape::Underline);
    }
}

// ------------------------------------------------------- end of input ---

TEST_F(StartupTest, EndOfInputEndsWithStatusOneWhereverTheEditorWaits)
{
    // The tools' dialogs too: the META browser, the loader, the saver.
    for (const char *keys : {"", "abc", "<A-x>", "<A-c>", "<A-f>", "<A-f><Down>", "<Esc>", "<A-l>", "<A-s>y"})
        EXPECT_EQ(edit(keys), 1) << keys;
    EXPECT_EQ(console_keyboard_lost, nullptr) << "the handler ends with the editor";
}

// A dialog open when the keys run out is taken off first: what is left on
// the screen, and kept, is the drawing.
TEST_F(StartupTest, EndOfInputInsideADialogLeavesTheDrawing)
{
    edit("<Ins>" + to(3, 24) + "drawing");
    std::vector<Cell> drawing = screen_snapshot();
    for (const char *dialog : {"<A-x>", "<A-c>", "<A-f><Down><Down>"}) {
        SCOPED_TRACE(dialog);
        edit("<Ins>" + to(3, 24) + "drawing" + dialog);
        EXPECT_TRUE(screen_snapshot() == drawing);
    }
}

// What is kept is the whole picture: a loaded drawing taller than the view
// keeps the rows below it too, and a block half-way through a move is not
// in it.
TEST_F(StartupTest, EndOfInputKeepsEveryRowOfThePicture)
{
    std::string file;
    for (int i = 1; i <= 30; i++) file += "line " + std::to_string(i) + "\r\n";
    std::ofstream("tall.vor", std::ios::binary) << file;
    edit("X<A-b><Right><Right> m<Down><Down>", {"tall.vor"});
    std::string kept = rescued("tall.vor.save");
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = kept.find("\r\n", at)) != std::string::npos; at = end + 2) rows.push_back(kept.substr(at, end - at));
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_NE(rows[0].find("Xine 1"), std::string::npos);
    EXPECT_NE(rows[6].find("line 7"), std::string::npos);
    EXPECT_NE(rows[29].find("line 30"), std::string::npos);
}
