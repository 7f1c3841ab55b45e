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

// One pixel row of row y of Cells, two 4-bit indices a byte, left first.
static void pixel_row(const Picture &pic, int y, const ImageLook &look, int line, std::vector<uint8_t> &out)
{
    std::fill(out.begin(), out.end(), 0);
    int px = 0;
    auto put = [&](int colour) {
        out[px / 2] |= static_cast<uint8_t>(px % 2 ? colour : colour << 4);
        px++;
    };
    for (int x = 0; x < pic.width; x++) {
        Cell c = cell_at(pic, x, y);
        int fg = attr_fg(c.attr), bg = attr_bg(c.attr, look.ice);
        int glyph = c.ch + (look.glyphs == 512 && (c.attr & 0x08) ? 256 : 0);
        unsigned bits = look.font[glyph * look.font_height + line];
        for (int i = 0; i < 8; i++) put(bits & (0x80u >> i) ? fg : bg);
        // The ninth column: the VGA repeats the eighth for the line-drawing
        // glyphs, so that their lines join; other glyphs get a gap.
        if (look.cell == 9) put(c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1) ? fg : bg);
    }
}

ImageLook image_look(const Picture &pic)
{
    ImageLook look;
    look.cell = pic.cell ? pic.cell : pic.sauce ? sauce_cell(*pic.sauce) : 8;
    look.ice = pic.ice;
    if (!pic.font.empty()) {
        look.font = pic.font.data();
        look.font_height = pic.font_height;
        look.glyphs = static_cast<int>(pic.font.size()) / pic.font_height;
    }
    if (pic.palette.size() == 16) look.palette = pic.palette.data();
    return look;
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
    png_uint_32 width = pic.width * look.cell, height = pic.height() * look.font_height;
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; i++)
        colours[i] = {static_cast<png_byte>(look.palette[i] >> 16), static_cast<png_byte>(look.palette[i] >> 8),
                      static_cast<png_byte>(look.palette[i])};
    png_set_PLTE(png, info, colours, 16);
    png_set_filter(png, 0, PNG_FILTER_NONE);  // what suits palette images
    png_write_info(png, info);
    for (int y = 0; y < pic.height(); y++)
        for (int line_y = 0; line_y < look.font_height; line_y++) {
            pixel_row(pic, y, look, line_y, line);
            png_write_row(png, line.data());
        }
    png_write_end(png, info);
    return true;
}

std::string image_refusal(const Picture &pic)
{
    std::string most = " (1 to " + std::to_string(IMAGE_MAX_CELLS) + ")";
    if (pic.height() < 1 || pic.height() > IMAGE_MAX_CELLS)
        return "a picture of " + std::to_string(pic.height()) + " rows cannot be an image" + most;
    if (pic.width < 1 || pic.width > IMAGE_MAX_CELLS)
        return "a picture of " + std::to_string(pic.width) + " columns cannot be an image" + most;
    return "";
}

std::string write_png(const Picture &pic, const Sauce *, int &)
{
    std::string out, why;
    return png_bytes(pic, image_look(pic), out, why) ? out : std::string();
}

bool png_bytes(const Picture &pic, const ImageLook &look, std::string &out, std::string &why)
{
    why = image_refusal(pic);
    if (!why.empty()) return false;
    PngWriter w{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, failed, warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "out of memory";
        return false;
    }
    png_set_write_fn(png, &w, append, flush);
    std::vector<uint8_t> line((static_cast<size_t>(pic.width) * look.cell + 1) / 2);
    out.clear();
    bool ok = write_rows(png, info, pic, look, line);
    png_destroy_write_struct(&png, &info);
    if (!ok) why = w.error ? w.error : "the image could not be written";
    return ok;
}
