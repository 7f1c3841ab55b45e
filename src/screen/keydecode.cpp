// Placeholder until the decoder lands: every byte is its own key.
#include "screen/keydecode.h"
Decoded decode_key(KeyDecoder &, const uint8_t *buf, size_t len, bool)
{
    if (len == 0) return {Decode::NeedMore, 0, 0};
    return buf[0] ? Decoded{Decode::Key, buf[0], 1} : Decoded{Decode::NotKey, 0, 1};
}
