// binary.h - the binary screen formats of the art scene: XBin (.xb), with
// its own size, font and palette and runs of Cells, and BIN (.bin), the bare
// (glyph, attribute) pairs of a text screen of some width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/formats.h"

// The most Cells a binary reader keeps (24 MB of them), so that a header
// that claims 65535 x 65535 costs nothing: a picture wider than fits under
// the row limit is refused with a reason.
constexpr uint64_t MAX_READ_CELLS = 12'000'000;

// The columns a BIN file is read as when nothing says: the reference
// renderer's.
constexpr int BIN_WIDTH = 160;
// The widest BIN whose SAUCE record can say its width (file type = width / 2).
constexpr int BIN_MAX_WIDTH = 510;

bool says_xbin(std::string_view head, const Sauce *sauce);
ReadEnd read_xbin(FileStream &f, Picture &out);
std::string write_xbin(const Picture &pic, const Sauce *sauce, int &replaced);

bool says_bin(std::string_view head, const Sauce *sauce);
ReadEnd read_bin(FileStream &f, Picture &out);
std::string write_bin(const Picture &pic, const Sauce *sauce, int &replaced);
// Why the picture cannot be a BIN file (a width that its record cannot
// hold), or "".
std::string bin_refusal(const Picture &pic);
