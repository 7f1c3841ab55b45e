// The picture operations every command uses, against the console operations
// that the commands used on the screen before, with the marks they leave
// for the history; and the view rendered from the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "script.h"

namespace {

// A picture whose every Cell differs from its neighbours.
Picture patterned(int rows)
{
    Picture p;
    p.rows.resize(static_cast<size_t>(rows));
    for (int y = 1; y <= rows; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            p.rows[y - 1][x - 1] = Cell{static_cast<uint8_t>('!' + (x * 7 + y * 3) % 90), static_cast<uint8_t>((x + y) & 0x7F)};
    return p;
}

struct DrawingTest : ::testing::Test {
    void SetUp() override
    {
        script_reset();
        E = EditorState{};
        E.pic = patterned(VIEW_ROWS);
        history_reset();
    }
};

// Every Cell that changed lies in the marks of its row, once the moves the
// operation said it made (rows turned round) are made in the picture
// before it too.
void expect_marked(Picture before)
{
    for (const Move &m : E.history.moves) apply_move(before.rows, m, false);
    for (int y = 1; y <= E.pic.height(); y++)
        for (int x = 1; x <= SCREEN_W; x++) {
            if (E.pic.rows[y - 1][x - 1] == before.rows[y - 1][x - 1]) continue;
            const auto &m = E.history.marks[y - 1];
            EXPECT_TRUE(m[0] != 0 && m[0] <= x && x <= m[1]) << "unmarked change at " << x << "," << y;
        }
}

}  // namespace

// Screen row y shows picture row y - 1 with the view at the top: each
// operation leaves the canvas as its console counterpart leaves the screen
// (with the whole screen as the window and the attribute 0x1E).
TEST_F(DrawingTest, OperationsDoWhatTheConsoleDidAndMarkWhatTheyWrite)
{
    struct Case {
        const char *what;
        std::function<void()> picture, console;
    } cases[] = {
        {"one Cell", [] { put_cell(80, 24, Cell{'x', 0x1E}); }, [] { cell_at(80, 25) = Cell{'x', 0x1E}; }},
        {"a row's tail right", [] { move_cells(5, 3, 79, 3, 6, 3); }, [] { moverect(5, 4, 79, 4, 6, 4); }},
        {"a block down over itself", [] { move_cells(3, 2, 40, 10, 4, 6); }, [] { moverect(3, 3, 40, 11, 4, 7); }},
        {"a block up over itself", [] { move_cells(3, 6, 40, 24, 1, 1); }, [] { moverect(3, 7, 40, 25, 1, 2); }},
        {"refused past the edge", [] { move_cells(2, 1, 80, 24, 3, 1); }, [] { moverect(2, 2, 80, 25, 3, 2); }},
        {"refused when empty", [] { move_cells(80, 5, 79, 5, 81, 5); }, [] { moverect(80, 6, 79, 6, 81, 6); }},
        {"a blank rectangle", [] { blank_cells(7, 4, 80, 9, 0x1E); },
         [] { setwindow(7, 5, 80, 10); clearwindow(); setwindow(1, 1, SCREEN_W, SCREEN_H); }},
        {"a row inserted", [] { insert_row(6, VIEW_ROWS, 0x1E); }, [] { cursorto(1, 7); insertline(); }},
        {"the bottom row inserted", [] { insert_row(VIEW_ROWS, VIEW_ROWS, 0x1E); }, [] { cursorto(1, 25); insertline(); }},
        {"a row deleted", [] { delete_row(1, VIEW_ROWS, 0x1E); }, [] { cursorto(1, 2); deleteline(); }},
        {"the bottom row deleted", [] { delete_row(VIEW_ROWS, VIEW_ROWS, 0x1E); }, [] { cursorto(1, 25); deleteline(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Picture before = E.pic;
        render_view();
        textattr(0x1E);
        c.console();
        c.picture();
        expect_marked(before);
        std::vector<Cell> want(con.cells.begin() + SCREEN_W, con.cells.end());
        render_view();
        EXPECT_EQ(std::vector<Cell>(con.cells.begin() + SCREEN_W, con.cells.end()), want);
        // The history finds exactly the changed Cells and takes them back.
        history_record();
        if (E.pic.rows != before.rows) {
            ASSERT_TRUE(history_undo());
            EXPECT_TRUE(E.pic.rows == before.rows);
        } else {
            EXPECT_EQ(history_undoable(), 0u);
        }
    }
}

TEST_F(DrawingTest, TheViewShowsTheRowsFromItsTopAndNothingElse)
{
    E.pic = patterned(30);
    E.ice = true;
    cursorto(1, 1);
    cprintf("status");
    std::vector<Cell> status(con.cells.begin(), con.cells.begin() + SCREEN_W);
    for (int top : {1, 7, 20}) {
        SCOPED_TRACE(top);
        E.view_top = top;
        render_view();
        EXPECT_TRUE(std::equal(con.cells.begin(), con.cells.begin() + SCREEN_W, status.begin()));
        for (int y = 2; y <= SCREEN_H; y++) {
            int row = top + y - 2;
            for (int x = 1; x <= SCREEN_W; x++)
                ASSERT_EQ(cell_at(x, y), row <= 30 ? E.pic.rows[row - 1][x - 1] : BLANK_CELL) << x << "," << y;
        }
        EXPECT_TRUE(con.ice);
    }
}

// A load that makes the picture taller and one that makes it shorter are
// steps like any other: undo gives back the height, the view and the rows.
TEST_F(DrawingTest, AChangeOfHeightIsOneStepBothWays)
{
    Picture first = E.pic;
    E.cursor_y = 5;
    history_reset();
    replace_picture(patterned(40), 17);
    E.cursor_y = 17;
    history_record();
    Picture tall = E.pic;
    replace_picture(blank_picture(VIEW_ROWS, 0x0C), 1);
    E.cursor_y = 1;
    history_record();
    ASSERT_TRUE(history_undo());
    EXPECT_TRUE(E.pic.rows == tall.rows);
    EXPECT_EQ(E.view_top, 17);
    EXPECT_EQ(E.cursor_y, 17);
    ASSERT_TRUE(history_undo());
    EXPECT_TRUE(E.pic.rows == first.rows);
    EXPECT_EQ(E.view_top, 1);
    EXPECT_EQ(E.cursor_y, 5);
    ASSERT_TRUE(history_redo());
    ASSERT_TRUE(history_redo());
    EXPECT_EQ(E.pic.height(), VIEW_ROWS);
    EXPECT_EQ(E.pic.rows[0][0], (Cell{' ', 0x0C}));
}
