// formats.h - the drawing file formats in one table, and pictures read from
// and written to files through it, every failure with its reason.
//
// Adding a format is a row of the table and its reader and writer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/hostfs.h"
#include "formats/picture.h"

// Success, or why not: the system's error text, or what is wrong with the
// file.
struct Status {
    std::string why;  // empty on success
    bool ok() const { return why.empty(); }
};

struct FileStream;

// What attribute bit 7 of a Cell can mean in a format's files.
enum class Bit7 : uint8_t {
    None,    // nothing: the bit is lost
    Blink,   // blink; a bright background by a SAUCE record's iCE flag
    Bright,  // a bright background; blink is lost
    Either,  // either, as the picture's iCE switch says
};

struct Format {
    std::string_view name;                         // "vor", "ans", "txt"
    // ".vor"; the first is given to new names. None for codes that BBS
    // programs keep under names that say nothing of them.
    std::span<const std::string_view> extensions;
    // Whether a file says by itself that it is of this format, by its first
    // bytes (a header) or its SAUCE record (nullptr when it has none);
    // nullptr for a format that cannot tell.
    bool (*sniff)(std::string_view head, const Sauce *sauce);
    // The picture from an open file, read a piece at a time; pic.sauce is
    // the file's record. Cut when it went on below the row limit.
    ReadEnd (*read)(FileStream &f, Picture &out);
    // The file's bytes for a picture; with a record behind them for sauce
    // where the format has one. replaced counts the Cells written as
    // look-alikes.
    std::string (*write)(const Picture &pic, const Sauce *sauce, int &replaced);
    bool has_sauce;                // whether its files carry a SAUCE record
    // Whether its text flows from wherever the cursor stands, as the Vorel
    // reader draws it (vshow streams such a file); the others are laid out
    // from the left edge.
    bool flows;
    // What its files hold of a picture (losses.h counts the rest): the
    // columns (0: any width), the glyph a Cell's glyph is written as
    // (nullptr: itself), whether the colours, what attribute bit 7 can mean
    // in them, and whether a font and palette of the picture's own.
    int columns;
    uint8_t (*glyph)(uint8_t ch);
    bool colours;
    Bit7 bit7;
    bool own_font;
    // Whether text whose name says nothing holds this format's colour
    // codes: a guess, taken after the name (nullptr for none).
    bool (*guess)(std::string_view head) = nullptr;
    // Why a picture cannot be written in this format at all (too large an
    // image, a width its file cannot record), or ""; nullptr when any can.
    std::string (*cannot_write)(const Picture &pic) = nullptr;
    // For files too large to hold whole (an image): the bytes handed to out
    // as they are made, false with the reason in errno; write_picture
    // takes it over write. nullptr for none.
    bool (*write_to)(const Picture &pic, const Sauce *sauce, ByteSink out) = nullptr;
};

// Every format, the one files are read as by default first.
std::span<const Format> formats();

// The format of that name ("vor"), or nullptr.
const Format *format_named(std::string_view name);

// The format a file name's extension (in any case) names, or nullptr.
const Format *format_for_name(std::string_view filename);

// The format a file is read as: the one it says (an ANSI SAUCE record),
// else the one its extension names, else the one whose colour codes its
// text holds, else the Vorel format, which takes any bytes (plain text is a
// Vorel file without codes). head is the file's first bytes or all of them.
const Format &format_for_load(std::string_view filename, std::string_view head, const Sauce *sauce);

// The format the named regular file is read as; the one its extension
// names when it cannot be read (nullptr for none).
const Format *format_of_file(const char *name);

// The same for a file's bytes held whole.
const Format &format_for_load(std::string_view filename, std::string_view bytes);

// ------------------------------------------------------------- files ---

// A file opened to be read a piece at a time, so that a drawing of any size
// (an endless device or pipe too) is read in little memory up to the row
// limit. A read error ends it as the end would.
struct FileStream {
    int fd = -1;
    std::string_view piece;  // the piece last read (in buffer), the file's first one after opening
    // Where pieces are read: left as it comes, so that a file smaller than
    // a piece touches only the pages it fills (a first touch of a page
    // costs more than a short file's whole reading).
    std::unique_ptr<char[]> buffer;
    bool first = true;      // ... and not given out yet
    std::optional<Sauce> sauce;  // a regular file's record, for the choice of its format
    uint64_t data = UINT64_MAX;  // a regular file's bytes before its record
    bool stream = false;    // not a regular file (a pipe, a device): no end to look at
    bool stopped = false;   // the program was told to stop while it was read
    Wrap wrap = Wrap::Guess;  // how art is laid out (vshow and vconv --wrap)
    std::string name;       // the name it was opened by
    int width = 0;          // the columns a BIN file is read as when told (0: as its record says)
    std::string refused;    // why the reader could not read it at all, or ""
    std::string note;       // what the reader kept otherwise than the file said, or ""
    // Where a reader that can (ANSI) hands the rows that nothing later in a
    // regular file changes as it reads them; they are then not in its picture.
    RowSink settled;
    // No row limit for the reader that hands its rows to settled as it
    // goes (ANSI; see AnsiSource): vshow's.
    bool endless = false;

    FileStream() = default;
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;
    ~FileStream();
};

// Opens the named file and reads its first piece and its SAUCE record. A
// missing file, a directory, a read error and, with regular_only, anything
// but a regular file (refused before a byte is read) give the reason.
Status open_stream(const char *name, FileStream &f, bool regular_only = false);

// Makes f the stream of bytes already read whole (the checks of a file read
// its bytes first), as a regular file of them named name would be: its
// record read, its one piece the bytes, which must outlive it.
void hold_bytes(FileStream &f, const char *name, std::string_view bytes);

// The stream's next piece (a PieceSource's next); false at the end, on a
// read error, or once the program is told to stop (f.stopped).
bool next_piece(void *stream, std::string_view &piece);

// Whether the open file can be read as a drawing: not when its first bytes
// or its record say it is a kind no format here reads (PNG, an archive,
// any binary), as any format would garble it. The reason names the kind:
// "not a drawing vsketch can read (PNG)". A kind whose format has a reader
// (a row of the table whose sniff knows it) is readable. as: the format it
// is to be read as, named outright (vconv --from), which the guess that
// bytes are binary does not overrule.
Status readable(const FileStream &f, const Format *as = nullptr);
// The kind that names the refusal ("PNG"), empty for a readable file; with
// guess, bytes that only look binary say "binary".
std::string_view unreadable_kind(std::string_view head, const Sauce *sauce, bool guess = true);

// The rest of the open file read as a picture in the format: how the
// reading ended (Stopped when the program was told to stop meanwhile).
ReadEnd read_stream(FileStream &f, const Format &format, Picture &out);

// The named file as a picture, in the given format or the one it is read
// as (format_for_load), when it is readable; *chosen, when given, is set to
// the format read, and *end to how the reading ended. A file that the
// reader refuses gives its reason.
Status read_picture(const char *name, Picture &out, const Format *format = nullptr, const Format **chosen = nullptr,
                    ReadEnd *end = nullptr, Wrap wrap = Wrap::Guess);

// The picture written to the named file in the format, replacing it whole
// or leaving it as it was (replace_file); *replaced, when given, counts the
// Cells written as look-alikes. Told to stop while an image is made, it
// gives up with EINTR's reason and leaves no file.
Status write_picture(const char *name, const Format &format, const Picture &pic, const Sauce *sauce = nullptr,
                     int *replaced = nullptr);

// ------------------------------------------------------------- SAUCE ---

// The texts a record is written with; each one not given is the
// picture's own.
struct SauceTexts {
    std::optional<std::string> title, author, group;
};

// The SAUCE record to write behind a picture in the format (Alt-E,
// vconv), or none: the picture's own (pic.sauce, its flags, font name and
// comments as read) or a new one, with the texts given, dated today; the
// writer sets its size, rows and iCE flag. keep: whether the picture's
// record is written for itself (vconv keeps a file's record whatever it
// says; Alt-E, where three empty answers mean none, passes false). Without
// it there is none when all three texts are empty and there are no
// comments, unless the picture needs one (needs_record).
std::optional<Sauce> sauce_for_write(const Format &format, const Picture &pic, const SauceTexts &texts, bool keep);

// Whether the picture needs a record in the format to show as it is:
// bright backgrounds where its codes say blink, which only the record's
// iCE flag tells apart.
bool needs_record(const Format &format, const Picture &pic);
