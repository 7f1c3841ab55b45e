// png.cpp - pictures drawn with the VGA's glyphs and written as PNG.
//
// The image is written a pixel row at a time as 4-bit palette indices (16
// colours), so memory stays at one row whatever the picture's height, and
// zlib gets a quarter of the bytes that RGB would give it.
#include "formats/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>


// ---------------------------------------------------------------- pixels ---

// One pixel row of a row of Cells, two 4-bit indices a byte, left first.
static void pixel_row(const PictureRow &row, const ImageLook &look, int line, std::vector<uint8_t> &out)
{
    std::fill(out.begin(), out.end(), 0);
    int px = 0;
    auto put = [&](int colour) {
        out[px / 2] |= static_cast<uint8_t>(px % 2 ? colour : colour << 4);
        px++;
    };
    for (Cell c : row) {
        int fg = attr_fg(c.attr), bg = attr_bg(c.attr, look.ice);
        unsigned bits = look.font[c.ch * look.font_height + line];
        for (int i = 0; i < 8; i++) put(bits & (0x80u >> i) ? fg : bg);
        // The ninth column: the VGA repeats the eighth for the line-drawing
        // glyphs, so that their lines join; other glyphs get a gap.
        if (look.cell == 9) put(c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1) ? fg : bg);
    }
}

// ------------------------------------------------------------------ PNG ---

struct PngWriter {
    std::string *out;
    const char *error = nullptr;
};

static void append(png_structp png, png_bytep data, png_size_t n)
{
    auto *w = static_cast<PngWriter *>(png_get_io_ptr(png));
    w->out->append(reinterpret_cast<const char *>(data), n);
}

static void flush(png_structp) {}

[[noreturn]] static void failed(png_structp png, png_const_charp message)
{
    static_cast<PngWriter *>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

static void warned(png_structp, png_const_charp) {}

// The rows through libpng. Only trivially destructible locals here: an
// error comes back by longjmp, past any destructor.
static bool write_rows(png_structp png, png_infop info, const Picture &pic, const ImageLook &look,
                       std::vector<uint8_t> &line)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_uint_32 width = SCREEN_W * look.cell, height = pic.height() * look.font_height;
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; i++)
        colours[i] = {static_cast<png_byte>(look.palette[i] >> 16), static_cast<png_byte>(look.palette[i] >> 8),
                      static_cast<png_byte>(look.palette[i])};
    png_set_PLTE(png, info, colours, 16);
    png_set_filter(png, 0, PNG_FILTER_NONE);  // what suits palette images
    png_write_info(png, info);
    for (const PictureRow &row : pic.rows)
        for (int y = 0; y < look.font_height; y++) {
            pixel_row(row, look, y, line);
            png_write_row(png, line.data());
        }
    png_write_end(png, info);
    return true;
}

bool png_bytes(const Picture &pic, const ImageLook &look, std::string &out, std::string &why)
{
    if (pic.height() < 1 || pic.height() > IMAGE_MAX_CELLS) {
        why = "a picture of " + std::to_string(pic.height()) + " rows cannot be an image (1 to " +
              std::to_string(IMAGE_MAX_CELLS) + ")";
        return false;
    }
    PngWriter w{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, failed, warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "out of memory";
        return false;
    }
    png_set_write_fn(png, &w, append, flush);
    std::vector<uint8_t> line((SCREEN_W * look.cell + 1) / 2);
    out.clear();
    bool ok = write_rows(png, info, pic, look, line);
    png_destroy_write_struct(&png, &info);
    if (!ok) why = w.error ? w.error : "the image could not be written";
    return ok;
}
