// iCE colours drawn: with bright backgrounds on (Alt-N or an iCE file) the
// colour keys reach backgrounds 8-15, and the status line says "iCE"; with
// them off the keys keep to the eight of the PC.
#include <gtest/gtest.h>

#include <string>

#include "../editor/harness.h"

namespace {

using IceTest = EditorTest;

// A canvas whose Cell (5,3) is yellow on bright blue (bit 7 set).
void paint_bright()
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++) cell_at(x, y) = Cell{'.', 0x07};
    cell_at(5, 3) = Cell{'#', 0x9E};
}

}  // namespace

// Each key with iCE off and on: the background it leaves, and what the
// next typed character is drawn in.
TEST_F(IceTest, TheColourKeysReachTheBrightBackgroundsOnlyWithIceOn)
{
    struct Case {
        const char *what, *keys;
        int off_bg, on_bg;
    } cases[] = {
        {"Ctrl-Right nine times", "<C-Right><C-Right><C-Right><C-Right><C-Right><C-Right><C-Right><C-Right><C-Right>", 1, 9},
        {"Ctrl-Left from black", "<C-Left>", 7, 15},
        {"Ctrl-Left twice", "<C-Left><C-Left>", 6, 14},
        {"the dialog: background 12", "<A-A><Enter>12<Enter>", 1, 12},
        {"the dialog: background 15", "<A-A><Enter>15<Enter>", 1, 15},
        {"the dialog: background 16 is none", "<A-A><Enter>16<Enter>", 1, 0},
        {"Alt-U on yellow on bright blue", "<Right><Right><Right><Right><Down><A-U>", 1, 9},
    };
    for (const Case &c : cases) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (on ? ", iCE on" : ", iCE off"));
            edit_over(paint_bright, std::string(on ? "<A-n>" : "") + c.keys + "<PgUp><Home>Z");
            int bg = on ? c.on_bg : c.off_bg;
            EXPECT_EQ(E.bg_color, bg);
            EXPECT_EQ(cell_at(1, 2), (Cell{'Z', static_cast<uint8_t>(bg << 4 | E.fg_color)}));
            EXPECT_EQ(attr_at(12, 1), bg << 4 | E.fg_color) << "the colour sample";
        }
    }
}

// Off, the dialog's answer for the background is one digit ("12" is "1");
// on, it shows the 16 samples, 8-15 on their bright backgrounds.
TEST_F(IceTest, TheDialogShowsSixteenBackgroundsWithIceOn)
{
    edit_frozen("<A-n><A-A><Enter>");
    EXPECT_EQ(row_text(7, 15, 52), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ");
    EXPECT_EQ(attr_at(31, 7), 0x80) << "8: black on bright black";
    EXPECT_EQ(attr_at(50, 7), 0xF0) << "15: black on white";
    edit_frozen("<A-A><Enter>");
    EXPECT_EQ(row_text(7, 15, 32), "0 1 2 3 4 5 6 7 " + std::string(2, ' '));
}

// Switched off, a bright drawing background becomes its dark half: drawing
// with it would blink. Alt-G takes bit 7 as the bright background with iCE
// on and recolours only Cells of that very colour.
TEST_F(IceTest, OffAgainTheDarkHalfAndGlobalColourTakesTheBrightOne)
{
    edit_over(paint_bright, "<A-n><C-Left><A-n>");
    EXPECT_EQ(E.bg_color, 7);
    edit_over(paint_bright, "<A-n>" + to(5, 3) + "<A-G>");
    EXPECT_EQ(cell_at(5, 3), (Cell{'#', 0x0F}));
    EXPECT_EQ(cell_at(6, 3), (Cell{'.', 0x07}));
}

// "iCE" in columns 26-28 while on, a blank between it and the set line,
// blanks while off; the rest of the status line is as it always was.
TEST_F(IceTest, TheStatusLineSaysIce)
{
    edit("");
    std::string off = row_bytes(1);
    EXPECT_EQ(row_bytes(1, 26, 29), "    ");
    edit("<A-n>");
    EXPECT_EQ(row_bytes(1, 26, 33), "iCE Set ");
    for (int x = 26; x <= 28; x++) EXPECT_EQ(attr_at(x, 1), 0x0B) << x;
    std::string on = row_bytes(1);
    EXPECT_EQ(on.substr(0, 25) + on.substr(28), off.substr(0, 25) + off.substr(28));
    edit("<A-n><A-n>");
    EXPECT_EQ(row_bytes(1), off);
}
