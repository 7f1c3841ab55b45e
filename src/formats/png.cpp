// png.cpp - pictures drawn with the VGA's glyphs and written as PNG.
//
// The image is made a pixel row at a time and libpng's compressed bytes go
// on as they come, so that memory holds a row of pixels whatever the
// image's size. Rows are 4-bit palette indices (16 colours), a quarter of
// the bytes that RGB would give zlib; an image in the legacy aspect, whose
// rows blend the colours of two, is RGB.
#include "formats/png.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "screen/backend.h"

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

static int index_at(const std::vector<uint8_t> &row, int x) { return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; }

ImageLook image_look(const Picture &pic)
{
    ImageLook look;
    look.cell = pic.cell ? pic.cell : pic.sauce ? sauce_cell(*pic.sauce) : 8;
    look.ice = pic.ice;
    look.stretched = pic.sauce && sauce_stretched(*pic.sauce);
    if (!pic.font.empty()) {
        look.font = pic.font.data();
        look.font_height = pic.font_height;
        look.glyphs = static_cast<int>(pic.font.size()) / pic.font_height;
    }
    if (pic.palette.size() == 16) look.palette = pic.palette.data();
    return look;
}

// ------------------------------------------------------ the legacy aspect ---
// The reference renderer stretches its image with libgd's resampling, in
// float arithmetic; the same steps in the same order give the same pixels.
// Each row of the stretched image covers 1/1.35 of a row of the image
// unstretched, and takes the mean colour of the rows it covers, weighted by
// how much of each. The float steps can reach a sliver past the last row,
// which is black there.

constexpr double STRETCH = 1.35;

static int stretched_height(int height) { return static_cast<int>(height * STRETCH); }

// The unstretched rows that a stretched row covers, and how much of each.
struct Cover {
    int n = 0;
    std::array<int, 3> row;
    std::array<float, 3> part;
};

static Cover cover(int y, int from, int to)
{
    float y1 = static_cast<float>(y) * static_cast<float>(from) / static_cast<float>(to);
    float y2 = static_cast<float>(y + 1) * static_cast<float>(from) / static_cast<float>(to);
    Cover c;
    for (float at = y1; c.n < 3 && (c.n == 0 || at < y2); at += 1.0f) {
        float part = 1.0f;
        if (std::floor(at) == std::floor(y1)) {
            part = std::min(1.0f - (at - std::floor(at)), y2 - y1);
            at = std::floor(at);
        } else if (at == std::floor(y2)) {
            part = y2 - std::floor(y2);
        }
        c.row[c.n] = static_cast<int>(at);
        c.part[c.n++] = part;
    }
    return c;
}

// One channel (the byte at shift) of the weighted mean of the colours, as
// libgd takes it for opaque pixels (127 parts of alpha each).
static uint8_t mean_channel(const Cover &c, const std::array<uint32_t, 3> &colours, int shift)
{
    float sum = 0, alpha = 0, parts = 0;
    for (int i = 0; i < c.n; i++) {
        float weight = 127 * c.part[i];
        sum += static_cast<float>(colours[i] >> shift & 0xFF) * weight;
        alpha += weight;
        parts += c.part[i];
    }
    float v = sum / parts / (alpha / parts);
    return v >= 255.5f ? 255 : static_cast<uint8_t>(static_cast<float>(v + 0.5));
}

// What the rows are made in: the row handed to libpng and, for a stretched
// image, the two unstretched rows last drawn, with their numbers.
struct Scan {
    std::vector<uint8_t> out;
    std::array<std::vector<uint8_t>, 2> src;
    std::array<int, 2> src_row{-1, -1};
};

// Unstretched pixel row r, drawn unless it is one of the two at hand (the
// older of which it replaces).
static const std::vector<uint8_t> &source_row(const Picture &pic, const ImageLook &look, int r, Scan &scan)
{
    for (int i = 0; i < 2; i++)
        if (scan.src_row[i] == r) return scan.src[i];
    int i = scan.src_row[0] < scan.src_row[1] ? 0 : 1;
    scan.src_row[i] = r;
    pixel_row(pic, r / look.font_height, look, r % look.font_height, scan.src[i]);
    return scan.src[i];
}

// Row y of the stretched image, in RGB.
static void stretched_row(const Picture &pic, const ImageLook &look, int y, Scan &scan)
{
    int height = pic.height() * look.font_height;
    Cover c = cover(y, height, stretched_height(height));
    std::array<const std::vector<uint8_t> *, 3> rows{};
    for (int i = 0; i < c.n; i++) rows[i] = c.row[i] < height ? &source_row(pic, look, c.row[i], scan) : nullptr;
    int width = pic.width * look.cell;
    for (int x = 0; x < width; x++) {
        std::array<uint32_t, 3> colours{};
        for (int i = 0; i < c.n; i++) colours[i] = rows[i] ? look.palette[index_at(*rows[i], x)] : 0;
        for (int ch = 0; ch < 3; ch++) scan.out[x * 3 + ch] = mean_channel(c, colours, 16 - 8 * ch);
    }
}

// ------------------------------------------------------------------ PNG ---

struct PngWriter {
    ByteSink out;
    const char *error = nullptr;  // libpng's reason, or ours
    int err = 0;                  // errno of a sink that took no more, or EINTR for a stop
};

static void append(png_structp png, png_bytep data, png_size_t n)
{
    auto *w = static_cast<PngWriter *>(png_get_io_ptr(png));
    if (w->out.put(w->out.ctx, std::string_view(reinterpret_cast<const char *>(data), n))) return;
    w->err = errno;
    png_error(png, "the image could not be written");
}

static void flush(png_structp) {}

[[noreturn]] static void failed(png_structp png, png_const_charp message)
{
    static_cast<PngWriter *>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

static void warned(png_structp, png_const_charp) {}

static void header(png_structp png, png_infop info, const Picture &pic, const ImageLook &look)
{
    png_uint_32 width = pic.width * look.cell, height = pic.height() * look.font_height;
    if (look.stretched) {
        png_set_IHDR(png, info, width, stretched_height(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else {
        png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color colours[16];
        for (int i = 0; i < 16; i++)
            colours[i] = {static_cast<png_byte>(look.palette[i] >> 16), static_cast<png_byte>(look.palette[i] >> 8),
                          static_cast<png_byte>(look.palette[i])};
        png_set_PLTE(png, info, colours, 16);
    }
    png_set_filter(png, 0, PNG_FILTER_NONE);  // what suits palette images
    png_write_info(png, info);
}

// The rows through libpng. Only trivially destructible locals here: an
// error comes back by longjmp, past any destructor.
static bool write_rows(png_structp png, png_infop info, const Picture &pic, const ImageLook &look, Scan &scan,
                       PngWriter &w)
{
    if (setjmp(png_jmpbuf(png))) return false;
    header(png, info, pic, look);
    int height = pic.height() * look.font_height;
    int rows = look.stretched ? stretched_height(height) : height;
    for (int y = 0; y < rows; y++) {
        if (y % 16 == 0 && term_stop_requested()) {
            w.err = EINTR;
            png_error(png, "stopped");
        }
        if (look.stretched) stretched_row(pic, look, y, scan);
        else pixel_row(pic, y / look.font_height, look, y % look.font_height, scan.out);
        png_write_row(png, scan.out.data());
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

bool png_write(const Picture &pic, const ImageLook &look, ByteSink out, std::string &why)
{
    why = image_refusal(pic);
    if (!why.empty()) {
        errno = EINVAL;
        return false;
    }
    PngWriter w{out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, failed, warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        why = "out of memory";
        errno = ENOMEM;
        return false;
    }
    png_set_write_fn(png, &w, append, flush);
    size_t width = static_cast<size_t>(pic.width) * look.cell;
    Scan scan;
    scan.out.resize(look.stretched ? width * 3 : (width + 1) / 2);
    if (look.stretched) scan.src = {std::vector<uint8_t>((width + 1) / 2), std::vector<uint8_t>((width + 1) / 2)};
    bool ok = write_rows(png, info, pic, look, scan, w);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        why = w.err ? std::strerror(w.err) : w.error ? w.error : "the image could not be made";
        errno = w.err ? w.err : ENOMEM;  // libpng's own failures are its allocations
    }
    return ok;
}

bool png_bytes(const Picture &pic, const ImageLook &look, std::string &out, std::string &why)
{
    out.clear();
    return png_write(pic, look, string_sink(out), why);
}

bool write_png_to(const Picture &pic, const Sauce *, ByteSink out)
{
    std::string why;
    return png_write(pic, image_look(pic), out, why);
}

std::string write_png(const Picture &pic, const Sauce *, int &)
{
    std::string out, why;
    return png_bytes(pic, image_look(pic), out, why) ? out : std::string();
}
