// formats.h - the drawing file formats in one table, and pictures read from
// and written to files through it, every failure with its reason.
//
// Adding a format is a row of the table and its reader and writer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/picture.h"

// Success, or why not: the system's error text, or what is wrong with the
// file.
struct Status {
    std::string why;  // empty on success
    bool ok() const { return why.empty(); }
};

struct Format {
    std::string_view name;                         // "vor", "ans", "txt"
    std::span<const std::string_view> extensions;  // ".vor"; the first is given to new names
    // Whether a file says by itself that it is of this format, by its first
    // bytes (a header) or its SAUCE record (nullptr when it has none);
    // nullptr for a format that cannot tell.
    bool (*sniff)(std::string_view head, const Sauce *sauce);
    // The picture from a whole file's bytes; pic.sauce is the file's record.
    Status (*read)(std::string_view bytes, Picture &out);
    // The file's bytes for a picture; with a record behind them for sauce
    // where the format has one. replaced counts the Cells written as
    // look-alikes.
    std::string (*write)(const Picture &pic, const Sauce *sauce, int &replaced);
    bool has_sauce;                // whether its files carry a SAUCE record
    // Whether its text flows from wherever the cursor stands, as the Vorel
    // reader draws it (vshow streams such a file); the others are laid out
    // from the left edge.
    bool flows;
    std::string_view cannot_hold;  // what a picture loses in this format
};

// Every format, the one files are read as by default first.
std::span<const Format> formats();

// The format of that name ("vor"), or nullptr.
const Format *format_named(std::string_view name);

// The format a file name's extension (in any case) names, or nullptr.
const Format *format_for_name(std::string_view filename);

// The format a file is read as: the one it says (an ANSI SAUCE record),
// else the one its extension names, else the Vorel format, which takes any
// bytes (plain text is a Vorel file without codes). head is the file's
// first bytes or all of them.
const Format &format_for_load(std::string_view filename, std::string_view head, const Sauce *sauce);

// The same for a file's bytes held whole.
const Format &format_for_load(std::string_view filename, std::string_view bytes);

// ------------------------------------------------------------- files ---

// The named file's bytes, whole: a missing file, a directory or a read
// error give the reason.
Status read_file(const char *name, std::string &out);

// A file opened to be read a piece at a time, so that vshow streams a
// drawing of any size in little memory. A read error ends it as the end
// would.
struct FileStream {
    int fd = -1;
    std::string piece;      // the piece last read, the file's first one after opening
    bool first = true;      // ... and not given out yet
    std::optional<Sauce> sauce;  // the file's record, for the choice of its format

    FileStream() = default;
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;
    ~FileStream();
};

// Opens the named file and reads its first piece and its SAUCE record.
Status open_stream(const char *name, FileStream &f);

// The stream's next piece (a VorelSource's next); false at the end.
bool next_piece(void *stream, std::string_view &piece);

// The named file as a picture, in the given format or the one it is read
// as (format_for_load); *chosen, when given, is set to the format read.
Status read_picture(const char *name, Picture &out, const Format *format = nullptr, const Format **chosen = nullptr);

// The picture written to the named file in the format, replacing it whole
// or leaving it as it was (replace_file); *replaced, when given, counts the
// Cells written as look-alikes.
Status write_picture(const char *name, const Format &format, const Picture &pic, const Sauce *sauce = nullptr,
                     int *replaced = nullptr);
