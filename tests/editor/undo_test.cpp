// The history on its own: console operations stand in for keys, and each
// is recorded as the main loop records a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/undo.h"
#include "screen/console.h"
#include "script.h"

namespace {

struct HistoryTest : ::testing::Test {
    void SetUp() override
    {
        script_reset();
        _wscroll = 0;  // as the editor keeps it: the bottom-right Cell does not scroll
        history_reset();
    }
};

struct Shot {
    std::vector<Cell> cells;
    int x, y;
    bool operator==(const Shot &) const = default;
};

Shot shot() { return {screen_snapshot(), con.x, con.y}; }

// A "key": writes text at (x, y) in attribute a, then records it.
void put(int x, int y, const std::string &text, bool typed = false, uint8_t a = 0x1E)
{
    cursorto(x, y);
    textattr(a);
    cprintf("%s", text.c_str());
    if (typed) history_typed();
    history_record();
}

// Undoes everything, checking each state on the way back, then redoes it
// all, checking each state on the way forward.
void expect_undo_redo(const std::vector<Shot> &states)
{
    for (size_t i = states.size() - 1; i > 0; i--) {
        ASSERT_TRUE(history_undo()) << i;
        EXPECT_TRUE(shot() == states[i - 1]) << "after undo to state " << i - 1;
    }
    EXPECT_FALSE(history_undo());
    for (size_t i = 1; i < states.size(); i++) {
        ASSERT_TRUE(history_redo()) << i;
        EXPECT_TRUE(shot() == states[i]) << "after redo to state " << i;
    }
    EXPECT_FALSE(history_redo());
}

}  // namespace

TEST_F(HistoryTest, EachChangeUndoesAndRedoesCellForCellWithTheCursor)
{
    std::vector<Shot> states = {shot()};
    put(10, 5, "word");
    states.push_back(shot());
    moverect(1, 5, 79, 5, 2, 5);  // a row shifted
    history_record();
    states.push_back(shot());
    cursorto(1, 7);
    insertline();  // the canvas below moves
    history_record();
    states.push_back(shot());
    textattr(0x0C);
    setwindow(1, 2, SCREEN_W, SCREEN_H);
    clearwindow();  // every Cell
    setwindow(1, 1, SCREEN_W, SCREEN_H);
    history_record();
    states.push_back(shot());
    put(80, 25, "!");  // the last Cell
    states.push_back(shot());
    EXPECT_EQ(history_undoable(), 5u);
    expect_undo_redo(states);
}

TEST_F(HistoryTest, TypedCharactersOnOneRowAreOneStep)
{
    Shot start = shot();
    put(3, 4, "a", true);
    put(4, 4, "b", true);
    moverect(5, 4, 79, 4, 6, 4);  // insert mode makes room
    put(5, 4, "c", true);
    put(1, 4, "d", true);  // moved back on the same row between keys
    Shot typed = shot();
    EXPECT_EQ(history_undoable(), 1u);
    put(1, 5, "e", true);  // another row
    put(2, 5, "f", false); // not typed: ends the run
    put(3, 5, "g", true);
    EXPECT_EQ(history_undoable(), 4u);
    for (int i = 0; i < 3; i++) history_undo();
    EXPECT_TRUE(shot() == typed);
    history_undo();
    EXPECT_TRUE(shot() == start);
}

TEST_F(HistoryTest, AKeyThatChangesNothingIsNoStepAndEndsARun)
{
    put(3, 4, "a", true);
    cursorto(9, 9);
    history_record();  // the cursor moved
    put(1, 1, "status");    // row 1 is not the canvas
    put(3, 4, "a");         // the same Cell written again
    EXPECT_EQ(history_undoable(), 1u);
    put(4, 4, "b", true);
    EXPECT_EQ(history_undoable(), 2u);
    ASSERT_TRUE(history_undo());
    EXPECT_EQ(con.x, 4);  // where the key before left the cursor
    EXPECT_EQ(con.y, 4);
}

TEST_F(HistoryTest, ANewChangeDropsWhatWasUndone)
{
    put(1, 2, "one");
    put(1, 3, "two");
    history_undo();
    EXPECT_EQ(history_redoable(), 1u);
    put(1, 4, "three");
    EXPECT_EQ(history_redoable(), 0u);
    EXPECT_FALSE(history_redo());
    EXPECT_EQ(row_text(3, 1, 3), "   ");
    history_undo();
    history_undo();
    EXPECT_EQ(row_text(2, 1, 3), "   ");
}

TEST_F(HistoryTest, KeepsTheLastThousandSteps)
{
    const int n = static_cast<int>(HISTORY_STEPS) + 25;
    for (int i = 0; i < n; i++) put(1 + i % 80, 2 + (i / 80) % 24, std::string(1, 'A' + i % 26));
    EXPECT_EQ(history_undoable(), HISTORY_STEPS);
    while (history_undo()) {
    }
    // The first 25 steps stay done; everything after them is undone.
    for (int i = 0; i < n; i++) {
        char want = i < 25 ? static_cast<char>('A' + i % 26) : ' ';
        ASSERT_EQ(cell_at(1 + i % 80, 2 + (i / 80) % 24).ch, want) << i;
    }
    EXPECT_EQ(history_redoable(), HISTORY_STEPS);
}
