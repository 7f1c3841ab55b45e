// help.h - the key summary shown over the drawing.
//
// The box is not composed at run time: it is one constant image, built here
// at compile time from its rows, and copied onto the screen in one piece.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The box: 61x16 Cells, shown at columns 10-70, rows 4-19. PgDn turns to a
// second page of the same size with the keys added since the first was
// drawn, and on to a third with the drawing tools; PgUp turns back.
constexpr int HELP_W = 61, HELP_H = 16;

// ----------------------------------------------------------- the box ---

namespace help_detail {

// Rows 2-15 of the box without the frame's side bars: 59 characters each,
// and under each character its attribute as one hex digit (all on black):
// 8 dark grey for the frame, blanks and " : ", 9 light blue for key names,
// 1 blue for the joiners inside them, F white for the words.
struct HelpRow {
    std::string_view text, colours;
};

using HelpPage = HelpRow[HELP_H - 2];

inline constexpr HelpPage HELP_ROWS = {
    {"                VorelSketch!                               ",
     "8888888888888888FFFFFFFFFFFF8888888888888888888888888888888"},
    {"                         v1.02\xE1                            ",
     "8888888888888888888888888FFFFFF8888888888888888888888888888"},
    {" ALT-A : Change Color           CTRL-UP : Next Foreground  ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199888FFFFFFFFFFFFFFFF8"},
    {" ALT-S : Save                   CTRL-DWN: Previous Foregnd ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199988FFFFFFFFFFFFFFFF8"},
    {" ALT-L : Load File              CTRL-RGT: Next Background  ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199988FFFFFFFFFFFFFFFF8"},
    {" ALT-Y : Delete Line            CTRL-LFT: Previous Backgnd ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199988FFFFFFFFFFFFFFFF8"},
    {" ALT-I : Insert Line            F1-F10  : Characters       ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889919998888FFFFFFFFFFFFFFFF8"},
    {" ALT-C : Clear Screen           ALT-G   : Global Color     ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889991988888FFFFFFFFFFFFFFFF8"},
    {" ALT-U : Color Under Cursor     ALT-B   : Block Editing    ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889991988888FFFFFFFFFFFFFFFF8"},
    {" ALT-F : Choose Function Set    ESC     : META List!       ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889998888888FFFFFFFFFFFFFFFF8"},
    {"                                                           ",
     "88888888888888888888888888888888888888888888888888888888888"},
    {" ALT+ F1-F10 & 1-5: Changes Character Set                  ",
     "89991899199981891988FFFFFFFFFFFFFFFFFFFFF888888888888888888"},
    {"                                                           ",
     "88888888888888888888888888888888888888888888888888888888888"},
    {"                Press Any Key to Continue                  ",
     "8888888888888888FFFFFFFFFFFFFFFFFFFFFFFFF888888888888888888"},
};

inline constexpr HelpPage HELP_ROWS_2 = {
    {"                VorelSketch!  More Keys                    ",
     "8888888888888888FFFFFFFFFFFF88FFFFFFFFF88888888888888888888"},
    {"                                                           ",
     "88888888888888888888888888888888888888888888888888888888888"},
    {" ALT-E     : Export in the Name's Format (.ans by Default) ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8"},
    {" ALT-L     : Load, Opens Every Readable Format             ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8888888888888"},
    {" ALT-N     : iCE Colors: Bright Backgrounds On/Off         ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888"},
    {" ALT-Q     : SAUCE Record: Title, Author, Comments, Flags  ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF88"},
    {" ALT-BKSP  : Undo                 ALT-R   : Redo           ",
     "8999199998888FFFF888888888888888889991988888FFFF88888888888"},
    {" ALT-H     : New Height (24-10,000 Rows)                   ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFF8888888888888888888"},
    {" PGUP/PGDN : A Screen Up/Down at the View's Edge           ",
     "8999919999888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF88888888888"},
    {" CTRL-HOME : First Row        CTRL-END: Last Row           ",
     "8999919999888FFFFFFFFF888888889999199988FFFFFFFF88888888888"},
    {" MOUSE     : Click Places Cursor, Wheel Scrolls            ",
     "8999998888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888888"},
    {" ALT-T     : Lettering in TheDraw Fonts (.tdf Files)       ",
     "8999198888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8888888"},
    {" PGUP/PGDN : First Page / Drawing Tools                    ",
     "8999919999888FFFFFFFFFFFFFFFFFFFFFFFFFF88888888888888888888"},
    {"                Press Any Key to Continue                  ",
     "8888888888888888FFFFFFFFFFFFFFFFFFFFFFFFF888888888888888888"},
};

inline constexpr HelpPage HELP_ROWS_3 = {
    {"                VorelSketch!  Drawing Tools                ",
     "8888888888888888FFFFFFFFFFFF88FFFFFFFFFFFFF8888888888888888"},
    {"                                                           ",
     "88888888888888888888888888888888888888888888888888888888888"},
    {" ALT-D     : Tool: K Keys, P Pen, C Colour, H Half-block,  ",
     "8999198888888FFFFFF9FFFFFFF9FFFFFF9FFFFFFFFF9FFFFFFFFFFFF88"},
    {"             S Shade, L Line, R Rectangle, B Box,          ",
     "88888888888889FFFFFFFF9FFFFFFF9FFFFFFFFFFFF9FFFFF8888888888"},
    {"             E Ellipse, O Filled Ellipse, F Fill           ",
     "88888888888889FFFFFFFFFF9FFFFFFFFFFFFFFFFF9FFFFF88888888888"},
    {" SPACE     : Paint, Fill, or a Shape's Two Points          ",
     "8999998888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8888888888"},
    {" ENTER     : Pen Down/Up: Moves Paint (P, C, H, S)         ",
     "8999998888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888"},
    {" F1-F10    : The Pen's Glyph (Full Block at First)         ",
     "8991999888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888"},
    {" ESC       : Drops the Shape Drawn, Else Back to K         ",
     "8999888888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF888888888"},
    {" UP/DOWN, F: In H: Half a Row (Status \xDF/\xDC), Fill Pixels    ",
     "8991999918988FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8888"},
    {" MOUSE     : Drag: Paint, Shape; Right: Erase, Unshade     ",
     "8999998888888FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF88888"},
    {" PGUP      : Back to the Second Page                       ",
     "8999988888888FFFFFFFFFFFFFFFFFFFFFFF88888888888888888888888"},
    {"                                                           ",
     "88888888888888888888888888888888888888888888888888888888888"},
    {"                Press Any Key to Continue                  ",
     "8888888888888888FFFFFFFFFFFFFFFFFFFFFFFFF888888888888888888"},
};

constexpr uint8_t FRAME = 0x08;
constexpr uint8_t TOP_LEFT = 0xDA, TOP_RIGHT = 0xBF, BOTTOM_LEFT = 0xC0, BOTTOM_RIGHT = 0xD9;
constexpr uint8_t BAR = 0xC4, SIDE = 0xB3;

constexpr uint8_t hexdigit(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

using HelpImage = std::array<uint8_t, HELP_W * HELP_H * 2>;

constexpr HelpImage build_help(const HelpPage &rows)
{
    HelpImage image{};
    auto put = [&image](int row, int col, uint8_t ch, uint8_t attr) {
        image[(row * HELP_W + col) * 2] = ch;
        image[(row * HELP_W + col) * 2 + 1] = attr;
    };
    for (int row = 0; row < HELP_H; row++) {
        bool top = row == 0, bottom = row == HELP_H - 1;
        put(row, 0, top ? TOP_LEFT : bottom ? BOTTOM_LEFT : SIDE, FRAME);
        put(row, HELP_W - 1, top ? TOP_RIGHT : bottom ? BOTTOM_RIGHT : SIDE, FRAME);
        for (int col = 1; col < HELP_W - 1; col++) {
            if (top || bottom) {
                put(row, col, BAR, FRAME);
            } else {
                const HelpRow &r = rows[row - 1];
                put(row, col, static_cast<uint8_t>(r.text[col - 1]), hexdigit(r.colours[col - 1]));
            }
        }
    }
    return image;
}

// A row of the wrong width would shift the rest of the box; refuse to build.
constexpr bool rows_fit(const HelpPage &rows)
{
    for (const HelpRow &r : rows)
        if (r.text.size() != HELP_W - 2 || r.colours.size() != HELP_W - 2) return false;
    return true;
}
static_assert(rows_fit(HELP_ROWS) && rows_fit(HELP_ROWS_2) && rows_fit(HELP_ROWS_3),
              "every help row is 59 characters and 59 colours wide");

}  // namespace help_detail

inline constexpr help_detail::HelpImage help_image = help_detail::build_help(help_detail::HELP_ROWS);
inline constexpr help_detail::HelpImage help_image_2 = help_detail::build_help(help_detail::HELP_ROWS_2);
inline constexpr help_detail::HelpImage help_image_3 = help_detail::build_help(help_detail::HELP_ROWS_3);

// ----------------------------------------------------------- command ---

// Alt-Z: the box over the drawing until any key but one that turns its
// page (PgDn to the next, PgUp to the one before), then the screen as
// before.
void showhelp();
