// recorddialog.h - the drawing's SAUCE record, edited in a dialog.
#pragma once

// Alt-Q: the SAUCE record of the picture over the whole screen: its title
// (35 characters), author and group (20), date (CCYYMMDD, or the day of the
// export), iCE colours, letter spacing (8 or 9 pixels), aspect ratio, font
// name and comment lines (up to 255 of 64 characters, scrolled). Up and
// Down choose, Enter edits a text or switches a setting, Ins and Del add
// and take out a comment line, Esc leaves. What changed becomes the
// picture's record as one step of the history; the next export writes it,
// and Alt-E offers its texts. A drawing without a record gets one only
// when something is changed.
void recorddialog();
