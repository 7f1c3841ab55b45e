// pace.h - output at a modem's speed (vshow --baud): a piece appears as it
// did on a BBS, never faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The time on a monotonic clock, in nanoseconds.
int64_t monotonic_ns();

// Sleeps until the monotonic clock reads at least ns; false when a signal
// cut the sleep short.
bool sleep_until_ns(int64_t ns);

struct Pace {
    int64_t bits_per_second = 0;  // 0: as fast as the output takes it
    int64_t line_free = -1;       // when the line is done with what was sent; -1 before the first byte
    // The clock, the sleep and the write: the system's, or a test's.
    int64_t (*now)() = monotonic_ns;
    bool (*sleep_until)(int64_t ns) = sleep_until_ns;
    ssize_t (*write)(int fd, const void *bytes, size_t n) = nullptr;  // nullptr: write(2)
};

// Every byte takes 10 bits on the line: a start bit, 8 data bits, a stop bit.
constexpr int BITS_PER_BYTE = 10;
constexpr int64_t MOST_BITS_PER_SECOND = 1'000'000'000;

// Writes the first bytes of data to fd as write(2) does, after the time the
// line needs for them; returns how many were written. A signal during the
// wait gives -1 with errno EINTR and writes nothing. The bytes go in small
// pieces (a fiftieth of a second's worth), so that the output flows evenly,
// each ending where an escape sequence and a UTF-8 character end.
ssize_t paced_write(Pace &p, int fd, const char *data, size_t n);

// The bits per second that the text gives ("2400"): a whole number from 1
// to MOST_BITS_PER_SECOND; 0 for anything else.
int64_t parse_bits_per_second(const char *text);
