// export.h - the export of the drawing as ANSI art.
#pragma once

// Alt-E: in the look of the save dialog, asks for the name (offering the
// current one with ".ans"), whether to overwrite, and a title, author and
// group for a SAUCE record (none when all three are empty); writes the
// view's rows of the picture as ANSI art and says how many glyphs became
// look-alikes.
void exportdrawing();
