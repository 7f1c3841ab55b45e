// unreadable.h - files that say they are something else than a drawing the
// readers can take: refused with a reason, not loaded as garbled text.
#pragma once

#include <string_view>

#include "formats/sauce.h"

// The kind of file that the first bytes (head) or the SAUCE record (nullptr
// when none) say it is, when no reader can take it ("XBin", "PNG", "BIN",
// "binary"); empty for everything a reader takes. A record that says
// character data the readers know is believed over the bytes.
std::string_view unreadable_kind(std::string_view head, const Sauce *sauce);
