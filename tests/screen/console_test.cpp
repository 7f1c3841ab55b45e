// The console's rules: window, colours, the writer, the teletype road,
// lines, rectangles and the two-call extended keys.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/backend.h"
#include "script.h"

namespace {

// Fills every Cell with a distinct character and attribute so that any Cell
// that moves or is blanked shows.
void fill_pattern()
{
    // The characters run from '!' (33) to 'z' (122) and so are never a space, which lets the tests
    // recognise a blanked Cell. A step to the right adds 7 to the attribute, so neighbours differ
    // in that as well.
    for (int y = 1; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            cell_at(x, y) = Cell{static_cast<uint8_t>('!' + (x + y) % 90), static_cast<uint8_t>((x * 7 + y) & 0xFF)};
}

// The console state in con is global. Resetting it before each test keeps one test's window,
// attribute and wrap setting out of the next, and gives all of them attribute 7 to start from.
struct ConsoleTest : ::testing::Test {
    void SetUp() override { script_reset(7); }
};

// Takes screen coordinates, counted from 1, not positions relative to the window as cursorto and
// wherex use them.
void expect_cursor(int x, int y)
{
    EXPECT_EQ(con.x, x);
    EXPECT_EQ(con.y, y);
}

}  // namespace

// ---------------------------------------------------- window and cursor ---

TEST_F(ConsoleTest, SetWindowMovesTheCursorToItsCornerAndPositionsAreRelative)
{
    setwindow(30, 10, 58, 15);
    expect_cursor(30, 10);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    // The window is 29 columns by 6 rows, so this is its last Cell: 30 + 29 - 1 = 58 and 10 + 6 -
    // 1 = 15.
    cursorto(29, 6);
    expect_cursor(58, 15);
    setwindow(1, 1, 80, 25);
    cursorto(1, 1);
    expect_cursor(1, 1);
}

TEST_F(ConsoleTest, BadWindowsChangeNothing)
{
    // One window for each way to be wrong: left 0, right 81, left past right, top 0, bottom 26,
    // top past bottom.
    struct { int l, t, r, b; } bad[] = {{0, 1, 80, 25}, {1, 1, 81, 25}, {10, 5, 9, 20}, {1, 0, 80, 25}, {1, 26, 80, 26}, {1, 9, 80, 8}};
    setwindow(5, 5, 20, 20);
    // Lands on screen position (7, 8). Moving off the corner first matters, since an accepted
    // window would put the cursor back on its own corner.
    cursorto(3, 4);
    for (auto w : bad) {
        setwindow(w.l, w.t, w.r, w.b);
        EXPECT_EQ(con.win.left, 5);
        EXPECT_EQ(con.win.bottom, 20);
        expect_cursor(7, 8);
    }
}

TEST_F(ConsoleTest, CursorToOutsideTheWindowIsIgnored)
{
    cursorto(10, 5);
    for (auto [x, y] : {std::pair{81, 5}, {0, 5}, {5, 26}, {5, 0}}) {
        cursorto(x, y);
        expect_cursor(10, 5);
    }
    setwindow(30, 10, 58, 15);
    // Column 30 would exist on the full screen but is one past this window's 29 columns, so the
    // cursor stays on the corner.
    cursorto(30, 1);
    expect_cursor(30, 10);
}

// ------------------------------------------------------------- colours ---

TEST_F(ConsoleTest, ColoursFoldIntoTheAttribute)
{
    // The steps build on each other, starting from 7. Background 9 keeps three bits and becomes 1,
    // giving 1F; colour 8E also sets the blink bit, turning 7C into FE; background 0 leaves that
    // bit alone, giving 8E. textattr replaces the whole byte.
    struct { void (*op)(int); int arg; uint8_t attr; } steps[] = {
        {textcolor, 15, 0x0F}, {textbackground, 4, 0x4F}, {textbackground, 9, 0x1F},
        {textcolor, 12, 0x1C}, {textbackground, 15, 0x7C}, {textcolor, 0x8E, 0xFE},
        {textbackground, 0, 0x8E}, {textattr, 0x35, 0x35},
    };
    for (auto s : steps) {
        s.op(s.arg);
        EXPECT_EQ(con.attr, s.attr) << "after arg " << s.arg;
    }
}

TEST_F(ConsoleTest, StartAttributeDropsBlink)
{
    // 9E is 1E with the blink bit 80 set, and the reset must take that bit off. It also turns
    // wrapping on, which the tests rely on when they don't set wscroll.
    script_reset(0x9E);
    EXPECT_EQ(con.attr, 0x1E);
    EXPECT_EQ(con.wscroll, 1);
}

// ------------------------------------------------------ console writer ---

TEST_F(ConsoleTest, LastCellWithoutWrapStaysOnItsRowAndDoesNotScroll)
{
    fill_pattern();
    Cell above = cell_at(80, 24);
    con.wscroll = 0;
    cursorto(80, 25);
    putch('A');
    EXPECT_EQ(cell_at(80, 25), (Cell{'A', 7}));
    EXPECT_EQ(cell_at(80, 24), above);
    // Without wrap the cursor goes back to column 1 of the same row after the last column.
    expect_cursor(1, 25);
}

TEST_F(ConsoleTest, LastCellWithWrapScrollsTheWindow)
{
    fill_pattern();
    Cell second_row = cell_at(1, 2);
    cursorto(80, 25);
    putch('A');
    // The letter is written on row 25 first and then carried up to row 24 by the scroll. The row
    // that opens below it is blank in the current attribute.
    EXPECT_EQ(cell_at(80, 24), (Cell{'A', 7}));
    EXPECT_EQ(row_bytes(25), std::string(80, ' '));
    EXPECT_EQ(attr_at(40, 25), 7);
    EXPECT_EQ(cell_at(1, 1), second_row);
    expect_cursor(1, 25);
}

TEST_F(ConsoleTest, BlanksPastTheEdgeGoOnInTheSameRowWithoutWrap)
{
    fill_pattern();
    con.wscroll = 0;
    cursorto(78, 10);
    // The five spaces fall on columns 78, 79, 80, 1 and 2 of row 10, which leaves the cursor on
    // column 3.
    EXPECT_EQ(cprintf("     "), 5);
    EXPECT_EQ(row_bytes(10, 78, 80), "   ");
    EXPECT_EQ(row_bytes(10, 1, 2), "  ");
    EXPECT_NE(cell_at(3, 10).ch, ' ');
    expect_cursor(3, 10);
}

TEST_F(ConsoleTest, LineFeedOnTheBottomRowScrollsEvenWithoutWrap)
{
    fill_pattern();
    Cell second_row = cell_at(7, 2);
    // wscroll governs what happens at the right edge. A line feed on the bottom row scrolls
    // regardless, and it keeps the column, here 7.
    con.wscroll = 0;
    cursorto(7, 25);
    putch('\n');
    EXPECT_EQ(cell_at(7, 1), second_row);
    EXPECT_EQ(row_bytes(25), std::string(80, ' '));
    expect_cursor(7, 25);
}

TEST_F(ConsoleTest, BackspaceMovesLeftWithoutErasingButNotPastTheEdge)
{
    fill_pattern();
    setwindow(30, 10, 58, 15);
    Cell c = cell_at(30, 10);
    // Already at the window's left edge, so there is no move, neither into column 29 nor up a row.
    putch(8);
    expect_cursor(30, 10);
    // Screen position (34, 11), from which one step left is column 33. The Cells are compared
    // afterwards because a backspace must not erase.
    cursorto(5, 2);
    Cell d = cell_at(33, 11);
    putch(8);
    expect_cursor(33, 11);
    EXPECT_EQ(cell_at(33, 11), d);
    EXPECT_EQ(cell_at(30, 10), c);
}

TEST_F(ConsoleTest, BellSoundsAndWritesNothing)
{
    fill_pattern();
    auto before = screen_snapshot();
    cursorto(40, 12);
    putch(7);
    EXPECT_EQ(script_bells(), 1);
    // The snapshot holds characters and attributes, so a bell that wrote even a blank would show.
    EXPECT_EQ(screen_snapshot(), before);
    expect_cursor(40, 12);
}

TEST_F(ConsoleTest, ControlBytesOtherThanTheFourAreGlyphs)
{
    cursorto(1, 3);
    // The bytes that act instead of printing are 7, 8, 10 and 13. Tab is not among them: 9 takes
    // one Cell like the others, and the 11 bytes end on column 12.
    const uint8_t bytes[] = {0, 1, 6, 9, 11, 12, 14, 27, 31, 127, 255};
    for (uint8_t b : bytes) putch(b);
    for (size_t i = 0; i < sizeof bytes; i++) EXPECT_EQ(cell_at(1 + i, 3).ch, bytes[i]);
    expect_cursor(1 + sizeof bytes, 3);
}

TEST_F(ConsoleTest, NewLineInsideAWindowReturnsToItsLeftEdge)
{
    setwindow(30, 10, 58, 15);
    cprintf("ab\r\n");
    expect_cursor(30, 11);
}

TEST_F(ConsoleTest, WindowScrollMovesOnlyItsColumns)
{
    fill_pattern();
    // These Cells touch the window from outside, column 29 on the left and row 16 below, so a
    // scroll that reached too far would change them.
    Cell outside = cell_at(29, 10), below = cell_at(30, 16), second = cell_at(30, 11);
    setwindow(30, 10, 58, 15);
    // Row 6 is the window's bottom row, screen row 15, where a line feed scrolls.
    cursorto(1, 6);
    putch('\n');
    EXPECT_EQ(cell_at(30, 10), second);
    EXPECT_EQ(cell_at(29, 10), outside);
    EXPECT_EQ(cell_at(30, 16), below);
    EXPECT_EQ(row_bytes(15, 30, 58), std::string(29, ' '));
}

TEST_F(ConsoleTest, LongFormattedTextIsWrittenWhole)
{
    std::string big(600, 'x');
    cursorto(1, 2);
    EXPECT_EQ(cprintf("%s", big.c_str()), 600);
    // 600 characters are 7 full rows of 80 and 40 more, so the cursor goes from (1, 2) to (41, 9).
    expect_cursor(1 + 600 % 80, 2 + 600 / 80);
}

// ---------------------------------------------------- teletype road ---

TEST_F(ConsoleTest, StandardOutputFollowsTeletypeRules)
{
    // The window is set to show that standard output ignores it: the carriage return below goes to
    // column 1 of the screen, not to column 30. The attribute still applies to what is written.
    setwindow(30, 10, 58, 15);
    con.wscroll = 0;
    cursorto(1, 1);
    textattr(0x0D);
    stdout_puts("ab");
    EXPECT_EQ(cell_at(30, 10), (Cell{'a', 0x0D}));
    stdout_putc(8);
    expect_cursor(31, 10);
    EXPECT_EQ(cell_at(31, 10).ch, 'b');
    stdout_putc('\r');
    expect_cursor(1, 10);
    stdout_putc('\n');
    expect_cursor(1, 11);
}

TEST_F(ConsoleTest, StandardOutputLineFeedOnRow25ScrollsTheWholeScreen)
{
    fill_pattern();
    Cell second_row = cell_at(1, 2);
    setwindow(30, 10, 58, 15);
    // Set directly, because cursorto refuses positions outside the window. Unlike putch, which
    // keeps the column, a line feed on this road also returns to column 1.
    con.x = 12;
    con.y = 25;
    stdout_putc('\n');
    EXPECT_EQ(cell_at(1, 1), second_row);
    expect_cursor(1, 25);
}

TEST_F(ConsoleTest, BothRoadsShareOneCursor)
{
    cursorto(5, 24);
    cprintf("Q? ");
    stdout_puts("YES");
    cprintf("!");
    // Columns 5 to 7 come from cprintf, 8 to 10 from standard output and 11 from cprintf again, so
    // each writer must go on where the other stopped.
    EXPECT_EQ(row_bytes(24, 5, 11), "Q? YES!");
}

// ------------------------------------------------- clearing and lines ---

TEST_F(ConsoleTest, ClearWindowBlanksOnlyItsCells)
{
    fill_pattern();
    auto before = screen_snapshot();
    setwindow(30, 10, 58, 15);
    textattr(0x4E);
    clearwindow();
    int changed = 0;
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++) changed += con.cells[i] != before[i];
    // 29 columns by 6 rows are 174 Cells. Each of them counts as changed because the pattern holds
    // no spaces, and a higher number would mean Cells outside the window were touched.
    EXPECT_EQ(changed, 174);
    EXPECT_EQ(cell_at(58, 15), (Cell{' ', 0x4E}));
    expect_cursor(30, 10);
}

TEST_F(ConsoleTest, ClearToEndOfLineFromTheLastColumnBlanksOneCell)
{
    fill_pattern();
    Cell left = cell_at(79, 7);
    cursorto(80, 7);
    cleartoeol();
    EXPECT_EQ(cell_at(80, 7).ch, ' ');
    EXPECT_EQ(cell_at(79, 7), left);
    expect_cursor(80, 7);
}

TEST_F(ConsoleTest, LineOperationsOnTheBottomRowJustBlankIt)
{
    for (void (*op)() : {deleteline, insertline}) {
        // Refilled for each operation, since the first one has already blanked row 25.
        fill_pattern();
        auto before = screen_snapshot();
        cursorto(9, 25);
        op();
        EXPECT_EQ(row_bytes(25), std::string(80, ' '));
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 80, con.cells.begin()));
        expect_cursor(9, 25);
    }
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveTheRowsBelow)
{
    fill_pattern();
    std::string row5 = row_bytes(5), row6 = row_bytes(6), row25 = row_bytes(25);
    cursorto(3, 5);
    // Pushes rows 5 to 24 down by one, and the old row 25 is lost.
    insertline();
    EXPECT_EQ(row_bytes(5), std::string(80, ' '));
    EXPECT_EQ(row_bytes(6), row5);
    deleteline();
    EXPECT_EQ(row_bytes(5), row5);
    EXPECT_EQ(row_bytes(6), row6);
    // Deleting the line brings the other rows back, but the bottom one can't return and is blank.
    EXPECT_EQ(row_bytes(25), std::string(80, ' '));
    EXPECT_NE(row25, row_bytes(25));
}

// ---------------------------------------------------------- rectangles ---

TEST_F(ConsoleTest, ReadAndWriteTheWholeScreenRoundTrips)
{
    fill_pattern();
    auto before = screen_snapshot();
    uint8_t image[SCREEN_BYTES];
    ASSERT_EQ(readrect(1, 1, 80, 25, image), 1);
    EXPECT_EQ(image[0], cell_at(1, 1).ch);
    EXPECT_EQ(image[1], cell_at(1, 1).attr);
    // The image holds two bytes per Cell, character then attribute, row by row, so the second row
    // begins at byte 160.
    EXPECT_EQ(image[2 * 80], cell_at(1, 2).ch);
    // Wipes the screen so that the last comparison can't pass on Cells that writerect never wrote.
    con.cells.fill(Cell{'z', 0});
    ASSERT_EQ(writerect(1, 1, 80, 25, image), 1);
    EXPECT_EQ(screen_snapshot(), before);
}

TEST_F(ConsoleTest, RectanglesOutsideTheScreenAreRefused)
{
    fill_pattern();
    auto before = screen_snapshot();
    uint8_t image[SCREEN_BYTES];
    // A marker value, to see that a refused read leaves the buffer as it was.
    std::memset(image, 0xAA, sizeof image);
    EXPECT_EQ(readrect(80, 1, 79, 1, image), 0);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(readrect(0, 1, 5, 1, image), 0);
    EXPECT_EQ(writerect(1, 25, 80, 26, image), 0);
    EXPECT_EQ(moverect(81, 5, 80, 5, 80, 5), 0);
    // The source is on the screen but the target isn't: 10 columns from 72 would end at 81. The
    // next call fails the same way downwards, with 2 rows from row 25.
    EXPECT_EQ(moverect(1, 1, 10, 1, 72, 1), 0);
    EXPECT_EQ(moverect(1, 1, 10, 2, 1, 25), 0);
    EXPECT_EQ(screen_snapshot(), before);
}

TEST_F(ConsoleTest, MoveRectShiftsARowRight)
{
    fill_pattern();
    std::string row = row_bytes(3);
    ASSERT_EQ(moverect(5, 3, 79, 3, 6, 3), 1);
    // Columns 1 to 5 stay and old columns 5 to 79 follow, so the character of column 5 appears
    // twice. Copying left to right in place would smear it along the row.
    EXPECT_EQ(row_bytes(3), row.substr(0, 5) + row.substr(4, 75));
}

TEST_F(ConsoleTest, MoveRectShiftsTheCanvasLeftKeepingColumn80)
{
    fill_pattern();
    auto before = screen_snapshot();
    ASSERT_EQ(moverect(2, 2, 80, 25, 1, 2), 1);
    for (int y = 2; y <= 25; y++) {
        // The snapshot counts from 0, so index x is screen column x + 1, the Cell that should have
        // moved left into column x.
        for (int x = 1; x < 80; x++) ASSERT_EQ(cell_at(x, y), before[(y - 1) * 80 + x]);
        ASSERT_EQ(cell_at(80, y), before[(y - 1) * 80 + 79]);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 80, con.cells.begin()));
}

TEST_F(ConsoleTest, MoveRectOverlappingDownwardsCopiesAsFromABuffer)
{
    fill_pattern();
    auto before = screen_snapshot();
    ASSERT_EQ(moverect(3, 4, 20, 10, 4, 6), 1);
    for (int y = 6; y <= 12; y++)
        for (int x = 4; x <= 21; x++) ASSERT_EQ(cell_at(x, y), before[(y - 3) * 80 + (x - 2)]);
    // The source's corner lies outside the target, so it must keep its Cell: the move copies and
    // does not clear what it leaves.
    EXPECT_EQ(cell_at(3, 4), before[3 * 80 + 2]);
}

// ------------------------------------------------------------ keyboard ---

TEST_F(ConsoleTest, KeysArriveWholeAndAClickWithItsCell)
{
    // Five scripted events against six expected ones: when the script runs out, readkey returns
    // -1. Positions are 0 for anything but the click.
    script_keys("<F1>a<Up><Click 7,9><Right>");
    struct Want {
        int code, x, y;
    } wants[] = {{KEY_EXTENDED + scan::F1, 0, 0}, {'a', 0, 0}, {KEY_EXTENDED + scan::Up, 0, 0},
                 {KEY_EXTENDED + scan::MouseLeft, 7, 9}, {KEY_EXTENDED + scan::Right, 0, 0}, {-1, 0, 0}};
    for (const Want &w : wants) {
        KeyEvent k = readkey();
        EXPECT_EQ(k.code, w.code);
        EXPECT_EQ(k.x, w.x);
        EXPECT_EQ(k.y, w.y);
    }
}

TEST_F(ConsoleTest, CursorShapeKeepsThePosition)
{
    cursorto(9, 9);
    for (int n : {0, 1, 2}) {
        setcursorshape(n);
        // The shape's numeric values are part of what is checked: 0, 1 and 2 must map straight
        // onto the enumerators.
        EXPECT_EQ(static_cast<int>(con.shape), n);
        expect_cursor(9, 9);
    }
}

TEST_F(ConsoleTest, ALostKeyboardIsReportedToTheProgramFirst)
{
    // Static because the hook below is a lambda without captures, which could not reach an
    // ordinary local. It is set to 0 separately so that a repeated run starts afresh.
    static int calls;
    calls = 0;
    console_keyboard_lost = [] { calls++; };
    EXPECT_EQ(readkey().code, -1);
    // The hook is global and must be taken off, or later tests that run out of keys would call it.
    console_keyboard_lost = nullptr;
    EXPECT_EQ(calls, 1);
}

TEST_F(ConsoleTest, ARunIsWrittenExactlyAsByteByByte)
{
    // The literal is split after \x07 because the b of "bell" would be read as another hex digit.
    // The 170 letters are more than two rows of the 78-column window, so the run crosses the right
    // edge more than once.
    std::string text = "plain text\ttab\x07" "bell\bback\rreturn\nfeed" + std::string(170, 'w');
    auto bytes = reinterpret_cast<const uint8_t *>(text.data());
    for (int wrap : {0, 1}) {
        // The starts are a column left of the window, a place near the bottom right, and the last
        // Cell of the screen.
        for (auto start : {std::pair{1, 2}, {75, 24}, {80, 25}}) {
            auto run = [&](bool whole) {
                // Both passes must begin from the same state, so the reset is inside the lambda.
                script_reset(7);
                setwindow(3, 2, 80, 25);
                con.wscroll = wrap;
                // Assigned directly because cursorto would ignore column 1, which lies outside
                // this window.
                con.x = start.first;
                con.y = start.second;
                if (whole) putrun(bytes, text.size());
                else for (char c : text) putch(static_cast<uint8_t>(c));
                return std::tuple{screen_snapshot(), con.x, con.y};
            };
            // Compares the whole screen and the cursor, so putrun may take any shortcut that gives
            // the same result as putch.
            EXPECT_EQ(run(true), run(false)) << "wrap " << wrap << " from " << start.first << "," << start.second;
        }
    }
}
