// vorel.cpp - the Vorel format's writers and its reader.
#include "formats/vorel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

int DrawingFile::open(const char *name)
{
    close();
    fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    // A directory opens but cannot be read; a file whose first read fails
    // (an I/O error, a name the system lets open but not read) is no better.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!refill() && errno != 0)) {
        close();
        return 0;
    }
    return 1;
}

void DrawingFile::close()
{
    if (fd >= 0) ::close(fd);
    fd = -1;
    ended = false;
    pos = len = 0;
}

// false at the end of the file; errno is 0 then, or the read's error.
bool DrawingFile::refill()
{
    errno = 0;
    if (ended) return false;
    ssize_t n;
    do n = ::read(fd, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        pos = 0;
        len = static_cast<size_t>(n);
        return true;
    }
    if (n == 0) errno = 0;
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

// A character of the drawing, and the plain ones that follow it.
static void characters(DrawingFile &f, int c)
{
    if (c == 9) {
        for (int i = 0; i < 7; i++) outchr(' ');
        return;
    }
    outchr(c);
    std::basic_string_view<uint8_t> run = f.plain();
    putrun(run.data(), run.size());
}

void readdrawing(DrawingFile &f, LastLineEnd last)
{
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
    int c = next();
    while (c >= 0) {
        // Colour codes; a "{" with another letter is shown, and then even a
        // "{" right behind it is an ordinary character.
        bool shown = false;
        while (c == '{' && !shown) {
            int letter = next();
            if (letter == 'B' || letter == 'F') {
                int value = next();
                if (value < 0) return;  // a code cut off by the end shows nothing
                colour_code(letter, value);
                c = next();
            } else if (letter < 0) {
                outchr('{');
                return;
            } else if (letter == 10) {
                outchr('{');  // and the line ends as any other
                c = letter;
                shown = true;
            } else {
                cprintf("{%c", letter);
                c = next();
                shown = true;
            }
        }
        if (c < 0) return;
        if (c != 10) {
            characters(f, c);
        } else if (line_end_moves()) {
            if (last == LastLineEnd::Held) held = true;
            else line_end();
        }
        c = next();
    }
}
