// picture.h - a drawing as the file formats see it.
//
// Every format reads into and writes from this: rows of 80 Cells, as many
// as the file holds, and what the file says about them (the iCE flag, its
// SAUCE record). The editor, vshow and the converter take any height.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "screen/console.h"

// The most rows that any reader keeps. Reading stops at the first thing to
// draw below them, so that no input (an endless device or pipe among them)
// costs more than the largest picture; what follows is left out.
constexpr int MAX_PICTURE_ROWS = 10000;

// What a program says of a file cut at the row limit, after its name.
std::string cut_note(std::string_view name);

// How a reading ended.
enum class ReadEnd : uint8_t {
    Whole,    // the file's end (or its Ctrl-Z, or a read error) was reached
    Cut,      // it went on below MAX_PICTURE_ROWS rows: the rest was left out
    Stopped,  // the program was told to stop (term_stop_requested)
};

// Where a row of art that reaches column 80 goes on when a line end
// follows: DOS (and the reference renderer) wrap at once, so the line end
// leaves an empty row; terminals such as xterm wrap late, with the next
// glyph, so it does not. A file without SAUCE in which every full row is
// followed by a line end was made for the late ones (Guess).
enum class Wrap : uint8_t { Guess, Dos, Late };

// The layout an option names ("dos", "late"), or none.
std::optional<Wrap> wrap_named(std::string_view name);

// What a program says of a file whose colours were taken as the nearest of
// the 16, after its name.
std::string approximated_note(std::string_view name);

// Where a reader takes a file's bytes from when it is not held whole (a
// drawing of any size is read so): each call gives the next piece, false
// at the end. Pieces may cut a code or a sequence anywhere.
struct PieceSource {
    bool (*next)(void *ctx, std::string_view &piece);
    void *ctx;
};

// A source of the one piece bytes (which must outlive it).
PieceSource whole_source(std::string_view &bytes);

using PictureRow = std::array<Cell, SCREEN_W>;

// A blank Cell of a picture: a space in light grey on black.
constexpr Cell BLANK_CELL{' ', 0x07};

struct Picture {
    std::vector<PictureRow> rows;  // top row first; any number, none when empty
    bool ice = false;              // attribute bit 7 means a bright background, not blink
    std::optional<Sauce> sauce;    // the file's SAUCE record as read, if it had one
    bool approximated = false;     // the file asked for colours beyond the 16, taken as the nearest

    // Columns, as a file of a width of its own (XBin, BIN) gives them. Rows
    // stay 80 Cells, which the editor depends on; the Cells right of column
    // 80 lie in beyond, (width - 80) a row, and only the formats that carry
    // them and the image use them. Narrower pictures leave their rows' rest
    // blank.
    int width = SCREEN_W;
    std::vector<Cell> beyond;
    // A font and palette that the file brought (an XBin), for its image and
    // its file: font_height bytes a glyph, 256 or 512 glyphs (bit 7 the
    // leftmost pixel); 16 colours as 0xRRGGBB. Empty: the VGA's.
    std::vector<uint8_t> font;
    int font_height = 16;
    std::vector<uint32_t> palette;
    int cell = 0;  // pixels a column in an image, 8 or 9; 0: as the SAUCE record says

    int height() const { return static_cast<int>(rows.size()); }
    bool operator==(const Picture &) const = default;

    // The Cell at column x (1-80) of row y (1-based); rows up to y are added
    // blank as needed.
    Cell &at(int x, int y)
    {
        if (height() < y) [[unlikely]] add_rows(y);
        return rows[y - 1][x - 1];
    }
    // Blank rows up to row y (out of line: at() is on the readers' every glyph).
    void add_rows(int y);

    static constexpr PictureRow blankrow()
    {
        PictureRow r;
        r.fill(BLANK_CELL);
        return r;
    }
    static const PictureRow BLANK_ROW;
};
inline constexpr PictureRow Picture::BLANK_ROW = Picture::blankrow();

// Cells right of column 80 a row.
inline size_t beyond_width(const Picture &p) { return p.width > SCREEN_W ? static_cast<size_t>(p.width - SCREEN_W) : 0; }

// The Cell at column x, row y (both from 0) of a picture of any width.
inline Cell &cell_at(Picture &p, int x, int y)
{
    return x < SCREEN_W ? p.rows[y][x] : p.beyond[y * beyond_width(p) + (x - SCREEN_W)];
}
inline Cell cell_at(const Picture &p, int x, int y)
{
    return x < SCREEN_W ? p.rows[y][x] : p.beyond[y * beyond_width(p) + (x - SCREEN_W)];
}

// Rows added blank to make the picture h rows high, Cells beyond column 80
// included.
void grow_picture(Picture &p, int h);

// What follows the size bytes of a file of the picture that a record goes
// with: the end-of-file mark and the record s, which says the columns
// written, the picture's height and its iCE flag, and the data and file type.
std::string record_behind(Sauce s, size_t size, int columns, const Picture &pic, uint8_t data_type = CHARACTER_DATA,
                          uint8_t file_type = ANSI_FILE);

static_assert(sizeof(PictureRow) == SCREEN_W * sizeof(Cell), "a picture's rows lie as a ScreenImage's");

// Where a reading that can hands the rows that nothing later in the file
// can change, top first, as it goes, and keeps only the rest: vshow shows
// art so while it is read, in little memory. Rows are handed only once
// they show the same whatever the iCE flag turns out to be, or once it is
// known; ice is the flag as far as it is known.
struct RowSink {
    void (*take)(void *ctx, std::span<const PictureRow> rows, bool ice) = nullptr;  // none: every row stays
    void *ctx = nullptr;
};

// What a PC shows as an empty Cell when the background is black (no blink):
// the blank glyphs in any foreground. Such Cells at the end of a row need
// not be written.
inline bool blank_on_black(Cell c) { return (c.ch == ' ' || c.ch == 0 || c.ch == 255) && (c.attr & 0xF0) == 0; }

// The number of Cells of a row up to its last one that shows anything.
inline int used_width(const PictureRow &row)
{
    int n = SCREEN_W;
    while (n > 0 && blank_on_black(row[n - 1])) n--;
    return n;
}

// The number of rows of a picture up to its last one that shows anything.
inline int used_height(const Picture &pic)
{
    int n = pic.height();
    while (n > 0 && used_width(pic.rows[n - 1]) == 0) n--;
    return n;
}

// ------------------------------------------------------------ between ---

// The picture's Cells as an image of its height (no copy).
inline const ScreenImage *picture_image(const Picture &pic)
{
    return reinterpret_cast<const ScreenImage *>(pic.rows.data());
}

// The first rows of an image (a canvas) as a picture.
Picture image_picture(const ScreenImage *image, int rows);
