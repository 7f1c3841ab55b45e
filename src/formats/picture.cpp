// picture.cpp - pictures from canvas images.
#include "formats/picture.h"

#include <cstring>

Picture image_picture(const ScreenImage *image, int rows)
{
    Picture pic;
    pic.rows.resize(static_cast<size_t>(rows));
    if (rows > 0) std::memcpy(pic.rows.data(), image, static_cast<size_t>(rows) * sizeof(PictureRow));
    return pic;
}
