// bbstext.h - the colour codes that BBS programs keep their screens in:
// PCBoard's "@X" codes, pipe codes ("|07") and Ctrl-A codes.
//
// Each is plain CP437 text in which a short code changes the colours; the
// BBS turns the codes into its caller's terminal's sequences as it sends
// the screen. Rows end in CR LF; a row that fills column 80 wraps by
// itself, as on the PC, so no line end follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/picture.h"

enum class BbsCodes : uint8_t {
    PCBoard,  // "@X" and the attribute in two hex digits, background first;
              // "@CLS@" clears, "@POS:n@" goes to column n
    Pipe,     // "|00"-"|15" foreground, "|16"-"|23" background, "|24"-"|31"
              // bright background (PC colour order)
    CtrlA,    // byte 1 and a letter or digit: K R G Y B M C W foreground,
              // 0-7 background (ANSI order), H bright, E bright background,
              // I blink, N normal, L clear, A a Ctrl-A itself
};

struct BbsRead {
    Picture pic;
    ReadEnd end = ReadEnd::Whole;  // Cut when it went on below MAX_PICTURE_ROWS rows
};

// Decodes a file's first data bytes, a piece at a time, in no more memory
// than the picture; never fails, whatever they are. Ctrl-Z ends the text; a
// code that is cut off or unknown stays text (pipe, PCBoard) or is skipped
// (Ctrl-A). Reading stops at the first thing to draw below the row limit.
BbsRead read_bbs(BbsCodes kind, PieceSource source, uint64_t data = UINT64_MAX);

// The same for a file's bytes held whole.
BbsRead read_bbs(BbsCodes kind, std::string_view bytes);

struct BbsText {
    std::string bytes;  // the file
    int replaced = 0;   // Cells written as a look-alike: glyphs the reader
                        // takes as controls
};

// The file for a picture as a PC shows it, without the blanks on black at
// the ends of rows, and below the last row that shows anything unless
// all_rows (then the last row is drawn, as a blank if it is one, so that
// renderers keep it): codes only where the colours change, text that would
// read back as a code broken up by a code that changes nothing, so that
// reading it gives the picture back Cell for Cell (but the replaced glyphs,
// and those blanks, which come back as BLANK_CELL or not at all).
BbsText write_bbs(BbsCodes kind, const Picture &pic, bool all_rows = false);

// Whether the bytes hold codes of the kind: a sniff for files whose name
// says nothing.
bool has_bbs_codes(BbsCodes kind, std::string_view bytes);

// Whether a Ctrl-A code starts at bytes[i]: a byte 1 and a letter or digit
// the format knows.
bool ctrla_code_at(std::string_view bytes, size_t i);
