// sauce.h - SAUCE records: what art files say about themselves in 128 bytes
// at their end, with an optional block of comment lines before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t SAUCE_BYTES = 128;
constexpr size_t SAUCE_TITLE = 35, SAUCE_AUTHOR = 20, SAUCE_GROUP = 20;
constexpr size_t SAUCE_DATE = 8, SAUCE_FONT = 22;  // CCYYMMDD; the font name (TInfoS)
constexpr size_t SAUCE_COMMENT = 64;  // the length of a comment line
// The most bytes a record takes with its comment block ("COMNT" and 255 lines).
constexpr size_t SAUCE_MOST = SAUCE_BYTES + 5 + SAUCE_COMMENT * 255;
// Data and file types.
constexpr uint8_t CHARACTER_DATA = 1, ASCII_FILE = 0, ANSI_FILE = 1, PCBOARD_FILE = 4, XBIN_DATA = 6;
// TFlags: bit 0 bright backgrounds; letter spacing 9 pixels (binary 10 in
// bits 1-2) and the legacy aspect (01 in bits 3-4), as a VGA text screen
// shows its 720x400 pixels on a 4:3 monitor: drawn 1.35 times as high.
constexpr uint8_t SAUCE_FLAG_ICE = 0x01;
// The letter spacing's bits (01 8 pixels, 10 9 pixels, 00 not said) and the
// aspect ratio's (01 legacy, stretched as a 4:3 screen; 10 square pixels;
// 00 not said).
constexpr uint8_t SAUCE_SPACING = 0x06, SAUCE_SPACING_8 = 0x02, SAUCE_SPACING_9 = 0x04;
constexpr uint8_t SAUCE_ASPECT = 0x18, SAUCE_ASPECT_LEGACY = 0x08, SAUCE_ASPECT_SQUARE = 0x10;

// A record's fields as a file gives them. Texts are CP437, without the
// padding. Writing takes the texts, the date, the flags, the font name and
// the comments as they stand; the types, the width, the rows and the iCE
// flag a writer fills in from what it writes. A new record leaves the
// drawing as it is: no letter spacing, no aspect (flags 0 but iCE), so
// that renderers draw 8-pixel cells of square pixels, in "IBM VGA".
struct Sauce {
    std::string title, author, group;
    std::string date;                      // CCYYMMDD
    uint8_t data_type = CHARACTER_DATA, file_type = ANSI_FILE;
    int width = 80;                        // columns (TInfo1)
    int rows = 0;                          // rows (TInfo2)
    int tinfo3 = 0, tinfo4 = 0;
    uint8_t flags = 0;                     // TFlags
    bool ice = false;                      // TFlags bit 0 of character data: bright backgrounds instead of blink
    std::string font = "IBM VGA";          // TInfoS
    std::vector<std::string> comments;     // the comment block's lines
    bool operator==(const Sauce &) const = default;
};

// The pixels a column that the record's letter spacing asks for: 9 when
// it says so (bits 1-2 binary 10), else 8. Only character data other than
// PCBoard says it, as the reference renderer reads it; a BIN or XBin
// file's record is not asked.
int sauce_cell(const Sauce &s);

// Whether the record asks for the legacy aspect (bits 3-4 binary 01): the
// image drawn 1.35 times as high, as on a 4:3 monitor. Asked as the
// letter spacing is.
bool sauce_stretched(const Sauce &s);

// The letter spacing of cell pixels (8 or 9) written into the flags.
void set_sauce_cell(Sauce &s, int cell);

// Today's date as a SAUCE record spells it, in local time.
std::string sauce_today();

// Whether text is a date as a record spells it (CCYYMMDD), of a year from
// 1900 on.
bool sauce_date(std::string_view text);

// The SAUCE record at the end of a file's bytes, when there is one; a
// comment block that the record counts but the file does not hold is left
// out.
std::optional<Sauce> readsauce(std::string_view bytes);
bool findsauce(std::string_view bytes, Sauce &out);

// The bytes before the SAUCE record and its comment block; all of them when
// there is no record.
std::string_view sauce_data(std::string_view bytes);

constexpr uint8_t BINARY_TEXT = 5;  // data type of BIN files, whose file type is half their width

// The comment block (when s has comments) and the record of datasize bytes
// of the data and file type: the texts, date, width, rows, flags (the iCE
// bit from s.ice), font name and comments of s. Comments past the 255 a
// record can count are left out. For binary text the file type is half the
// width.
std::string saucerecord(const Sauce &s, size_t datasize, uint8_t data_type = CHARACTER_DATA,
                        uint8_t file_type = ANSI_FILE);

// Where a file's record and comment block lie, and what the record says of
// them, as far as the file bears it out: for the checks of a file's SAUCE.
struct SauceLayout {
    size_t data = 0;          // the bytes before them (sauce_data)
    size_t record = SIZE_MAX; // where the record starts; SIZE_MAX for none
    int counted = 0;          // the comment lines the record counts
    // A comment block found right before the record: the counted one, or
    // else one of another length (the record's count is then wrong); its
    // lines, 0 for none, and where it starts.
    int found = 0;
    size_t block = SIZE_MAX;
    uint32_t size = 0;        // the record's FileSize
};
SauceLayout sauce_layout(std::string_view bytes);

// The lines of a comment block of `lines` lines at the start of block.
std::vector<std::string> sauce_comments(std::string_view block, int lines);
