// formats.h - the drawing file formats in one table, and pictures read from
// and written to files through it, every failure with its reason.
//
// Adding a format is a row of the table and its reader and writer.
#pragma once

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
    // Whether a file's bytes say by themselves that they are of this format
    // (its SAUCE record or a header); nullptr for a format that cannot tell.
    bool (*sniff)(std::string_view bytes);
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

// The format a file is read as: the one its bytes say (an ANSI SAUCE
// record), else the one its extension names, else the Vorel format, which
// takes any bytes (plain text is a Vorel file without codes).
const Format &format_for_load(std::string_view filename, std::string_view bytes);

// ------------------------------------------------------------- files ---

// The named file's bytes, whole: a missing file, a directory or a read
// error give the reason.
Status read_file(const char *name, std::string &out);

// The named file as a picture, in the given format or the one it is read
// as (format_for_load); *chosen, when given, is set to the format read.
Status read_picture(const char *name, Picture &out, const Format *format = nullptr, const Format **chosen = nullptr);

// The picture written to the named file in the format, replacing it whole
// or leaving it as it was (replace_file); *replaced, when given, counts the
// Cells written as look-alikes.
Status write_picture(const char *name, const Format &format, const Picture &pic, const Sauce *sauce = nullptr,
                     int *replaced = nullptr);
