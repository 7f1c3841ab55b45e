// block.h - marking a rectangle of the view to move, copy, stamp or blank.
// Block rectangles are given row first: top, left, bottom, right.
#pragma once


// Alt-B: marks a block from the cursor to the corner where Space is pressed
// (in whichever direction), then moves, copies, deletes or quits. Row 1 is
// its prompt line: the caller saves it before and puts it back after. The
// cursor ends on the corner (or the last marking position after Esc).
void blockedit();
