// export.h - the export of the drawing as ANSI art.
#pragma once

#include <string>

// Alt-E: in the look of the save dialog, asks for the name (offering the
// current one with ".ans"), whether to overwrite, and a title, author and
// group for a SAUCE record (none when all three are empty); writes the
// whole canvas as ANSI art and says how many glyphs became look-alikes.
void exportdrawing();

// A name with its extension made ".ans" (kept when it is that in any case);
// empty for an empty name.
std::string ansi_name(const std::string &name);
