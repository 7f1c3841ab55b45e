// vorel.cpp - the Vorel format's writers and its reader.
#include "formats/vorel.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "formats/hostfs.h"

// ------------------------------------------------------------- writing ---

constexpr int SAVED_COLUMNS = 79;  // column 80 never reaches a file

// Colour number to code value: "1"-"9" for 0-8, "A"-"G" for 9-15.
static char colour_value(int c) { return static_cast<char>(c < 9 ? '1' + c : 'A' + c - 9); }

static const uint8_t *row_cells(const ScreenImage *canvas, int row)
{
    return canvas + static_cast<size_t>(row) * SCREEN_W * sizeof(Cell);
}

// Ends a line: trailing blanks go, and a line left without a single
// character gets a run of blanks, so that on reading its line end moves the
// cursor off column 1 and is not ignored.
static void end_line(std::string &out, std::string &line, size_t chars, size_t blanks)
{
    size_t trailing = 0;
    while (trailing < line.size() && line[line.size() - 1 - trailing] == ' ') trailing++;
    line.resize(line.size() - trailing);
    if (chars == trailing) line.append(blanks, ' ');
    out += line;
    out += "\r\n";
}

std::string voreltext(const ScreenImage *canvas, int rows)
{
    std::string out, line;
    // The complement differs in every bit, so the first Cell gets both codes.
    uint8_t prev = static_cast<uint8_t>(~canvas[1]);
    for (int r = 0; r < rows; r++) {
        const uint8_t *cell = row_cells(canvas, r);
        size_t chars = 0;
        line.clear();
        for (int x = 0; x < SAVED_COLUMNS; x++, cell += 2) {
            uint8_t ch = cell[0], at = cell[1];
            if ((at ^ prev) & 0x70) line += {'{', 'B', colour_value((at >> 4) & 7)};
            if ((at ^ prev) & 0x0F) line += {'{', 'F', colour_value(at & 0x0F)};
            prev = at;
            if (ch) {
                line += static_cast<char>(ch);
                chars++;
            }
        }
        end_line(out, line, chars, 6);
    }
    return out;
}

std::string asciitext(const ScreenImage *canvas, int rows)
{
    std::string out, line;
    for (int r = 0; r < rows; r++) {
        const uint8_t *cell = row_cells(canvas, r);
        line.clear();
        for (int x = 0; x < SAVED_COLUMNS; x++, cell += 2)
            if (cell[0]) line += static_cast<char>(cell[0]);
        end_line(out, line, line.size(), 7);
    }
    return out;
}

int writevorel(const char *name, const ScreenImage *canvas, int rows)
{
    return replace_file(name, voreltext(canvas, rows));
}

int writeascii(const char *name, const ScreenImage *canvas, int rows)
{
    return replace_file(name, asciitext(canvas, rows));
}

// ------------------------------------------------------------- reading ---

int DrawingFile::open(const char *name, bool regular_only)
{
    close();
    fd = open_to_read(name, regular_only);
    if (fd < 0) return 0;
    // A file whose first read fails (an I/O error, a name the system lets
    // open but not read) cannot be read either.
    if (!refill() && errno != 0 && !stopped) {
        close();
        return 0;
    }
    return 1;
}

void DrawingFile::close()
{
    if (fd >= 0) ::close(fd);
    fd = -1;
    ended = stopped = false;
    pos = len = 0;
}

// false at the end of the file; errno is 0 then, or the read's error.
bool DrawingFile::refill()
{
    errno = 0;
    if (ended) return false;
    ssize_t n = read_piece(fd, buf, sizeof buf);
    if (n > 0) {
        pos = 0;
        len = static_cast<size_t>(n);
        return true;
    }
    if (n == 0) errno = 0;
    stopped = n < 0 && errno == EINTR;
    ended = true;
    return false;
}

static void colour_code(int letter, int value)
{
    if (letter == 'B') {
        if (value >= '1' && value <= '8') textbackground(value - '1');
    } else if (value >= '1' && value <= '9') {
        textcolor(value - '1');
    } else if (value >= 'A' && value <= 'G') {
        textcolor(value - 'A' + 9);
    }
}

// A line end in column 1 is dropped: the row before it filled all 80
// columns and has wrapped already.
static bool line_end_moves() { return wherex() != 1; }

static void line_end()
{
    stdout_putc(13);
    outchr(10);
}

namespace {

// The room left above the row limit, counted from the cursor's row when a
// reading starts.
struct RowLimit {
    long top = con.feeds;

    // How many characters can still be drawn from the cursor on; 0 once
    // the cursor stands below the last row.
    size_t room() const
    {
        long down = con.feeds - top;
        if (down >= MAX_PICTURE_ROWS) return 0;
        long width = con.win.right - con.win.left + 1, left = std::max(con.win.right - con.x + 1, 1);
        return static_cast<size_t>((MAX_PICTURE_ROWS - 1 - down) * width + left);
    }
};

}  // namespace

// A character of the drawing, and the plain ones that follow it, as many as
// fit in room (at least 1). Of a tab's blanks those beyond the last row
// are dropped: blanks there would not show.
static void characters(DrawingFile &f, int c, size_t room)
{
    if (c == 9) {
        for (size_t i = 0; i < std::min<size_t>(7, room); i++) outchr(' ');
        return;
    }
    outchr(c);
    std::basic_string_view<uint8_t> run = f.plain(room - 1);
    putrun(run.data(), run.size());
}

ReadEnd readdrawing(DrawingFile &f, LastLineEnd last)
{
    const RowLimit limit;
    // A line end waiting for the file to go on with something to draw: line
    // ends alone (empty lines at the end) never move the cursor on.
    bool held = false;
    auto next = [&] {
        int c = f.get();
        if (c >= 0 && c != 10 && held) {
            line_end();
            held = false;
        }
        return c;
    };
    auto put = [&](int c) {
        if (!limit.room()) return false;
        outchr(c);
        return true;
    };
    auto end = [&] { return f.stopped ? ReadEnd::Stopped : ReadEnd::Whole; };
    int c = next();
    while (c >= 0) {
        // Colour codes; a "{" with another letter is shown, and then even a
        // "{" right behind it is an ordinary character.
        bool shown = false;
        while (c == '{' && !shown) {
            int letter = next();
            if (letter == 'B' || letter == 'F') {
                int value = next();
                if (value < 0) return end();  // a code cut off by the end shows nothing
                colour_code(letter, value);
                c = next();
            } else if (letter < 0) {
                return put('{') ? end() : ReadEnd::Cut;
            } else if (letter == 10) {
                if (!put('{')) return ReadEnd::Cut;  // and the line ends as any other
                c = letter;
                shown = true;
            } else {
                if (!put('{') || !put(letter)) return ReadEnd::Cut;
                c = next();
                shown = true;
            }
        }
        if (c < 0) return end();
        if (c != 10) {
            size_t room = limit.room();
            if (!room) return ReadEnd::Cut;
            characters(f, c, room);
        } else if (line_end_moves()) {
            if (last == LastLineEnd::Held) held = true;
            else line_end();
        }
        c = next();
    }
    return end();
}
