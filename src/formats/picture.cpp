// picture.cpp - pictures from canvas images, and what readers share.
#include "formats/picture.h"

#include <cstring>

std::string cut_note(std::string_view name)
{
    return std::string(name) + ": only the first " + std::to_string(MAX_PICTURE_ROWS) +
           " rows were read (the rest left out)";
}

std::optional<Wrap> wrap_named(std::string_view name)
{
    if (name == "dos") return Wrap::Dos;
    if (name == "late") return Wrap::Late;
    return std::nullopt;
}

std::string approximated_note(std::string_view name)
{
    return std::string(name) + ": colours approximated to the 16 VGA colours";
}

PieceSource whole_source(std::string_view &bytes)
{
    auto once = [](void *ctx, std::string_view &piece) {
        auto *left = static_cast<std::string_view *>(ctx);
        piece = *left;
        *left = {};
        return !piece.empty();
    };
    return {once, &bytes};
}

Picture image_picture(const ScreenImage *image, int rows)
{
    Picture pic;
    pic.rows.resize(static_cast<size_t>(rows));
    if (rows > 0) std::memcpy(pic.rows.data(), image, static_cast<size_t>(rows) * sizeof(PictureRow));
    return pic;
}

void Picture::add_rows(int y)
{
    // One row at a time as a copy of a constant row: resize's fill of
    // 160-byte rows was a tenth of reading a large file.
    while (height() < y) rows.push_back(BLANK_ROW);
}

void grow_picture(Picture &p, int h)
{
    if (p.height() >= h) return;
    p.rows.resize(static_cast<size_t>(h), Picture::blankrow());
    p.beyond.resize(static_cast<size_t>(h) * beyond_width(p), BLANK_CELL);
}

std::string record_behind(Sauce s, size_t size, int columns, const Picture &pic, uint8_t data_type, uint8_t file_type)
{
    s.width = columns;
    s.rows = pic.height();
    s.ice = pic.ice;
    if (s.date.empty()) s.date = sauce_today();
    return '\x1a' + saucerecord(s, size, data_type, file_type);
}
