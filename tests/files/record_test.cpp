// Alt-Q, the drawing's SAUCE record in a dialog, through the real editor:
// each field edited, the whole dialog one step of undo, the record written
// with the next export and offered by its questions; and the line the
// export holds when the file it writes would show otherwise on a board.
#include <gtest/gtest.h>

#include "formats/ansi.h"
#include "filetest.h"

namespace {

using RecordDialog = FileTest;

const std::string NO_TEXTS = "<Enter><Enter><Enter>";  // Alt-E's title, author and group as offered

// Keys that go down n items of the dialog.
std::string down(int n) { return repeat("<Down>", n); }

TEST_F(RecordDialog, EveryFieldEdited)
{
    edit("Hi<A-q>"
         "<Enter>Main menu<Enter>" + down(1) + "<Enter>Artist<Enter>" + down(1) + "<Enter>Group<Enter>" + down(1) +
         "<Enter>19961231<Enter>" + down(1) + "<Enter>" + down(1) + "<Enter>" + down(1) + "<Space>" + down(1) +
         "<Enter><C-x>IBM VGA50<Enter>" + down(1) + "<Enter>first<Enter><Enter>second<Enter><Enter><Enter><Esc>");
    ASSERT_TRUE(E.pic.sauce.has_value());
    const Sauce &s = *E.pic.sauce;
    EXPECT_EQ(s.title, "Main menu");
    EXPECT_EQ(s.author, "Artist");
    EXPECT_EQ(s.group, "Group");
    EXPECT_EQ(s.date, "19961231");
    EXPECT_TRUE(E.sauce_dated);
    EXPECT_TRUE(E.ice);
    EXPECT_TRUE(con.ice);
    EXPECT_EQ(row_bytes(1, 26, 28), "iCE");
    EXPECT_NE(s.flags & SAUCE_SPACING, Sauce{}.flags & SAUCE_SPACING);
    EXPECT_NE(s.flags & SAUCE_ASPECT, Sauce{}.flags & SAUCE_ASPECT);
    EXPECT_EQ(s.font, "IBM VGA50");
    EXPECT_EQ(s.comments, (std::vector<std::string>{"first", "second"}));  // an empty new line is none
}

// The switches go round their values; a line is inserted at the selected
// one and deleted; a date that is none is refused.
TEST_F(RecordDialog, SwitchesLinesAndDates)
{
    Sauce flagged;
    flagged.flags = SAUCE_SPACING_8 | SAUCE_ASPECT_LEGACY;
    put_file("art.ans", "A\x1a" + saucerecord(flagged, 1));
    const std::tuple<int, std::string, uint8_t> flags[] = {
        {5, "", SAUCE_SPACING_8}, {5, "<Enter>", SAUCE_SPACING_9}, {5, "<Enter><Space>", 0}, {5, "<Space><Space><Enter>", SAUCE_SPACING_8},
        {6, "<Enter>", SAUCE_ASPECT_SQUARE}, {6, "<Enter><Enter>", 0}, {6, "<Enter><Enter><Enter>", SAUCE_ASPECT_LEGACY}};
    for (auto &[item, keys, bits] : flags) {
        edit("<A-q>" + down(item) + keys + "<Esc>", {"art.ans"});
        EXPECT_EQ(E.pic.sauce->flags & (item == 5 ? SAUCE_SPACING : SAUCE_ASPECT), bits) << keys;
    }
    edit("<A-q>" + down(8) + "<Enter>one<Enter><Enter>three<Enter><Up><Ins>two<Enter><Up><Del><Esc>");
    EXPECT_EQ(E.pic.sauce->comments, (std::vector<std::string>{"two", "three"}));
    edit_frozen("<A-q>" + down(3) + "<Enter>19960231<Enter>");
    EXPECT_EQ(row_bytes(bottom_row(), 1, 38), "Not a date: CCYYMMDD, such as 19961231");
    edit("<A-q>" + down(3) + "<Enter>19960231<Enter> <Esc>");
    EXPECT_FALSE(E.pic.sauce.has_value());  // nothing changed: no record
}

TEST_F(RecordDialog, TheScreenShowsTheRecordAndGoesBack)
{
    put_file("art.ans", "\x1b[1mHi" + std::string("\x1a") + [] {
        Sauce s;
        s.title = "Old title";
        s.author = "Me";
        s.date = "19960101";
        s.comments = {"a comment"};
        return saucerecord(s, 8);
    }());
    edit_frozen("<A-q><Down>", {"art.ans"});
    expect_texts({{1, 1, "SAUCE Record", 0x0F}, {2, 3, "Title          ", 0x0D}, {19, 3, "Old title", 0x0F},
                  {2, 4, "Author         ", 0x5F}, {19, 4, "Me", 0x0F},
                  {19, 6, "19960101 (an export writes the day's date)", 0x0F}, {19, 10, "IBM VGA", 0x0F},
                  {2, 12, "Comments: 1 of 255 lines of 64 characters", 0x05}, {2, 13, "  1 ", 0x0D},
                  {7, 13, "a comment", 0x0F}, {2, 14, "new ", 0x0D}});
    expect_screen_back("Hi", {"<A-q><Esc>", "<A-q>" + down(9) + "<Enter>x<Enter><Esc>"});
}

// More comment lines than the screen shows scroll with the selection.
TEST_F(RecordDialog, CommentLinesScroll)
{
    std::string keys = "<A-q>" + down(8);
    for (int i = 1; i <= 20; i++) keys += "<Enter>line " + std::to_string(i) + "<Enter>";
    edit_frozen(keys);
    int last = bottom_row() - 3;
    EXPECT_EQ(row_bytes(last, 2, 4), "new");
    EXPECT_EQ(row_bytes(last - 1, 7, 13), "line 20");
    edit_frozen(keys + "<Home><PgDn>");
    EXPECT_EQ(row_bytes(13, 7, 12), "line 3") << "a page of lines on from the title";
}

// The dialog is one step of the history: undone, the drawing has the
// record (and the iCE colours) it had before; redone, the edited one.
TEST_F(RecordDialog, UndoAndRedo)
{
    const std::string dialog = "X<A-q><Enter>Title<Enter>" + down(4) + "<Enter><Esc>";
    edit(dialog + "<A-BS>");
    EXPECT_FALSE(E.pic.sauce.has_value());
    EXPECT_FALSE(E.ice);
    EXPECT_EQ(row_bytes(1, 27, 29), "   ");
    EXPECT_EQ(cell_at(1, 2).ch, 'X');  // the typing before it stays
    edit(dialog + "<A-BS><A-r>");
    ASSERT_TRUE(E.pic.sauce.has_value());
    EXPECT_EQ(E.pic.sauce->title, "Title");
    EXPECT_TRUE(E.ice);
    edit(dialog + "<A-BS><A-BS>");
    EXPECT_EQ(cell_at(1, 2).ch, ' ');
    // A load's record goes with the load.
    put_file("art.ans", "A\x1a" + saucerecord(Sauce{}, 1));
    edit("<A-l>art.ans<Enter><A-BS>");
    EXPECT_FALSE(E.pic.sauce.has_value());
}

// The next export writes the record: its texts offered by Alt-E's
// questions, its date as given, its flags, font and comments.
TEST_F(RecordDialog, WrittenWithTheNextExport)
{
    edit_frozen("Hi<A-q><Enter>Menu<Enter>" + down(2) + "<Enter>Grp<Enter><Esc><A-e>out.ans<Enter>");
    expect_texts({{1, 23, "SAUCE record of the file: Enter keeps a text, Ctrl-X clears it", 0x0F}, {2, 25, "Menu", 0x0D}});
    edit("Hi<A-q><Enter>Menu<Enter>" + down(2) + "<Enter>Grp<Enter><Down><Enter>19950505<Enter>" + down(4) +
         "<Enter><C-x>IBM EGA<Enter><Down><Enter>note<Enter><Esc><A-e>out.ans<Enter>" + NO_TEXTS);
    std::optional<Sauce> s = readsauce(get_file("out.ans"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->title, "Menu");
    EXPECT_EQ(s->group, "Grp");
    EXPECT_EQ(s->date, "19950505");
    EXPECT_EQ(s->font, "IBM EGA");
    EXPECT_EQ(s->comments, std::vector<std::string>{"note"});
    EXPECT_EQ(s->flags & ~SAUCE_FLAG_ICE, Sauce{}.flags & ~SAUCE_FLAG_ICE);
    // Without a date of its own the export dates it.
    edit("Hi<A-q><Enter>Menu<Enter><Esc><A-e>today.ans<Enter>" + NO_TEXTS);
    EXPECT_EQ(readsauce(get_file("today.ans"))->date, sauce_today());
}

// The export says in a line it holds what a board would get wrong in the
// file it writes, and nothing for a file that is safe.
TEST_F(RecordDialog, TheExportSaysWhatABoardWouldGetWrong)
{
    edit_frozen("<A-n>Hi<A-e>out.ans<Enter>Title<Enter><Enter><Enter>");  // iCE said, nothing bright
    ASSERT_TRUE(readsauce(get_file("out.ans")).has_value());
    EXPECT_EQ(row_bytes(bottom_row() - 1, 1, 65), "A board would show otherwise: ice-unused (vconv --check says why)");
    EXPECT_EQ(run_attr(bottom_row() - 1, 1, 65), 0x0C);
    edit_frozen("<A-n><C-Left>Hi<A-e>out.ans<Enter>" + NO_TEXTS);  // bright backgrounds, said so
    EXPECT_EQ(row_bytes(bottom_row() - 1, 1, 20), std::string(20, ' '));
    put_file("bell.ans", "\x07" "A");  // a bell glyph: both lines
    edit_frozen("<A-n><A-e>yyTitle<Enter><Enter><Enter>", {"bell.ans"});
    EXPECT_EQ(row_bytes(bottom_row() - 1, 1, 38), "1 control glyph written as look-alike ");
    EXPECT_EQ(row_bytes(bottom_row(), 1, 40), "A board would show otherwise: ice-unused");
}

}  // namespace
