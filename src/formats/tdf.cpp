// tdf.cpp - TheDraw font files read, and their letters made into Cells.
#include "formats/tdf.h"

#include <algorithm>

#include "formats/unreadable.h"

const std::array<std::array<uint8_t, 17>, OUTLINE_STYLES> OUTLINE_PIECES = {{
    {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xDA, 0xBF, 0xC0, 0xD9, 0xC0, 0xD9, 0xB4, 0xC3, 0x20, 0x20, 0x20},
    {0xCD, 0xC4, 0xB3, 0xB3, 0xD5, 0xB8, 0xDA, 0xBF, 0xD4, 0xBE, 0xC0, 0xD9, 0xB5, 0xC3, 0x20, 0x20, 0x20},
    {0xC4, 0xCD, 0xB3, 0xB3, 0xDA, 0xBF, 0xD5, 0xB8, 0xC0, 0xD9, 0xD4, 0xBE, 0xB4, 0xC6, 0x20, 0x20, 0x20},
    {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD5, 0xB8, 0xD4, 0xBE, 0xD4, 0xBE, 0xB5, 0xC6, 0x20, 0x20, 0x20},
    {0xC4, 0xC4, 0xBA, 0xB3, 0xD6, 0xBF, 0xDA, 0xB7, 0xC0, 0xBD, 0xD3, 0xD9, 0xB6, 0xC3, 0x20, 0x20, 0x20},
    {0xCD, 0xC4, 0xBA, 0xB3, 0xC9, 0xB8, 0xDA, 0xB7, 0xD4, 0xBC, 0xD3, 0xD9, 0xB9, 0xC3, 0x20, 0x20, 0x20},
    {0xC4, 0xCD, 0xBA, 0xB3, 0xD6, 0xBF, 0xD5, 0xBB, 0xC0, 0xBD, 0xC8, 0xBE, 0xB6, 0xC6, 0x20, 0x20, 0x20},
    {0xCD, 0xCD, 0xBA, 0xB3, 0xC9, 0xB8, 0xD5, 0xBB, 0xD4, 0xBC, 0xC8, 0xBE, 0xB9, 0xC6, 0x20, 0x20, 0x20},
    {0xC4, 0xC4, 0xB3, 0xBA, 0xDA, 0xB7, 0xD6, 0xBF, 0xD3, 0xD9, 0xC0, 0xBD, 0xB4, 0xC7, 0x20, 0x20, 0x20},
    {0xCD, 0xC4, 0xB3, 0xBA, 0xD5, 0xBB, 0xD6, 0xBF, 0xC8, 0xBE, 0xC0, 0xBD, 0xB5, 0xC7, 0x20, 0x20, 0x20},
    {0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xB7, 0xC9, 0xB8, 0xD3, 0xD9, 0xD4, 0xBC, 0xB4, 0xCC, 0x20, 0x20, 0x20},
    {0xCD, 0xCD, 0xB3, 0xBA, 0xD5, 0xBB, 0xC9, 0xB8, 0xC8, 0xBE, 0xD4, 0xBC, 0xB5, 0xCC, 0x20, 0x20, 0x20},
    {0xC4, 0xC4, 0xBA, 0xBA, 0xD6, 0xB7, 0xD6, 0xB7, 0xD3, 0xBD, 0xD3, 0xBD, 0xB6, 0xC7, 0x20, 0x20, 0x20},
    {0xCD, 0xC4, 0xBA, 0xBA, 0xC9, 0xBB, 0xD6, 0xB7, 0xC8, 0xBC, 0xD3, 0xBD, 0xB9, 0xC7, 0x20, 0x20, 0x20},
    {0xC4, 0xCD, 0xBA, 0xBA, 0xD6, 0xB7, 0xC9, 0xBB, 0xD3, 0xBD, 0xC8, 0xBC, 0xB6, 0xCC, 0x20, 0x20, 0x20},
    {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xC9, 0xBB, 0xC8, 0xBC, 0xC8, 0xBC, 0xB9, 0xCC, 0x20, 0x20, 0x20},
    {0xDC, 0xDC, 0xDB, 0xDB, 0xDC, 0xDC, 0xDC, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0x20, 0x20, 0x20},
    {0xDF, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDF, 0xDF, 0xDF, 0xDB, 0xDB, 0x20, 0x20, 0x20},
    {0xDF, 0xDC, 0xDE, 0xDD, 0xDE, 0xDD, 0xDC, 0xDC, 0xDF, 0xDF, 0xDE, 0xDD, 0xDB, 0xDB, 0x20, 0x20, 0x20},
}};

namespace {

// ---------------------------------------------------------- the layout ---

constexpr std::string_view FILE_MARK{"\x13TheDraw FONTS file\x1A", 20};
constexpr std::string_view RECORD_MARK{"\x55\xAA\x00\xFF", 4};
constexpr size_t RECORD_HEADER = 213;
constexpr size_t NAME_LENGTH = 4, NAME = 5, NAME_MOST = 12, TYPE = 21, SPACING = 22, BLOCK_SIZE = 23, PLACES = 25;
constexpr uint16_t NO_LETTER = 0xFFFF;
constexpr uint8_t BUNDLE_END = 0x00, CTRL_Z = 0x1A;
// In a letter's bytes: the end of a row and of the letter; a transparent
// Cell, a blank that is drawn, and the end of a row's drawn part.
constexpr uint8_t ROW_END = 0x0D, LETTER_END = 0x00, TRANSPARENT = ' ', HARD_BLANK = 0xFF, DRAWN_END = '&';
// In an outline font: the first and last line piece, the inside of a letter.
constexpr uint8_t FIRST_PIECE = 'A', LAST_PIECE = 'Q', INSIDE = '@';

uint16_t word(std::string_view b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint8_t byte(std::string_view b, size_t at) { return static_cast<uint8_t>(b[at]); }

// ------------------------------------------------------- a letter's bytes ---

// Goes through the bytes of the letter at in the block, handing each Cell
// that its rows draw to visit(x, y, glyph, attribute), its place from the
// letter's top-left; a colour font's Cells are two bytes. The letter's
// drawn size into place; false when its bytes run outside the block or its
// Cells past a screen, visit having seen some of them.
template <class Visit>
bool walk_letter(std::string_view block, FontType type, size_t at, LetterPlace &place, Visit visit)
{
    if (at + 2 > block.size()) return false;
    int width = byte(block, at), height = byte(block, at + 1);
    int x = 0, y = 0;
    bool drawn_end = false;  // the row's drawn part has ended
    for (size_t i = at + 2;;) {
        if (i >= block.size()) return false;
        uint8_t ch = byte(block, i++), attr = 0;
        if (ch == LETTER_END) break;
        if (ch == ROW_END) {
            y++;
            x = 0;
            drawn_end = false;
            continue;
        }
        if (ch == DRAWN_END) {
            drawn_end = true;
            continue;
        }
        if (type == FontType::Colour) {
            if (i >= block.size()) return false;
            attr = byte(block, i++);
        }
        if (drawn_end) continue;
        if (x >= LETTER_MAX_W || y >= LETTER_MAX_H) return false;
        visit(x, y, ch, attr);
        x++;
        width = std::max(width, x);
        height = std::max(height, y + 1);
    }
    if (width > LETTER_MAX_W || height > LETTER_MAX_H) return false;
    place.width = static_cast<uint8_t>(width);
    place.height = static_cast<uint8_t>(height);
    return true;
}

// The Cell a letter's byte draws, or false for a transparent one.
bool drawn_cell(FontType type, uint8_t ch, uint8_t attr, const LetterPen &pen, Cell &out)
{
    if (ch == TRANSPARENT) return false;
    if (type != FontType::Colour) attr = pen.attr;
    if (type == FontType::Outline && ch >= FIRST_PIECE && ch <= LAST_PIECE)
        ch = OUTLINE_PIECES[static_cast<size_t>(std::clamp(pen.style, 0, OUTLINE_STYLES - 1))][ch - FIRST_PIECE];
    if (ch == HARD_BLANK || (type == FontType::Outline && ch == INSIDE)) ch = ' ';
    out = Cell{ch, attr};
    return true;
}

// ----------------------------------------------------------- a record ---

std::string count_text(int n, const char *one, const char *many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The letters' places from the header into the font, each one checked in
// the block; those that fail are left out and counted.
void place_letters(std::string_view header, TdfFont &f)
{
    for (int i = 0; i < FONT_LETTERS; i++) {
        uint16_t at = word(header, PLACES + 2 * static_cast<size_t>(i));
        if (at == NO_LETTER) continue;
        LetterPlace &p = f.letters[static_cast<size_t>(i)];
        p.at = at;
        p.has = walk_letter(f.block, f.type, at, p, [](int, int, uint8_t, uint8_t) {});
        if (!p.has) f.damaged++;
    }
}

// The font of the record at the start of rest, when it is one; what is
// wrong into why otherwise. used: the record's bytes in the file.
enum class Record : uint8_t { Whole, Cut, Foreign };
Record read_record(std::string_view rest, TdfFont &f, size_t &used, std::string &why)
{
    if (!rest.starts_with(RECORD_MARK)) {
        why = "has no font's marker";
        return Record::Foreign;
    }
    if (rest.size() < RECORD_HEADER) {
        why = "is cut short in its header";
        return Record::Foreign;
    }
    std::string_view header = rest.substr(0, RECORD_HEADER);
    if (byte(header, TYPE) > static_cast<uint8_t>(FontType::Colour)) {
        why = "is of no type TheDraw knows (" + std::to_string(byte(header, TYPE)) + ")";
        return Record::Foreign;
    }
    std::string_view name = header.substr(NAME, std::min<size_t>(byte(header, NAME_LENGTH), NAME_MOST));
    f.name = name.substr(0, name.find('\0'));
    f.type = static_cast<FontType>(byte(header, TYPE));
    f.spacing = byte(header, SPACING);
    size_t size = word(header, BLOCK_SIZE);
    f.block = rest.substr(RECORD_HEADER, size);
    used = RECORD_HEADER + f.block.size();
    place_letters(header, f);
    if (f.block.size() == size) return Record::Whole;
    why = "is cut short: " + std::to_string(f.block.size()) + " of its " + std::to_string(size) +
          " bytes of letters are in the file";
    return Record::Cut;
}

// What the reader says of letters left out, "" when none were.
std::string damage_note(const FontBundle &b)
{
    int letters = 0, fonts = 0;
    for (const TdfFont &f : b.fonts)
        if (f.damaged) {
            letters += f.damaged;
            fonts++;
        }
    if (!letters) return "";
    return count_text(letters, "damaged letter", "damaged letters") + " left out (in " +
           count_text(fonts, "font", "fonts") + ")";
}

void add_note(std::string &note, const std::string &more)
{
    if (!more.empty()) note += (note.empty() ? "" : "; ") + more;
}

// Why bytes that do not start with the file's mark are no font file.
std::string not_a_font(std::string_view bytes)
{
    std::string_view kind = foreign_kind(bytes.substr(0, 4096), nullptr);
    if (!kind.empty()) return "not a TheDraw font file (" + std::string(kind) + ")";
    return "not a TheDraw font file (it does not begin with \"TheDraw FONTS file\")";
}

}  // namespace

// ------------------------------------------------------------ the file ---

Status read_tdf(std::string_view bytes, FontBundle &out)
{
    out = FontBundle{};
    if (!bytes.starts_with(FILE_MARK)) return {not_a_font(bytes)};
    std::string_view rest = bytes.substr(FILE_MARK.size());
    // The bundle ends at its 0 byte, at the file's end, or at a Ctrl-Z
    // (what follows is a SAUCE record).
    while (!rest.empty() && byte(rest, 0) != BUNDLE_END && byte(rest, 0) != CTRL_Z) {
        TdfFont f;
        size_t used = 0;
        std::string why;
        Record r = read_record(rest, f, used, why);
        std::string which = "font record " + std::to_string(out.fonts.size() + 1);
        if (r != Record::Foreign) out.fonts.push_back(std::move(f));
        if (r != Record::Whole) {
            add_note(out.note, which + " " + why + (r == Record::Cut ? "" : ": it and what follows are left out"));
            break;
        }
        rest.remove_prefix(used);
    }
    add_note(out.note, damage_note(out));
    if (out.fonts.empty()) return {"a TheDraw font file without a font" + (out.note.empty() ? "" : " (" + out.note + ")")};
    return {};
}

Status read_font_file(const char *name, FontBundle &out)
{
    FileStream f;
    if (Status s = open_stream(name, f); !s.ok()) return s;
    std::string bytes;
    for (std::string_view piece; next_piece(&f, piece);) {
        if (bytes.size() + piece.size() > FONT_FILE_MOST)
            return {"too large for a font file (more than " + std::to_string(FONT_FILE_MOST >> 20) + " MB)"};
        bytes += piece;
    }
    if (f.stopped) return {"interrupted"};
    return read_tdf(bytes, out);
}

std::string_view type_name(FontType type)
{
    constexpr std::string_view NAMES[] = {"outline", "block", "colour"};
    return NAMES[static_cast<size_t>(type)];
}

// ------------------------------------------------------------ letters ---

// The place of ch's letter among the 94, or nullptr for a character outside them.
static const LetterPlace *place_of(const TdfFont &f, uint8_t ch)
{
    if (ch < FIRST_LETTER || ch >= FIRST_LETTER + FONT_LETTERS) return nullptr;
    return &f.letters[ch - FIRST_LETTER];
}

bool has_letter(const TdfFont &f, uint8_t ch)
{
    const LetterPlace *p = place_of(f, ch);
    return p && p->has;
}

// ch's letter, or the other case's; nullptr for neither. The letters are
// ASCII's, whatever the locale.
static const LetterPlace *letter_for(const TdfFont &f, uint8_t ch)
{
    if (has_letter(f, ch)) return place_of(f, ch);
    constexpr uint8_t CASE = 'a' - 'A';
    uint8_t other = ch >= 'a' && ch <= 'z' ? ch - CASE : ch >= 'A' && ch <= 'Z' ? ch + CASE : ch;
    return other != ch && has_letter(f, other) ? place_of(f, other) : nullptr;
}

bool font_letter(const TdfFont &f, uint8_t ch, const LetterPen &pen, Letter &out)
{
    const LetterPlace *p = letter_for(f, ch);
    if (!p) return false;
    out = Letter{p->width, p->height, {}, false};
    LetterPlace again;
    walk_letter(f.block, f.type, p->at, again, [&](int x, int y, uint8_t glyph, uint8_t attr) {
        Cell c;
        if (!drawn_cell(f.type, glyph, attr, pen, c)) return;
        out.cells.push_back({x, y, c});
        out.bright = out.bright || (c.attr & 0x80);
    });
    return true;
}

int font_height(const TdfFont &f)
{
    int h = 0;
    for (const LetterPlace &p : f.letters)
        if (p.has) h = std::max<int>(h, p.height);
    return h;
}

int space_width(const TdfFont &f)
{
    constexpr int NONE = 3;
    const LetterPlace *p = letter_for(f, 'i');
    return p ? p->width : NONE;
}

std::string letters_text(const TdfFont &f)
{
    std::string s;
    for (int ch = FIRST_LETTER; ch < FIRST_LETTER + FONT_LETTERS; ch++) {
        if (!has_letter(f, static_cast<uint8_t>(ch))) continue;
        int last = ch;
        while (last + 1 < FIRST_LETTER + FONT_LETTERS && has_letter(f, static_cast<uint8_t>(last + 1))) last++;
        if (!s.empty()) s += ' ';
        s += static_cast<char>(ch);
        if (last - ch >= 2) s += "-" + std::string(1, static_cast<char>(last));
        else if (last > ch) s += static_cast<char>(last);
        ch = last;
    }
    return s;
}
