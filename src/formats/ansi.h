// ansi.h - ANSI art files (CP437 with escape sequences); their SAUCE
// records are in sauce.h.
//
// What BBS software and other art tools exchange. Written conservatively,
// with only what DOS's ANSI.SYS understood; read tolerantly, whatever other
// programs put in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/picture.h"
#include "formats/sauce.h"

// ------------------------------------------------------------- colours ---

// The colours as SGR codes set them, in bits: the foreground and background
// as PC colour numbers 0-15, and the four modes. The reader keeps its pen
// so, and the checks of art (boardcheck.h) the colours a file leaves set.
namespace sgr {
constexpr uint16_t FG = 0x000F, BG = 0x00F0, BOLD = 0x0100, BLINK = 0x0200, REVERSE = 0x0400, CONCEAL = 0x0800;
constexpr uint16_t RESET = 0x0007;  // light grey on black
}  // namespace sgr

// What one SGR code does to the colours; 38 and 48, which take more
// parameters, and codes above 107 leave them.
uint16_t sgr_code(uint16_t colours, int code);

// The attribute that the colours draw in.
uint8_t sgr_attr(uint16_t colours);

// The codes the writer takes light grey on black to attr with, as a
// sequence ("" for attr 0x07).
std::string sgr_from_reset(uint8_t attr);

// ------------------------------------------------------------- writing ---

struct AnsiText {
    std::string bytes;  // the file
    int replaced = 0;   // Cells whose glyph was written as a look-alike
};

// The character written for a Cell's glyph: itself, or a look-alike for the
// codes that viewers take as controls.
uint8_t ansi_glyph(uint8_t ch);

// The file for a picture, with a SAUCE record behind it when sauce is given
// (its width, its rows (the picture's height, blank rows at the bottom
// included) and its iCE flag are taken from the picture; the rest is
// written as given). Blank last rows are left out, but for a record's,
// which are drawn (the last one a blank) so that every renderer keeps
// them.
AnsiText ansitext(const Picture &pic, const Sauce *sauce);

// ------------------------------------------------------------- reading ---

// Where art is read from a piece at a time, so that a reading keeps no
// more than its picture.
struct AnsiSource {
    PieceSource pieces;
    uint64_t data = UINT64_MAX;  // the art's bytes (those before a record); the rest is not read
    // A pipe or a device: its record, if any, is what follows a Ctrl-Z, as
    // it cannot be read from the end (at most SAUCE_MOST more bytes are).
    bool stream = false;
    std::optional<Sauce> sauce;  // the record behind the art, when already known
    Wrap wrap = Wrap::Guess;
    // Where settled rows go (see RowSink), once the reading is past the
    // first settles_from bytes, which hold every code that can go back to
    // a row above the cursor (settles_after gives them).
    RowSink settled;
    uint64_t settles_from = UINT64_MAX;
    // No row limit (a viewer, whose settled rows are shown as they go; with
    // settled given): the
    // rows more than MAX_PICTURE_ROWS above the cursor are handed to
    // settled whatever follows, a code that goes back past them drawing on
    // the first row kept, so that a file of any length is read in little
    // memory.
    bool endless = false;
};

// Where in bytes of art the reading has to be before no code can take its
// cursor back above the row it is on or change the rows there: just past
// the last such code that ends at from or after (last, 0 for none); the
// bytes before from are those that came before them in the file (none at
// its start). Rather too far than too short: codes the reader ignores
// count, and so does a sequence that may have begun before the bytes.
struct GoesBack {
    size_t last = 0;
    bool ends = false;  // a Ctrl-Z ends the art: nothing after it is read
};
GoesBack settles_after(std::string_view bytes, size_t from = 0);

// The bytes before a piece that the look needs to see whole a sequence
// that ends in it; a longer one counts as going back.
constexpr size_t GOES_BACK_CONTEXT = 64;

// Decodes art, its SAUCE record into pic.sauce and its iCE flag into
// pic.ice; never fails, whatever the bytes are. What it would draw below
// MAX_PICTURE_ROWS rows is left out (unless the reading is endless); end,
// when given, says whether it was (Cut).
//
// Besides ANSI.SYS's codes it reads what today's terminals are sent: string
// sequences (OSC, DCS, APC, PM, SOS: a window's title, a hyperlink) are
// skipped whole, one that never ends at 4096 bytes; SGR
// 22, 39, 49, 90-97 and 100-107, and colours by number (38;5;n, 48;5;n)
// and by RGB (38;2;r;g;b, 48;2;r;g;b, and the colon forms), each taken as
// the nearest of the 16 VGA colours (pic.approximated when one was not
// one of them). A bright background makes the picture iCE when nothing
// blinks; where something does, it shows as blink and counts as
// approximated. A record's rows (TInfo2) below the last one drawn are
// added blank.
Picture readansi(const AnsiSource &source, ReadEnd *end = nullptr);

// The same for a whole file's bytes.
Picture readansi(std::string_view bytes, ReadEnd *end = nullptr, Wrap wrap = Wrap::Guess);

// ------------------------------------------------------------- sniffing ---

// Whether the first SNIFF_BYTES of head hold a code that ANSI art is drawn
// with (CSI, its numbers, and a final of colours, moves or erasing).
bool has_ansi_codes(std::string_view head);
