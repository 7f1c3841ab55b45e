// The history on its own: picture operations stand in for keys, and each
// is recorded as the main loop records a key. Places are given as the view
// shows them from its start, screen rows 2-25 for picture rows 1-24.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "editor/undo.h"
#include "harness.h"
#include "screen/console.h"
#include "script.h"

namespace {

struct HistoryTest : ::testing::Test {
    void SetUp() override
    {
        script_reset();
        E = EditorState{};
        history_reset();
    }
};

struct Shot {
    std::vector<Cell> cells;
    int x, y;
    bool operator==(const Shot &) const = default;
};

// The screen with the view rendered, and the cursor.
Shot shot()
{
    render_view();
    return {screen_snapshot(), E.cursor_x, screen_row(E.cursor_y)};
}

// A "key": writes text at (x, y) in attribute a, the cursor behind it (on
// the same row after column 80), then records it. Row 1 is the status line,
// no part of the picture.
void put(int x, int y, const std::string &text, bool typed = false, uint8_t a = 0x1E)
{
    if (y > 1) {
        for (size_t i = 0; i < text.size(); i++) put_cell(x + static_cast<int>(i), y - 1, Cell{static_cast<uint8_t>(text[i]), a});
        int end = x + static_cast<int>(text.size());
        E.cursor_x = end > SCREEN_W ? 1 : end;
        E.cursor_y = y - 1;
    }
    if (typed) history_typed();
    history_record();
}

void cursor(int x, int y)
{
    E.cursor_x = x;
    E.cursor_y = y - 1;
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
    move_cells(1, 4, 79, 4, 2, 4);  // a row shifted
    history_record();
    states.push_back(shot());
    cursor(1, 7);
    insert_row(6, VIEW_ROWS, 0x1E);  // the canvas below moves
    history_record();
    states.push_back(shot());
    blank_cells(1, 1, SCREEN_W, VIEW_ROWS, 0x0C);  // every Cell
    cursor(1, 2);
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
    move_cells(5, 3, 79, 3, 6, 3);  // insert mode makes room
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
    cursor(9, 9);
    history_record();  // the cursor moved
    put(1, 1, "status");    // row 1 is not the canvas
    put(3, 4, "a");         // the same Cell written again
    EXPECT_EQ(history_undoable(), 1u);
    put(4, 4, "b", true);
    EXPECT_EQ(history_undoable(), 2u);
    ASSERT_TRUE(history_undo());
    EXPECT_EQ(E.cursor_x, 4);  // where the key before left the cursor
    EXPECT_EQ(screen_row(E.cursor_y), 4);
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
    shot();
    EXPECT_EQ(row_text(3, 1, 3), "   ");
    history_undo();
    history_undo();
    shot();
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
    shot();
    for (int i = 0; i < n; i++) {
        char want = i < 25 ? static_cast<char>('A' + i % 26) : ' ';
        ASSERT_EQ(cell_at(1 + i % 80, 2 + (i / 80) % 24).ch, want) << i;
    }
    EXPECT_EQ(history_redoable(), HISTORY_STEPS);
}

TEST_F(HistoryTest, AThousandStepsOfTheWholeCanvasEach)
{
    // Step k fills the canvas with one letter in one colour, both from k.
    auto fill = [](int k) {
        uint8_t attr = static_cast<uint8_t>(k % 127 + 1);
        blank_cells(1, 1, SCREEN_W, VIEW_ROWS, attr);
        for (int y = 1; y <= VIEW_ROWS; y++) put_cell(1, y, Cell{static_cast<uint8_t>('a' + k % 26), attr});
        cursor(1, 2);
        history_record();
    };
    const int n = static_cast<int>(HISTORY_STEPS) + 10;
    std::vector<Shot> states;
    for (int k = 1; k <= n; k++) {
        fill(k);
        if (k >= 10) states.push_back(shot());
    }
    for (size_t i = 0; i < HISTORY_STEPS; i++) ASSERT_TRUE(history_undo()) << i;
    EXPECT_FALSE(history_undo());
    EXPECT_TRUE(shot() == states.front());  // as step 10 left it
    for (size_t i = 1; i < states.size(); i++) {
        ASSERT_TRUE(history_redo());
        ASSERT_TRUE(shot() == states[i]) << i;
    }
}

// One key that writes a Cell, recolours what it wrote with the rest, turns
// rows and writes again; then a recolour of the whole canvas's blanks. Each
// is taken back and done again in its order, and a recolour alone keeps
// no Cells.
TEST_F(HistoryTest, ARecolourIsUndoneInItsPlaceAmongTheKeysOtherChanges)
{
    std::vector<Shot> states = {shot()};
    put(1, 2, "abc");
    states.push_back(shot());
    put_cell(5, 1, Cell{'x', 0x1E});
    recolour(0x1E, 0x4F);
    insert_row(1, VIEW_ROWS, 0x07);
    put_cell(6, 2, Cell{'y', 0x1E});
    history_record();
    states.push_back(shot());
    recolour(0x07, 0x1E);
    history_record();
    states.push_back(shot());
    EXPECT_TRUE(E.history.steps.back().cells.empty());
    expect_undo_redo(states);
}

namespace {

// A picture of 10,000 rows whose colours change every few Cells, as art's
// do; the history starts over it.
void tall_art()
{
    E.pic = blank_picture(MAX_PICTURE_ROWS, 0x07);
    for (int y = 0; y < MAX_PICTURE_ROWS; y++)
        for (int x = 0; x < SCREEN_W; x++)
            E.pic.rows[y][x] = Cell{0xB1, static_cast<uint8_t>(((x / 5 + y) % 7) << 4 | (x / 3 + y / 2) % 16)};
    history_reset();
}

size_t steps_bytes()
{
    size_t n = 0;
    for (const HistoryStep &s : E.history.steps) n += history_bytes(s);
    return n;
}

}  // namespace

// A recolour of a tall picture keeps a few bytes a stretch of the Cells it
// changed, not their rows.
TEST_F(HistoryTest, ARecolourOfATallPictureIsSmall)
{
    tall_art();
    const Picture before = E.pic;
    uint8_t from = E.pic.rows[0][0].attr;
    recolour(from, 0x4F);
    history_record();
    size_t stretches = 0;
    for (int y = 0; y < MAX_PICTURE_ROWS; y++)
        for (int x = 0; x < SCREEN_W; x++)
            stretches += before.rows[y][x].attr == from && (x == 0 || before.rows[y][x - 1].attr != from);
    ASSERT_EQ(E.history.steps.size(), 1u);
    EXPECT_LE(history_bytes(E.history.steps[0]), 4 * stretches + 256) << stretches << " stretches";
    EXPECT_EQ(E.history.bytes, steps_bytes());
    ASSERT_TRUE(history_undo());
    EXPECT_TRUE(E.pic.rows == before.rows);
}

// Steps of the whole of a tall picture: the history keeps what fits in
// HISTORY_BYTES, the oldest going first, and takes back every one it kept.
TEST_F(HistoryTest, TheHistoryKeepsNoMoreThanItsBytes)
{
    tall_art();
    const int keys = 30;
    std::vector<Picture> states = {E.pic};
    for (int k = 1; k <= keys; k++) {
        blank_cells(1, 1, SCREEN_W, MAX_PICTURE_ROWS, static_cast<uint8_t>(k));
        history_record();
        states.push_back(E.pic);
    }
    size_t kept = E.history.steps.size();
    EXPECT_LT(kept, static_cast<size_t>(keys));
    EXPECT_GT(kept, 10u);
    EXPECT_LE(E.history.bytes, HISTORY_BYTES);
    EXPECT_EQ(E.history.bytes, steps_bytes());
    for (size_t i = 1; i <= kept; i++) ASSERT_TRUE(history_undo());
    EXPECT_FALSE(history_undo());
    EXPECT_TRUE(E.pic.rows == states[keys - kept].rows);
}

// ------------------------------------------------- through the editor ---

namespace {

using UndoKeys = EditorTest;

void write_file(const std::string &name, const std::string &bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// A drawing in three colours with the cursor back at (3,2); the last key
// is no character, so that a change typed next is a step of its own.
const std::string DRAW = "Hello world<Enter>  second row<Enter><C-Right>third<C-Up>" + repeat("<Up>", 2) + "<Home><Right><Right>";

struct Change {
    const char *what;
    std::string keys;  // one step, after DRAW
};

const Change changes[] = {
    {"typed characters", "xyz"},
    {"typed in insert mode", "<Ins>ab"},
    {"F-key characters", "<A-F3><F1><F2><F3>"},
    {"Backspace", "<BS>"},
    {"Tab", "<Tab>"},
    {"Del", "<Del>"},
    {"row deleted", "<A-y>"},
    {"row inserted", "<A-i>"},
    {"columns shifted left", "<A-Left>"},
    {"column inserted", "<A-Right>"},
    {"recoloured", "<C-Down><A-g>"},
    {"block moved", "<A-b><Right><Right><Down><Space>m<Down><Down><Enter>"},
    {"block copied and stamped", "<A-b><Right><Space>c<Down>s<Down><Right><Enter>"},
    {"block deleted", "<A-b><Right><Down><Space>d"},
    {"META code", "<Esc><Enter><Down><Enter>"},
    {"screen cleared", "<A-c>y"},
    {"drawing loaded", "<A-l>pic.vor<Enter>"},
};

}  // namespace

TEST_F(UndoKeys, EachKindOfChangeUndoesAndRedoesCellForCellWithTheCursor)
{
    write_file("pic.vor", "{B2{FEloaded\r\n{B0{F7picture\r\n");
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        CanvasState before = canvas_after(DRAW), changed = canvas_after(DRAW + c.keys);
        ASSERT_FALSE(before.cells == changed.cells);
        EXPECT_TRUE(canvas_after(DRAW + c.keys + "<A-BS>") == before);
        EXPECT_TRUE(canvas_after(DRAW + c.keys + "<A-BS><A-r>") == changed);
        EXPECT_TRUE(canvas_after(DRAW + c.keys + "<A-BS><A-r><A-BS>") == before);
        EXPECT_EQ(script_bells(), 0);
    }
}

TEST_F(UndoKeys, SavingKeepsTheHistoryAndUndoLeavesTheFileAlone)
{
    CanvasState before = canvas_after(DRAW);
    EXPECT_TRUE(canvas_after(DRAW + "xyz<A-s>yout.vor<Enter>v<A-BS>") == before);
    std::ifstream saved("out.vor", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("xyz"), std::string::npos) << bytes;  // saved before the undo
}

TEST_F(UndoKeys, ANewChangeDropsWhatWasUndone)
{
    CanvasState typed = canvas_after(DRAW + "q");
    EXPECT_TRUE(canvas_after(DRAW + "xyz<Left><A-BS>q<A-r>") == typed);
    EXPECT_EQ(script_bells(), 1);  // nothing to redo
}

TEST_F(UndoKeys, KeepsTheLastThousandSteps)
{
    // Step k leaves "a" in (1,2) when odd, "b" when even; 1,010 steps.
    std::string steps = repeat("a<Left>b<Left>", 505);
    edit(steps + repeat("<A-BS>", 1000));
    EXPECT_EQ(cell_at(1, 2).ch, 'b');  // as step 10 left it
    EXPECT_EQ(script_bells(), 0);
    edit(steps + repeat("<A-BS>", 1010));
    EXPECT_EQ(cell_at(1, 2).ch, 'b');
    EXPECT_EQ(script_bells(), 10);
}
