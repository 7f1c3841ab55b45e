// pace.cpp - output at a modem's speed.
#include "viewer/pace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <unistd.h>

constexpr int64_t NS = 1'000'000'000;
constexpr int64_t PIECES_PER_SECOND = 50;

int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * NS + t.tv_nsec;
}

bool sleep_until_ns(int64_t ns)
{
    timespec t{static_cast<time_t>(ns / NS), static_cast<long>(ns % NS)};
    int err;
    // A sleep is cut short only by a signal whose handler ran: the stop.
    while ((err = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr)) != 0)
        if (err == EINTR) return false;
    return true;
}

// The time the line takes for that many bytes, rounded up: never faster.
static int64_t line_ns(int64_t bytes, int64_t bits_per_second)
{
    return (bytes * BITS_PER_BYTE * NS + bits_per_second - 1) / bits_per_second;
}

// The piece of data grown to the end of an escape sequence or a UTF-8
// character it would cut: what the terminal echoes between two pieces (the
// ^Z of Ctrl-Z) would break it in two.
static size_t sound_piece(const char *data, size_t n, size_t piece)
{
    while (piece < n && (static_cast<uint8_t>(data[piece]) & 0xC0) == 0x80) piece++;
    const void *esc = memrchr(data, 0x1b, piece);
    if (!esc) return piece;
    size_t at = static_cast<size_t>(static_cast<const char *>(esc) - data) + 2;  // past "ESC ["
    while (at < n && (data[at] < 0x40 || data[at] > 0x7E)) at++;                // to the final byte
    return std::max(piece, std::min(n, at + 1));
}

ssize_t paced_write(Pace &p, int fd, const char *data, size_t n)
{
    auto write_out = p.write ? p.write : ::write;
    if (p.bits_per_second <= 0 || n == 0) return write_out(fd, data, n);
    int64_t bytes_per_second = std::max<int64_t>(1, p.bits_per_second / BITS_PER_BYTE);
    size_t piece = sound_piece(data, n, std::min<size_t>(n, static_cast<size_t>(std::max<int64_t>(1, bytes_per_second / PIECES_PER_SECOND))));
    // A line that stood idle saves up no time for a burst later; the bytes
    // are shown when the line is done with them, as the caller saw them.
    int64_t from = std::max(p.line_free, p.now());
    int64_t done = from + line_ns(static_cast<int64_t>(piece), p.bits_per_second);
    if (!p.sleep_until(done)) {
        errno = EINTR;
        return -1;
    }
    ssize_t written = write_out(fd, data, piece);
    if (written > 0) p.line_free = from + line_ns(written, p.bits_per_second);
    return written;
}

int64_t parse_bits_per_second(const char *text)
{
    int64_t v = 0;
    const char *end = text + std::strlen(text);
    auto [at, ec] = std::from_chars(text, end, v);
    return ec == std::errc() && at == end && v >= 1 && v <= MOST_BITS_PER_SECOND ? v : 0;
}
