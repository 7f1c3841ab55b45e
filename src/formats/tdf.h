// tdf.h - TheDraw font files (.tdf): the fonts of big lettering, several to
// a file.
//
// A file is a bundle of font records, each a header (its name, type,
// spacing and the places of its 94 letters '!' to '~') and a block of the
// letters' bytes. The reader keeps each font's block as the file has it and
// checks every letter in it once; a letter's Cells are made from its bytes
// when it is drawn. So a font costs what its bytes do, whatever sizes a
// damaged or hostile file claims, and what the reader lets through draws
// without a second look.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"

enum class FontType : uint8_t { Outline, Block, Colour };

constexpr int FONT_LETTERS = 94;   // '!' (0x21) to '~' (0x7E)
constexpr uint8_t FIRST_LETTER = '!';
constexpr int OUTLINE_STYLES = 19;
// A letter larger than a whole screen is no letter of a font but damage
// (TheDraw's own stay within 30 x 12).
constexpr int LETTER_MAX_W = 80, LETTER_MAX_H = 25;
// The largest file read as a font file; real bundles are some kilobytes.
constexpr size_t FONT_FILE_MOST = 16 << 20;

// The glyphs of the line pieces 'A' to 'Q' of an outline font in each of
// the 19 styles; 'O' to 'Q' are blanks in all of them.
extern const std::array<std::array<uint8_t, 17>, OUTLINE_STYLES> OUTLINE_PIECES;

// Where a letter lies in its font's block and how large it is drawn.
struct LetterPlace {
    uint16_t at = 0;                // its offset in the block
    uint8_t width = 0, height = 0;  // as its header says, or as far as its rows reach when they go further
    bool has = false;               // the font has it, whole
};

struct TdfFont {
    std::string name;                  // CP437, as the file spells it (up to 12 characters)
    FontType type = FontType::Block;
    int spacing = 0;                   // blank columns between one letter and the next
    std::string block;                 // the letters' bytes
    std::array<LetterPlace, FONT_LETTERS> letters{};
    int damaged = 0;                   // letters left out because they run outside the block or a screen
};

struct FontBundle {
    std::vector<TdfFont> fonts;  // in the file's order
    std::string note;            // what the reader left out of a damaged file, or ""
};

// The fonts of a .tdf file's bytes. A letter whose place, size or rows run
// outside its block (or past a screen's size) is left out and counted; a
// record cut short by the file's end keeps its whole letters and ends the
// bundle, as does a record without its marker. Bytes that are no TheDraw
// font file, or one that holds no font, give the reason and no fonts.
Status read_tdf(std::string_view bytes, FontBundle &out);

// The same for the named file (regular or not, up to FONT_FILE_MOST bytes).
Status read_font_file(const char *name, FontBundle &out);

// "outline", "block", "colour".
std::string_view type_name(FontType type);

// ------------------------------------------------------------ letters ---

// What a letter is drawn with: the colours of the moment, which block and
// outline fonts take, and the outline style (0-18).
struct LetterPen {
    uint8_t attr = 0x07;
    int style = 0;
};

// A letter ready to draw: its size and the Cells it draws, placed from its
// top-left Cell (0, 0). Transparent Cells and the ends of short rows are
// not among them: they leave what is under them.
struct Letter {
    struct Put {
        int x, y;
        Cell c;
    };
    int width = 0, height = 0;
    std::vector<Put> cells;
    bool bright = false;  // a Cell has a bright background (bit 7 of a colour font's attribute)
};

// Whether the font has a letter for ch itself.
bool has_letter(const TdfFont &f, uint8_t ch);
// The letter that draws ch: the font's own, else the other case's (many
// fonts have capitals only); false when it has neither.
bool font_letter(const TdfFont &f, uint8_t ch, const LetterPen &pen, Letter &out);
// The rows of the font's tallest letter.
int font_height(const TdfFont &f);
// How far a space moves the pen: as wide as the font's i (or its I), and
// 3 columns in a font that has neither.
int space_width(const TdfFont &f);
// The letters the font has (with case taken from the other), as runs:
// "A-Z 0-9 !?".
std::string letters_text(const TdfFont &f);
