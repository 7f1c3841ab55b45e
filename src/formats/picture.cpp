// picture.cpp - pictures from canvas images and from Vorel files.
#include "formats/picture.h"

#include <cstring>

#include "formats/vorel.h"

std::string cut_note(std::string_view name)
{
    return std::string(name) + ": only the first " + std::to_string(MAX_PICTURE_ROWS) +
           " rows were read (the rest left out)";
}

Picture image_picture(const ScreenImage *image, int rows)
{
    Picture pic;
    pic.rows.resize(static_cast<size_t>(rows));
    if (rows > 0) std::memcpy(pic.rows.data(), image, static_cast<size_t>(rows) * sizeof(PictureRow));
    return pic;
}

// ------------------------------------------------------ Vorel decoding ---
// readdrawing writes through the console, whose screen holds 25 rows; its
// stream of output events (console.h) follows every Cell written and every
// cursor motion, so a picture of any height is built by listening to it.

namespace {

Picture *target;   // the picture being built
int pic_x, pic_y;  // its cursor

void listen(Echo e, const uint8_t *run, size_t n, uint8_t attr)
{
    switch (e) {
    case Echo::Glyph:
        for (size_t i = 0; i < n && pic_x <= SCREEN_W; i++) target->at(pic_x++, pic_y) = Cell{run[i], attr};
        return;
    case Echo::Return: pic_x = 1; return;
    case Echo::Backspace: pic_x--; return;
    case Echo::Wrap: pic_x = 1; [[fallthrough]];
    case Echo::LineFeed:
        pic_y++;
        // The console's own rows are never looked at: keeping its cursor
        // off the bottom row spares it a scroll at every line.
        con.y = 1;
        return;
    case Echo::Bell: return;
    }
}

// The console's state for the time of a decoding, given back afterwards.
struct ConsoleLoan {
    Console saved = con;
    int wrap = con.wscroll;
    decltype(console_echo) echo = console_echo;
    ~ConsoleLoan()
    {
        con = saved;
        con.wscroll = wrap;
        console_echo = echo;
    }
};

}  // namespace

Picture vorelpicture(DrawingFile &f, ReadEnd *end)
{
    ConsoleLoan loan;
    Picture pic;
    target = &pic;
    pic_x = pic_y = 1;
    console_init(0x0F);
    console_echo = listen;
    ReadEnd how = readdrawing(f);
    if (end) *end = how;
    target = nullptr;
    return pic;
}
