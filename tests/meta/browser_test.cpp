// The META browser run headless: its windows as drawn, the movement through
// categories and lists, and what Enter writes into the drawing or refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "commands/meta.h"
#include "screen/cp437.h"
#include "../editor/harness.h"
#include "script.h"

namespace {

constexpr uint8_t WINDOW = 0x1F, HIGHLIGHT = 0x71;

// The screen as the browser last drew it before waiting for a key: the
// writer's echo takes a snapshot after every glyph written inside the
// browser's window, so the last one is the screen the user saw.
std::vector<Cell> view;
void hear(Echo, const uint8_t *, size_t, uint8_t)
{
    if (con.win.left == 5 && con.win.top == 3) view = screen_snapshot();
}

const Cell &view_cell(int x, int y) { return view[(y - 1) * SCREEN_W + (x - 1)]; }

std::string view_text(int y, int x1 = 1, int x2 = SCREEN_W)
{
    std::string s;
    for (int x = x1; x <= x2; x++) s += static_cast<char>(view_cell(x, y).ch);
    return cp437_to_utf8(s);
}

// The screen row the highlight is on, 0 when there is none.
int view_highlight_row()
{
    for (int y = 1; y <= SCREEN_H; y++)
        if (view_cell(6, y).attr == HIGHLIGHT) return y;
    return 0;
}

std::string utf8_rule(const char *glyph, int n) { return repeat(glyph, n); }

// Keys that open category c (0-9) from the category window.
std::string open_category(int c) { return "<PgUp>" + repeat("<Down>", c) + "<Enter>"; }

struct BrowserTest : ::testing::Test {
    std::vector<Cell> before;

    void SetUp() override
    {
        script_reset(7);
        for (int y = 1; y <= SCREEN_H; y++)
            for (int x = 1; x <= SCREEN_W; x++)
                cell_at(x, y) = Cell{static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>((x + 3 * y) & 0x7F)};
        // The canvas rows as painted are the drawing, shown from its top.
        E = EditorState{};
        CanvasImage canvas;
        canvas.take();
        E.pic = image_picture(canvas.bytes(), VIEW_ROWS);
        E.fg_color = 14;
        E.bg_color = 4;
        E.overwrite_flag = 1;
        place(10, 5);
        view.clear();
        console_echo = hear;
    }
    void TearDown() override { console_echo = nullptr; }

    // Where the editor recorded the cursor when Esc was pressed, and the
    // console as the editor leaves it while the user types.
    void place(int x, int y)
    {
        E.cursor_x = x;
        E.cursor_y = y - 1;  // the picture row on screen row y
        cursorto(x, y);
        con.wscroll = 0;
        textattr(0x07);
        before = screen_snapshot();
    }

    // Runs the browser on the keys; when they run out with the browser
    // still open, the editor ends there as on a lost terminal (status 1).
    int run(const std::string &keys)
    {
        script_keys(keys);
        int status = script_run([](int, char **) { return metabrowser(), 0; }, {});
        EXPECT_EQ(script_left(), 0u) << "the browser closed before its keys ran out";
        return status;
    }

    // The browser is closed: whole-screen window, wrap off, the typing
    // mode's cursor.
    void expect_closed()
    {
        EXPECT_EQ(con.wscroll, 0);
        EXPECT_EQ(con.win.left, 1);
        EXPECT_EQ(con.win.top, 1);
        EXPECT_EQ(con.win.right, 80);
        EXPECT_EQ(con.win.bottom, 25);
        EXPECT_EQ(con.shape, E.overwrite_flag ? CursorShape::Block : CursorShape::Underline);
    }

    // The screen is as it was at opening, but for the code written from
    // (x, y) in the drawing colours, wrapping at column 80.
    void expect_inserted(const std::string &code, int x, int y)
    {
        std::vector<Cell> expected = before;
        for (char c : code) {
            expected[(y - 1) * SCREEN_W + (x - 1)] = Cell{static_cast<uint8_t>(c), static_cast<uint8_t>(E.fg_color | E.bg_color << 4)};
            if (++x > SCREEN_W) x = 1, y++;
        }
        std::vector<Cell> now = screen_snapshot();
        for (int i = 0; i < SCREEN_W * SCREEN_H; i++)
            ASSERT_EQ(now[i], expected[i]) << "cell (" << i % SCREEN_W + 1 << "," << i / SCREEN_W + 1 << ")";
        expect_closed();
    }

    void expect_untouched(int x, int y)
    {
        EXPECT_EQ(screen_snapshot(), before);
        EXPECT_EQ(con.x, x);
        EXPECT_EQ(con.y, y);
        expect_closed();
    }
};

}  // namespace

// ------------------------------------------------------------ closing ---

TEST_F(BrowserTest, EscAtOnceLeavesTheScreenAndCursorAsTheyWere)
{
    for (int mode : {1, 0}) {
        E.overwrite_flag = mode;
        place(33, 17);
        run("<Esc>");
        expect_untouched(33, 17);
    }
}

TEST_F(BrowserTest, EscInAListClosesTheWholeBrowser)
{
    for (int c : {1, 9}) {
        run(open_category(c) + "<Down><Down><Esc>");
        expect_untouched(10, 5);
    }
}

TEST_F(BrowserTest, EndOfInputEndsTheEditorWithTheDrawingBack)
{
    for (const std::string &keys : {std::string(), open_category(4) + "<Down>"}) {
        EXPECT_EQ(run(keys), 1) << keys;
        EXPECT_EQ(screen_snapshot(), before) << keys;
    }
}

// ------------------------------------------------------------ windows ---

TEST_F(BrowserTest, CategoryWindowIsFramedWhiteOnBlueWithTheFirstHighlighted)
{
    run("");
    EXPECT_EQ(view_text(3, 5, 75), "╒" + utf8_rule("═", 26) + "META Categories" + utf8_rule("═", 28) + "╕");
    EXPECT_EQ(view_text(4, 5, 75), "│System Related" + std::string(55, ' ') + "│");
    EXPECT_EQ(view_text(13, 5, 75), "│Quorvex .97 meta-display translation table" + std::string(27, ' ') + "│");
    EXPECT_EQ(view_text(14, 5, 75), "╘" + utf8_rule("═", 55) + "ESC═↑═↓" + utf8_rule("═", 7) + "╛");
    for (int y = 3; y <= 14; y++)
        for (int x = 5; x <= 75; x++) {
            bool lit = y == 4 && x >= 6 && x <= 74;
            ASSERT_EQ(view_cell(x, y).attr, lit ? HIGHLIGHT : WINDOW) << x << "," << y;
        }
    // The row the wrap lands on and everything outside the frame stay the drawing.
    for (int y = 1; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            if (y < 3 || y > 14 || x < 5 || x > 75) {
                ASSERT_EQ(view_cell(x, y), before[(y - 1) * SCREEN_W + x - 1]);
            }
}

TEST_F(BrowserTest, CategoryHighlightMovesWithoutWrapping)
{
    struct Case {
        const char *keys;
        int category;
    } cases[] = {
        {"", 0},           {"<Up>", 0},           {"<Down><Down>", 2},      {"<PgDn>", 9},
        {"<PgDn><Down>", 9}, {"<PgDn><Up>", 8},   {"<PgDn><PgUp>", 0},      {"<Left><Right><Home><F1>", 0},
    };
    for (const Case &c : cases) {
        view.clear();
        run(c.keys);
        EXPECT_EQ(view_highlight_row(), 4 + c.category) << c.keys;
    }
}

TEST_F(BrowserTest, AnyByteButEscChoosesTheHighlightedCategory)
{
    for (const char *key : {"<Enter>", "x", "7", "<Tab>", " "}) {
        run(std::string("<Down>") + key);
        EXPECT_EQ(view_text(3, 5, 75), "╒" + utf8_rule("═", 25) + "╣META Variables╠" + utf8_rule("═", 28) + "╕") << key;
        EXPECT_EQ(view_text(4, 6, 74), "─── - " + utf8_rule("─", 49) + "User Related──") << key;
    }
}

TEST_F(BrowserTest, UserRelatedShowsRows10To21WithItsSeparatorHighlighted)
{
    run(open_category(1) + "<Enter><Esc>");  // Enter on the separator does nothing
    for (int i = 0; i < 12; i++) {
        const MetaRow &r = meta_table[10 + i];
        std::string desc = r.description;
        desc.resize(63, ' ');
        EXPECT_EQ(view_text(4 + i, 5, 75), "│" + cp437_to_utf8(std::string(r.code) + " - " + desc) + "│");
    }
    EXPECT_EQ(view_text(16, 5, 75), "╘" + utf8_rule("═", 55) + "ESC═↑═↓" + utf8_rule("═", 7) + "╛");
    EXPECT_EQ(view_highlight_row(), 4);
    EXPECT_EQ(view_cell(5, 4).attr, WINDOW);
    EXPECT_EQ(view_cell(75, 4).attr, WINDOW);
    EXPECT_EQ(view_cell(74, 4).attr, HIGHLIGHT);
    EXPECT_EQ(view_cell(6, 5).attr, WINDOW);
    EXPECT_EQ(view_cell(40, 17), before[16 * SCREEN_W + 39]);  // the spare row stays the drawing
    expect_untouched(10, 5);
}

TEST_F(BrowserTest, VerifierListShowsDescriptionsOnly)
{
    run("<PgDn><Enter>");
    EXPECT_EQ(view_text(3, 5, 75), "╒" + utf8_rule("═", 25) + "╣Quorvex .97 Metas╠" + utf8_rule("═", 25) + "╕");
    std::string first = "The phone number currently being stored by Quorvex";
    EXPECT_EQ(view_text(4, 5, 75), "│" + first + std::string(69 - first.size(), ' ') + "│");
    EXPECT_EQ(view_text(9, 6, 74), utf8_rule("─", 63) + std::string(6, ' '));
    EXPECT_EQ(view_highlight_row(), 4);
    EXPECT_EQ(view_cell(74, 4).attr, HIGHLIGHT);
}

// --------------------------------------------------------- navigation ---
// Where the highlight ends shows in the code that Enter then writes.

TEST_F(BrowserTest, ListMovementStopsAtTheEdgesAndPagesByElevenAndTwelve)
{
    struct Case {
        std::string keys;
        const char *code;
    } cases[] = {
        // Up stops at the table's first row, not at a category's: a list is the whole table.
        {open_category(0) + "<Up><Down>", "{S0"},
        {open_category(8) + "<Up>", "{KA"},
        // Down stops on the last row.
        {open_category(8) + repeat("<Down>", 200), "{QE"},
        {open_category(0) + repeat("<Down>", 250), "{QE"},
        // From first row 165 Page Down keeps the highlight line, from 166 it goes to the last line.
        {open_category(7) + repeat("<Down>", 15) + repeat("<Up>", 11) + "<PgDn>", "{PB"},
        {open_category(7) + repeat("<Down>", 16) + repeat("<Up>", 11) + "<PgDn>", "{QE"},
        // From first row 11 Page Up goes to the very top, from 12 it keeps the line.
        {open_category(1) + repeat("<Down>", 12) + repeat("<Up>", 6) + "<PgUp><Down>", "{S0"},
        {open_category(1) + repeat("<Down>", 13) + repeat("<Up>", 6) + "<PgUp>", "{S4"},
        {open_category(1) + "<PgDn>", "{UA"},
        {open_category(2) + "<PgUp><Down><Down>", "{O1"},
        // Other scan codes and bytes move nothing.
        {open_category(3) + "<Down><Left><Right><Home><End><F1>x ", "{A0"},
        // The verifier list.
        {"<PgDn><Enter>" + repeat("<Down>", 200), "{MAXDNK}"},
        {"<PgDn><Enter>" + repeat("<PgDn>", 10), "{MAXDNK}"},
        {"<PgDn><Enter><PgDn><PgDn><Up>", "{CALLTYPE}"},
        {"<PgDn><Enter><Down><Down><Down><Down><Down><Down>", "{AC}"},
    };
    for (const Case &c : cases) {
        SetUp();
        run(c.keys + "<Enter>");
        SCOPED_TRACE(c.keys);
        expect_inserted(c.code, 10, 5);
    }
}

TEST_F(BrowserTest, ClicksHighlightAndASecondClickPicksAsEnter)
{
    struct Case {
        std::string clicks, keys;
    } cases[] = {
        {"<Click 10,5><Click 10,5><Click 10,5><Click 10,5>", open_category(1) + "<Down><Enter>"},
        {"<Click 10,13><Click 74,13><Click 40,8><Click 40,8>", open_category(9) + repeat("<Down>", 4) + "<Enter>"},
        {"<Click 10,6><Enter><Click 70,7><Down><Click 70,7><Enter>", open_category(2) + repeat("<Down>", 3) + "<Enter>"},
        // Outside the lines, on the frames and beside the windows, nothing.
        {"<Click 5,5><Click 5,5><Click 75,5><Click 10,3><Click 10,14><Click 10,14><Enter>"
         "<Click 10,16><Click 10,16><Click 10,3><Click 10,3><Down><Enter>",
         open_category(0) + "<Down><Enter>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicks);
        SetUp();
        run(c.keys);
        std::vector<Cell> by_keys = screen_snapshot();
        ASSERT_NE(by_keys, before);
        SetUp();
        run(c.clicks);
        EXPECT_EQ(screen_snapshot(), by_keys);
        expect_closed();
    }
}

// ---------------------------------------------------------- insertion ---

TEST_F(BrowserTest, EnterWritesTheCodeAtTheCursorInTheDrawingColours)
{
    struct Case {
        int x, y, mode;
        std::string keys;
        const char *code;
        int end_x, end_y;
    } cases[] = {
        {10, 5, 1, "<PgDn><Enter>", "{PHONENUMBER}", 23, 5},
        {10, 5, 0, "<PgDn><Enter>", "{PHONENUMBER}", 23, 5},  // overwrites in insert mode too
        {1, 2, 1, open_category(0) + "<Down>", "{S0", 4, 2},
        {77, 25, 1, open_category(0) + "<Down>", "{S0", 80, 25},
        {77, 23, 1, open_category(0) + "<Down>", "{S0", 80, 23},
        // A long code near the right edge goes on at the start of the next row.
        {75, 10, 1, "<PgDn><Enter>", "{PHONENUMBER}", 8, 11},
        {70, 23, 0, "<PgDn><Enter>", "{PHONENUMBER}", 3, 24},
        // On the bottom row a code may end in column 80 without scrolling.
        {68, 25, 1, "<PgDn><Enter>", "{PHONENUMBER}", 1, 25},
    };
    for (const Case &c : cases) {
        SetUp();
        E.overwrite_flag = c.mode;
        place(c.x, c.y);
        run(c.keys + "<Enter>");
        SCOPED_TRACE(c.code + std::string(" at ") + std::to_string(c.x) + "," + std::to_string(c.y));
        expect_inserted(c.code, c.x, c.y);
        EXPECT_EQ(con.x, c.end_x);
        EXPECT_EQ(con.y, c.end_y);
    }
}

TEST_F(BrowserTest, RefusedInsertionsLeaveTheListAsItWas)
{
    struct Case {
        int x, y;
        std::string keys;  // end on the row Enter is pressed on
    } cases[] = {
        {78, 5, open_category(0) + "<Down>"},
        {80, 12, "<PgDn><Enter>"},
        {10, 24, open_category(0) + "<Down>"},
        {1, 24, "<PgDn><Enter>"},
        {10, 5, open_category(5)},                 // a category's separator
        {10, 5, "<PgDn><Enter>" + repeat("<Down>", 5)},  // a group separator of the verifier list
        {69, 25, "<PgDn><Enter>"},                 // would run past column 80 on the bottom row
        {60, 25, "<PgDn><Enter>" + repeat("<Down>", 76)},  // {ORIGINAL_TIMEPERCALL}
    };
    for (const Case &c : cases) {
        SetUp();
        place(c.x, c.y);
        run(c.keys);
        std::vector<Cell> shown = view;
        run(c.keys + "<Enter><Esc>");
        SCOPED_TRACE(c.keys + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(view, shown) << "the list changed";
        expect_untouched(c.x, c.y);
    }
}

// ------------------------------------------------- through the editor ---
// Esc on the canvas opens the browser; afterwards the editor goes on from
// where the browser left the cursor.

namespace {

using BrowserInEditorTest = EditorTest;

}  // namespace

TEST_F(BrowserInEditorTest, EscThenEscChangesNothing)
{
    for (const char *mode : {"", "<Ins>"}) {
        const std::string keys = std::string(mode) + to(7, 9) + "ab";
        edit(keys);
        std::vector<Cell> plain = screen_snapshot();
        edit(keys + "<Esc><Esc>");
        EXPECT_EQ(screen_snapshot(), plain) << mode;
        expect_cursor(9, 9);
        EXPECT_EQ(con.wscroll, 0);
        EXPECT_EQ(con.shape, *mode ? CursorShape::Underline : CursorShape::Block);
    }
}

TEST_F(BrowserInEditorTest, ACodeChosenInEitherListIsTypedOnFromItsEnd)
{
    struct Case {
        std::string keys;  // from the canvas, cursor at (10,5)
        std::string text;  // row 5 from column 10 afterwards
    } cases[] = {
        {"<Esc><Enter><Down><Enter>Z", "{S0Z"},
        {"<Esc><PgDn><Enter><Enter>Z", "{PHONENUMBER}Z"},
        {"<Esc>u<Enter><Esc>Z", "Z"},  // a separator refused, then Esc
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // Yellow on red (Ctrl-Up/Down change the foreground, Ctrl-Right/Left the background).
        edit("<C-Down>" + repeat("<C-Right>", 4) + to(10, 5) + c.keys);
        EXPECT_EQ(row_text(5, 10, 9 + int(c.text.size())), c.text);
        for (int x = 10; x < 10 + int(c.text.size()); x++) EXPECT_EQ(attr_at(x, 5), 0x4E) << x;
        expect_cursor(10 + int(c.text.size()), 5);
        EXPECT_EQ(con.wscroll, 0);
    }
}

TEST_F(BrowserInEditorTest, ALostTerminalWhileTheBoxIsUpKeepsTheDrawingUnderIt)
{
    for (const char *open : {"<Esc>", "<Esc><Enter>", "<Esc><Down><Enter><PgDn><Down>", "<Esc><PgDn><Enter>",
                             "<Esc><PgDn><Enter><PgDn><Up>"}) {
        std::remove("vsketch.save");
        edit(to(3, 2) + "drawing" + open);
        std::string kept = rescued("vsketch.save");
        EXPECT_NE(kept.find("drawing"), std::string::npos) << open;
        EXPECT_EQ(kept.find("META"), std::string::npos) << open;
        EXPECT_EQ(kept.find("Quorvex"), std::string::npos) << open;
    }
}
