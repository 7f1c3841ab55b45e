// keydecode.h - terminal input bytes to whole keys.
//
// A pure decoder: given the bytes buffered so far, it answers "a key" (with
// how many bytes it took), "need more bytes" (a sequence may be unfinished)
// or "not a key" (bytes consumed and ignored: an unknown or truncated
// sequence, a character without a CP437 form). Timing is the backend's: once
// the deadline after an Esc has passed, it calls again with at_deadline set,
// and an unfinished sequence is then decided as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Decode : uint8_t { Key, NeedMore, NotKey };

struct KeyDecoder {
    bool in_paste;  // inside a bracketed paste: controls are dropped
};

struct Decoded {
    Decode result;
    int key;      // as backend.h's term_key(): byte, KEY_EXTENDED + scan
    size_t used;  // bytes consumed (Key and NotKey)
};

Decoded decode_key(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline);
