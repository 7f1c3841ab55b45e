// unreadable.cpp - telling files no reader can take by their record and
// their first bytes.
#include "formats/unreadable.h"

#include <iterator>

#include "formats/bbstext.h"

namespace {

struct Magic {
    std::string_view bytes, kind;
};

constexpr Magic MAGICS[] = {
    {"XBIN\x1a", "XBin"},          {"\x89PNG\r\n\x1a\n", "PNG"}, {"GIF87a", "GIF"},
    {"GIF89a", "GIF"},             {"\xFF\xD8\xFF", "JPEG"},     {"PK\x03\x04", "ZIP archive"},
    {"\x1F\x8B", "gzip archive"},  {"%PDF-", "PDF"},             {"\x7F" "ELF", "program"},
    {"\x18TUNDRA24", "TundraDraw"}, {"\x13TheDraw FONTS file", "TheDraw font"},
};

// SAUCE data types and the kinds they name.
enum DataType : uint8_t { Character = 1, Bitmap, Vector, Audio, BinaryText, XBin, Archive, Executable };
// Character data that no reader takes: RIPscrip vectors, TundraDraw's binary.
constexpr uint8_t RIP = 3, TUNDRA = 8;
constexpr std::string_view BITMAPS[] = {"GIF", "PCX", "LBM", "TGA", "FLI", "FLC", "BMP",
                                        "GL",  "DL",  "WPG", "PNG", "JPEG", "MPEG", "AVI"};

std::string_view sauce_kind(const Sauce &s)
{
    switch (s.data_type) {
    case Character: return s.file_type == RIP ? "RIP" : s.file_type == TUNDRA ? "TundraDraw" : "";
    case Bitmap: return s.file_type < std::size(BITMAPS) ? BITMAPS[s.file_type] : "bitmap";
    case Vector: return "vector drawing";
    case Audio: return "audio";
    case BinaryText: return "BIN";
    case XBin: return "XBin";
    case Archive: return "archive";
    case Executable: return "program";
    default: return "";
    }
}

// Whether the first bytes are no text: a third of them below 32 that no
// drawing holds as controls (tab, line end, CR, Ctrl-Z, Esc, a Ctrl-A
// code's first byte) without a CR LF where a Vorel or text line would have
// ended. A drawing may be full of glyphs 1-31, but its lines end; a BIN
// file's attributes make half of it. NULs count for neither: ANSI art uses
// them for blanks.
bool binary(std::string_view head)
{
    constexpr size_t ENOUGH = 64, LOOKED_AT = 4096, LONGEST_LINE = 560;
    head = head.substr(0, LOOKED_AT);
    if (head.size() < ENOUGH) return false;
    bool lines = head.substr(0, LONGEST_LINE).find("\r\n") != std::string_view::npos;
    size_t controls = 0;
    for (size_t i = 0; i < head.size(); i++) {
        unsigned char c = static_cast<unsigned char>(head[i]);
        controls += c > 0 && c < 32 && c != 9 && c != 10 && c != 13 && c != 26 && c != 27 && !ctrla_code_at(head, i);
    }
    return !lines && controls * 3 > head.size();
}

}  // namespace

std::string_view foreign_kind(std::string_view head, const Sauce *sauce, bool guess)
{
    if (sauce && sauce->data_type != 0) {
        std::string_view kind = sauce_kind(*sauce);
        if (!kind.empty() || sauce->data_type == Character) return kind;
    }
    for (const Magic &m : MAGICS)
        if (head.starts_with(m.bytes)) return m.kind;
    return guess && binary(head) ? "binary" : "";
}
