// unreadable.h - files that say they are something else than a drawing the
// readers can take: refused with a reason, not loaded as garbled text.
#pragma once

#include <string_view>

#include "formats/sauce.h"

// The kind of file that the first bytes (head) or the SAUCE record (nullptr
// when none) say it is, when it is no text drawing ("XBin", "PNG", "BIN",
// "binary"); empty for text. A record that says character data is believed
// over the bytes. unreadable_kind (formats.h) asks the table first, so that
// a kind with a reader of its own is read. Without guess, bytes that only
// look binary are not refused.
std::string_view foreign_kind(std::string_view head, const Sauce *sauce, bool guess = true);
