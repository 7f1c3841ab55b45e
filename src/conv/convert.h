// convert.h - one file converted, as vconv does it for one pair of names
// and its batch for each file of a pack.
#pragma once

#include <string>

#include "formats/formats.h"

// What a call asks of every file it converts.
struct Conversion {
    const Format *from = nullptr;  // --from; else what each file is read as
    const Format *to = nullptr;    // --to; else what the output's name says
    SauceTexts texts;              // --title, --author, --group
    bool no_sauce = false;         // --no-sauce: no record at all
    Wrap wrap = Wrap::Guess;       // --wrap
    int ice = -1;                  // --ice: 1 on, 0 off, -1 as the input says
    int cell = 0;                  // --cell: 8 or 9 pixels a column of an image (or in an ANSI
                                   // output's record), 0 as the input says
    int width = 0;                 // --width: the columns a BIN input is read as, 0 as it says
    bool regular_only = false;     // a batch's: only regular files are read, as in the
                                   // editor (a FIFO would hold a worker for ever)
};

// Whether two names are one regular file, through links too (a terminal
// may be both the input and the output).
bool same_file(const char *a, const char *b);

// Reads the open file as c asks (its format, layout, width) into pic: the
// format it was read as, or nullptr when it could not be read. What to say
// is added to said as convert_file adds it.
const Format *read_opened(const Conversion &c, FileStream &file, Picture &pic, std::string &said);

// Reads in and writes out as c asks. Every line to say (what went wrong,
// and notes such as a cut or approximated colours) is added to said, each
// behind "vconv: " and ended; false when out was not written. Once the
// program is told to stop it gives up, leaving no output, and says nothing
// of it: the caller says that it stopped.
bool convert_file(const Conversion &c, const char *in, const char *out, std::string &said);

// The picture written to out as c asks (its iCE and cell overrides, its
// SAUCE record), said as convert_file says it; false when it was not.
bool write_output(const Conversion &c, Picture &pic, const char *out, std::string &said);

// A line added to said, behind "vconv: " and ended; and the same as a
// failure.
void say(std::string &said, const std::string &line);
bool failed(std::string &said, const std::string &why);
