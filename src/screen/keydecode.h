// keydecode.h - terminal input bytes to whole keys.
//
// A pure decoder: given the bytes buffered so far, it answers "a key" (with
// how many bytes it took), "need more bytes" (a sequence or UTF-8 character
// may be unfinished) or "not a key" (bytes consumed and ignored: an unknown
// or truncated sequence, a character without a CP437 form, a terminal reply).
// Timing is the backend's: once the deadline after the oldest undecided byte
// has passed, it calls again with at_deadline set, and an unfinished sequence
// is then decided as it stands (a lone Esc is the Esc key). After a Key or
// NotKey the backend drops `used` bytes and decodes the rest at once, with
// the same at_deadline.
//
// What arrives, in term_key()'s coding (byte 1-255, or KEY_EXTENDED + scan):
// - the PC scan codes for F-keys, the cursor block and their Shift, Ctrl
//   and Alt forms, from the xterm, VTE, kitty, alacritty, Windows Terminal,
//   rxvt, Linux console and tmux/screen sequences, kitty's CSI u and
//   xterm's CSI 27;m;k~ included. When several modifiers are held, Alt wins
//   over Ctrl and Ctrl over Shift, as on the PC; Shift alone on a cursor key
//   gives the plain key, as the PC does.
// - Alt on a character (a leading Esc, or a modifier in CSI u) as the PC's
//   Alt scan code; Alt with a character the PC has no Alt code for, and
//   Ctrl+Alt on a character, are not keys.
// - DEL and Ctrl-H as Backspace 8; CR as Enter 13; LF as 10 (Ctrl-J).
// - typed UTF-8 as its CP437 byte. A character is never taken for a control
//   key: one whose CP437 byte the programs act on as a key or the writer does
//   not draw (7, 8, 9, 10, 13, 14, 24, 27), and alpha (224, which would read
//   as an extended key), is not a key, nor is one without a CP437 form.
// - inside a bracketed paste, characters as typed, CR, LF and CR LF as one
//   Enter each, every other control byte and every sequence dropped.
// - mouse reports (xterm's SGR form CSI < b;x;y M or m, urxvt's CSI b;x;y M
//   and the old X10 form CSI M with three raw bytes): a plain press of the
//   left or right button is the key scan::MouseLeft or MouseRight with the
//   Cell's column and row in arg[0] and arg[1] (1-based), motion with
//   either of them held scan::MouseDrag, a release (of either, or of any in
//   the older forms, which do not say which) scan::MouseRelease, a notch of
//   the wheel scan::WheelUp or WheelDown, each likewise; every other report
//   (the middle button, motion with no button, a report with Shift, Ctrl or
//   Alt) is not a key. Their bytes are never typed: a report cut off at the
//   deadline has its rest skipped. Once the terminal reports SGR positions
//   in pixels (mode 1016, pixels set) they are made Cells by the cell size,
//   and half says which half of its Cell a report is in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/backend.h"

enum class Decode : uint8_t { Key, NeedMore, NotKey };

// Answers of the terminal to the backend's own queries. They come as NotKey
// (never typed) with the kind and numbers filled in.
enum class Reply : uint8_t {
    None,
    CursorPos,    // CSI ? r;c R always, CSI r;c R while expect_cpr: arg = row, column
    DeviceAttrs,  // CSI ? ... c (primary device attributes): arg[0] = first number
    KittyFlags,   // CSI ? n u (kitty keyboard protocol flags): arg[0] = flags
    CellSize,     // CSI 6 ; h ; w t (the cell's size in pixels): arg = h, w
    ModeReport,   // CSI ? m ; v $ y (DECRPM: the state of private mode m): arg = m, v
};

struct KeyDecoder {
    bool in_paste = false;    // inside a bracketed paste: controls are dropped
    bool paste_cr = false;    // the last pasted byte was CR, so a LF next ends the same line
    bool skip_csi = false;    // throwing away the rest of an overlong control sequence
    bool expect_cpr = false;  // set by the backend while it awaits a cursor position
                              // report, which otherwise reads as Ctrl-F3 (CSI 1;5R)
    uint8_t skip_raw = 0;     // raw bytes of a mouse report cut off at the deadline, to drop
    bool pixels = false;      // set by the backend: SGR mouse positions are in pixels (1016)
    int cell_w = 0, cell_h = 0;  // ... and a Cell's size in pixels, for making them Cells
};

struct Decoded {
    Decode result;
    int key;                   // as backend.h's term_key(): byte, KEY_EXTENDED + scan
    size_t used;               // bytes consumed (Key and NotKey)
    Reply reply = Reply::None; // a terminal reply among the NotKey bytes
    int arg[2] = {0, 0};       // its numbers; for a mouse report, its column and row
    Half half = Half::Unknown; // for a report in pixels, the half of the Cell
};

// Decodes the first key of buf[0..len). Never consumes more than len bytes;
// Key and NotKey always consume at least one.
Decoded decode_key(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline);
