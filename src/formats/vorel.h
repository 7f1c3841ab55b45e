// vorel.h - the Vorel drawing format and plain-text export.
//
// A drawing file is one text line per canvas row, CR LF after each, 79
// columns; the Vorel form carries colour changes as "{B" and "{F" codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/picture.h"
#include "screen/console.h"

// ------------------------------------------------------------ writing ---

// The file's bytes for the first rows of a canvas image (80x24 Cells).
std::string voreltext(const ScreenImage *canvas, int rows);
std::string asciitext(const ScreenImage *canvas, int rows);

// Write the first rows of a canvas image to the file name.
// 1 when the file was written, 0 when it could not be (nothing is lost then:
// an old file of that name stays as it was).
int writevorel(const char *name, const ScreenImage *canvas, int rows);
int writeascii(const char *name, const ScreenImage *canvas, int rows);

// ------------------------------------------------------------ reading ---

// A drawing file opened for reading as text: CR bytes never reach the
// reader and Ctrl-Z ends the file.
struct DrawingFile {
    int fd = -1;          // open descriptor, -1 when closed
    bool ended = false;   // end of file, Ctrl-Z or a read error met
    bool stopped = false;  // ... or the program was told to stop
    size_t pos = 0;       // next unread byte in buf
    size_t len = 0;       // bytes held in buf
    uint8_t buf[1 << 16];  // read ahead in large pieces

    DrawingFile() = default;
    DrawingFile(const DrawingFile &) = delete;
    DrawingFile &operator=(const DrawingFile &) = delete;
    ~DrawingFile() { close(); }

    // 1 when name is open and can be read; a missing or unreadable file and
    // a directory give 0, and so, with regular_only, does anything else but
    // a regular file (open_to_read).
    int open(const char *name, bool regular_only = false);
    void close();

    // The next byte, or -1 at the end.
    int get()
    {
        for (;;) {
            if (pos == len && !refill()) return -1;
            uint8_t c = buf[pos++];
            if (c == 26) {
                ended = true;
                len = pos;
                return -1;
            }
            if (c != 13) return c;
        }
    }

    // The buffered bytes that follow, up to the next one that is more than a
    // character to draw ("{", a line end, Tab, CR, Ctrl-Z), at most max:
    // a drawing's text is mostly such runs, and taking them whole spares a
    // call per byte.
    std::basic_string_view<uint8_t> plain(size_t max)
    {
        size_t start = pos, end = len - pos > max ? pos + max : len;
        while (pos < end && !special(buf[pos])) pos++;
        return {buf + start, pos - start};
    }

private:
    static bool special(uint8_t c) { return c == '{' || c == 10 || c == 9 || c == 13 || c == 26; }
    bool refill();
};

// What the line ends at the very end of the file do: the viewer moves the
// cursor below the drawing; the editor's load holds them back, so that a
// drawing of 24 rows, even one followed by empty lines, does not scroll its
// first row into the status line.
enum class LastLineEnd : uint8_t { Moves, Held };

// Draws the file at the cursor in the current colours and window, through
// the console writer, decoding the colour codes; its rows below
// MAX_PICTURE_ROWS (counted from the cursor's row) are left out.
ReadEnd readdrawing(DrawingFile &f, LastLineEnd last = LastLineEnd::Moves);
