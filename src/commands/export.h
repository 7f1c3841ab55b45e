// export.h - the export of the drawing as ANSI art.
#pragma once

// Alt-E: in the look of the save dialog, asks for the name (offering the
// current one with ".ans"), whether to overwrite, and a title, author and
// group for a SAUCE record (none when all three are empty); writes the
// picture's rows down to the last that shows anything (or to the height its
// own SAUCE record gave) as ANSI art and says how many glyphs became
// look-alikes. Writing fewer rows than the file on disk has asks first.
void exportdrawing();
