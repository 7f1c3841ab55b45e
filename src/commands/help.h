// help.h - the key summary shown over the drawing.
//
// The box is not composed at run time: it is one constant image, built here
// at compile time from its rows, and copied onto the screen in one piece.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The box: 61x16 Cells, shown at columns 10-70, rows 4-19.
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

inline constexpr HelpRow HELP_ROWS[HELP_H - 2] = {
    {"                VorelSketch!                               ",
     "8888888888888888FFFFFFFFFFFF8888888888888888888888888888888"},
    {"                         v1.02\xE1                            ",
     "8888888888888888888888888FFFFFF8888888888888888888888888888"},
    {" ALT-A : Change Color           CTRL-UP : Next Foreground  ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199888FFFFFFFFFFFFFFFF8"},
    {" ALT-S : Save                   CTRL-DWN: Previous Foregnd ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199988FFFFFFFFFFFFFFFF8"},
    {" ALT-L : Load File              CTRL-LFT: Next Background  ",
     "899919888FFFFFFFFFFFFFFFFFFFF8889999199988FFFFFFFFFFFFFFFF8"},
    {" ALT-Y : Delete Line            CTRL-RGT: Previous Backgnd ",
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

constexpr uint8_t FRAME = 0x08;
constexpr uint8_t TOP_LEFT = 0xDA, TOP_RIGHT = 0xBF, BOTTOM_LEFT = 0xC0, BOTTOM_RIGHT = 0xD9;
constexpr uint8_t BAR = 0xC4, SIDE = 0xB3;

constexpr uint8_t hexdigit(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

constexpr std::array<uint8_t, HELP_W * HELP_H * 2> build_help()
{
    std::array<uint8_t, HELP_W * HELP_H * 2> image{};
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
                const HelpRow &r = HELP_ROWS[row - 1];
                put(row, col, static_cast<uint8_t>(r.text[col - 1]), hexdigit(r.colours[col - 1]));
            }
        }
    }
    return image;
}

// A row of the wrong width would shift the rest of the box; refuse to build.
constexpr bool rows_fit()
{
    for (const HelpRow &r : HELP_ROWS)
        if (r.text.size() != HELP_W - 2 || r.colours.size() != HELP_W - 2) return false;
    return true;
}
static_assert(rows_fit(), "every help row is 59 characters and 59 colours wide");

}  // namespace help_detail

inline constexpr std::array<uint8_t, HELP_W * HELP_H * 2> help_image = help_detail::build_help();

// ----------------------------------------------------------- command ---

// Alt-Z: the box over the drawing until any key, then the screen as before.
void showhelp();
