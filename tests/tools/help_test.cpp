// The help box: its constant image character by character and colour by
// colour, and the screen given back whole whatever key closes it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../editor/harness.h"
#include "screen/cp437.h"
#include "commands/help.h"

namespace {

// The box as its users see it, and the attribute of each run of columns
// (1-61) written out the other way round from the image's own table.
struct BoxRow {
    const char *text;
    const char *runs;
};

const BoxRow BOX[HELP_H] = {
    {"┌───────────────────────────────────────────────────────────┐", "1-61 08"},
    {"│                VorelSketch!                               │", "1-17 08, 18-29 0F, 30-61 08"},
    {"│                         v1.02ß                            │", "1-26 08, 27-32 0F, 33-61 08"},
    {"│ ALT-A : Change Color           CTRL-UP : Next Foreground  │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-37 09, 38 01, 39-40 09, 41-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-S : Save                   CTRL-DWN: Previous Foregnd │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-37 09, 38 01, 39-41 09, 42-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-L : Load File              CTRL-RGT: Next Background  │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-37 09, 38 01, 39-41 09, 42-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-Y : Delete Line            CTRL-LFT: Previous Backgnd │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-37 09, 38 01, 39-41 09, 42-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-I : Insert Line            F1-F10  : Characters       │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-35 09, 36 01, 37-39 09, 40-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-C : Clear Screen           ALT-G   : Global Color     │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-36 09, 37 01, 38 09, 39-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-U : Color Under Cursor     ALT-B   : Block Editing    │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-36 09, 37 01, 38 09, 39-43 08, 44-59 0F, 60-61 08"},
    {"│ ALT-F : Choose Function Set    ESC     : META List!       │",
     "1-2 08, 3-5 09, 6 01, 7 09, 8-10 08, 11-30 0F, 31-33 08, 34-36 09, 37-43 08, 44-59 0F, 60-61 08"},
    {"│                                                           │", "1-61 08"},
    {"│ ALT+ F1-F10 & 1-5: Changes Character Set                  │",
     "1-2 08, 3-5 09, 6 01, 7 08, 8-9 09, 10 01, 11-13 09, 14 08, 15 01, 16 08, 17 09, 18 01, 19 09, 20-21 08, 22-42 0F, 43-61 08"},
    {"│                                                           │", "1-61 08"},
    {"│                Press Any Key to Continue                  │", "1-17 08, 18-42 0F, 43-61 08"},
    {"└───────────────────────────────────────────────────────────┘", "1-61 08"},
};

// Expands "1-2 08, 3 09" into one attribute per column; 0 marks a column
// the runs leave out, which no attribute of the box is.
std::vector<int> expand(const char *runs)
{
    std::vector<int> attrs(HELP_W, 0);
    std::istringstream in(runs);
    std::string range, attr;
    while (in >> range >> attr) {
        if (attr.back() == ',') attr.pop_back();
        size_t dash = range.find('-');
        int lo = std::stoi(range), hi = dash == std::string::npos ? lo : std::stoi(range.substr(dash + 1));
        for (int c = lo; c <= hi; c++) attrs[c - 1] = std::stoi(attr, nullptr, 16);
    }
    return attrs;
}

void paint_canvas()
{
    for (int y = 2; y <= SCREEN_H; y++)
        for (int x = 1; x <= SCREEN_W; x++)
            cell_at(x, y) = Cell{static_cast<uint8_t>(x * 3 + y), static_cast<uint8_t>(x + y * 9)};
}

void edit_painted(const std::string &keys) { edit_over(paint_canvas, keys); }

// Each test in a directory of its own, where a drawing the editor keeps
// when the keys run out goes with it.
using HelpTest = EditorTest;

}  // namespace

TEST(HelpImage, EveryCharacterAndAttribute)
{
    for (int row = 0; row < HELP_H; row++) {
        SCOPED_TRACE(row + 1);
        std::string bytes;
        for (int col = 0; col < HELP_W; col++) bytes += static_cast<char>(help_image[(row * HELP_W + col) * 2]);
        EXPECT_EQ(cp437_to_utf8(bytes), BOX[row].text);
        std::vector<int> attrs = expand(BOX[row].runs);
        for (int col = 0; col < HELP_W; col++) EXPECT_EQ(help_image[(row * HELP_W + col) * 2 + 1], attrs[col]) << col + 1;
    }
    EXPECT_EQ(help_image[(2 * HELP_W + 31) * 2], 0xE1);  // the ß of the version
}

// Any key closes the box, an extended one consumed whole: the screen is as
// before Cell for Cell, the cursor in place with the typing mode's shape,
// and the key does nothing else.
TEST_F(HelpTest, AnyKeyGivesTheScreenBackAndDoesNothingElse)
{
    for (const char *mode : {"", "<Ins>"}) {
        for (const char *key : {"x", "<Esc>", "<Right>", "<F1>", "<A-X>", "<Enter>", "<Del>", "<A-Z>"}) {
            SCOPED_TRACE(std::string(mode) + key);
            const std::string there = std::string(mode) + "<Down><Down><Right><Right><Right>";
            edit_painted(there);
            std::vector<Cell> before = screen_snapshot();
            edit_painted(there + "<A-Z>" + key);
            EXPECT_EQ(screen_snapshot(), before);
            expect_cursor(4, 4);
            EXPECT_EQ(con.shape, *mode ? CursorShape::Underline : CursorShape::Block);
        }
    }
}

namespace {

// The box as the screen shows it: rows 4-19, columns 10-70, Cell for Cell.
bool box_shows(const help_detail::HelpImage &image)
{
    for (int row = 0; row < HELP_H; row++)
        for (int col = 0; col < HELP_W; col++) {
            Cell want{image[(row * HELP_W + col) * 2], image[(row * HELP_W + col) * 2 + 1]};
            if (!(cell_at(10 + col, 4 + row) == want)) return false;
        }
    return true;
}

std::string page_2_row(int row)
{
    std::string bytes;
    for (int col = 0; col < HELP_W; col++) bytes += static_cast<char>(help_image_2[(row * HELP_W + col) * 2]);
    return cp437_to_utf8(bytes);
}

}  // namespace

// PgDn turns to the keys added since and on to the drawing tools, PgUp
// back; the first page is the same whichever way it is reached, and any
// other key closes the box from any page.
TEST_F(HelpTest, PgDnShowsTheSecondPageAndPgUpTheFirst)
{
    edit_frozen("<A-Z>");
    EXPECT_TRUE(box_shows(help_image));
    std::vector<Cell> first = screen_snapshot();
    edit_frozen("<A-Z><PgDn>");
    EXPECT_TRUE(box_shows(help_image_2));
    edit_frozen("<A-Z><PgDn><PgDn>");
    EXPECT_TRUE(box_shows(help_image_3));
    edit_frozen("<A-Z><PgDn><PgDn><PgUp>");
    EXPECT_TRUE(box_shows(help_image_2));
    edit_frozen("<A-Z><PgDn><PgDn><PgDn><PgUp>");  // PgDn on the last page closes
    EXPECT_FALSE(box_shows(help_image_3));
    EXPECT_FALSE(box_shows(help_image_2));
    edit_frozen("<A-Z><PgDn><PgUp>");
    EXPECT_TRUE(screen_snapshot() == first);
    edit_frozen("<Right><Left>");  // the position field as any key leaves it
    std::vector<Cell> closed = screen_snapshot();
    for (const char *keys : {"<A-Z><PgUp>", "<A-Z><PgDn>x", "<A-Z><PgDn><Esc>", "<A-Z><PgDn><PgUp><Enter>", "<A-Z><PgDn><PgDn>x"}) {
        SCOPED_TRACE(keys);
        edit_frozen(std::string("<Right><Left>") + keys);
        EXPECT_TRUE(screen_snapshot() == closed);
    }
}

TEST(HelpImage, TheSecondPageNamesTheNewerKeys)
{
    EXPECT_EQ(page_2_row(1), "│                VorelSketch!  More Keys                    │");
    for (const char *line : {"ALT-E     : Export in the Name's Format (.ans by Default)", "ALT-L     : Load, Opens Every Readable Format",
                             "ALT-N     : iCE Colors: Bright Backgrounds On/Off", "ALT-BKSP  : Undo                 ALT-R   : Redo",
                             "ALT-H     : New Height (24-10,000 Rows)", "PGUP/PGDN : A Screen Up/Down at the View's Edge",
                             "CTRL-HOME : First Row        CTRL-END: Last Row", "MOUSE     : Click Places Cursor, Wheel Scrolls",
                             "ALT-Q     : SAUCE Record: Title, Author, Comments, Flags",
                             "ALT-T     : Lettering in TheDraw Fonts (.tdf Files)"}) {
        bool found = false;
        for (int row = 1; row < HELP_H - 1; row++) found = found || page_2_row(row).find(line) != std::string::npos;
        EXPECT_TRUE(found) << line;
    }
}
