// keys.cpp - fuzzes the key decoder: the bytes after the first two decoded
// as the tty backend decodes them, once as they come all at once and once
// in pieces (a NeedMore waits for the next piece), the rest decided at the
// deadline. Beyond crashes and sanitizer reports: every call consumes what
// it says it does, keys are in term_key()'s range, nothing waits for more
// after the deadline, and both ways give the same keys.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screen/backend.h"
#include "screen/keydecode.h"

constexpr size_t BACKEND_BUFFER = 4096;  // the tty backend's input buffer

static void check(bool ok)
{
    if (!ok) std::abort();
}

// Decodes what is buffered; at the deadline everything, else up to a NeedMore.
static void decode_buffered(KeyDecoder &d, std::vector<uint8_t> &buf, bool at_deadline, std::vector<int> &keys)
{
    while (!buf.empty()) {
        Decoded r = decode_key(d, buf.data(), buf.size(), at_deadline);
        if (r.result == Decode::NeedMore) {
            check(!at_deadline);
            return;
        }
        check(r.used >= 1 && r.used <= buf.size());
        if (r.result == Decode::Key) {
            check((r.key >= 1 && r.key <= 255) || (r.key > KEY_EXTENDED && r.key <= KEY_EXTENDED + 255));
            keys.push_back(r.key);
        }
        buf.erase(buf.begin(), buf.begin() + static_cast<long>(r.used));
    }
}

// The input arriving in pieces of piece bytes (all at once for 0).
static std::vector<int> decode_input(const uint8_t *in, size_t len, size_t piece, bool expect_cpr)
{
    KeyDecoder d;
    d.expect_cpr = expect_cpr;
    std::vector<uint8_t> buf;
    std::vector<int> keys;
    for (size_t at = 0; at < len;) {
        size_t n = piece ? std::min(piece, len - at) : len;
        buf.insert(buf.end(), in + at, in + at + n);
        at += n;
        decode_buffered(d, buf, false, keys);
    }
    decode_buffered(d, buf, true, keys);
    return keys;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A full backend buffer is decided as at the deadline; shorter input
    // keeps both ways comparable.
    if (size < 2 || size - 2 > BACKEND_BUFFER) return 0;
    bool expect_cpr = data[0] & 1;
    size_t piece = data[1] % 8 + 1;
    std::vector<int> whole = decode_input(data + 2, size - 2, 0, expect_cpr);
    check(decode_input(data + 2, size - 2, piece, expect_cpr) == whole);
    return 0;
}
