// vshow --baud: the bytes go out no faster than the line's speed and not
// much slower, in small pieces, and a signal ends the wait. A clock of the
// test's own stands for the monotonic one, so nothing really sleeps.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "viewer/pace.h"

namespace {

constexpr int64_t NS = 1'000'000'000;

int64_t fake_now;
bool interrupt_next;
struct Sent {
    int64_t at;
    size_t n;
    std::string bytes;
};
std::vector<Sent> sent;

int64_t now() { return fake_now; }
bool sleep_until(int64_t ns)
{
    if (interrupt_next) return interrupt_next = false;
    EXPECT_GE(ns, fake_now) << "a sleep into the past";
    fake_now = std::max(fake_now, ns);
    return true;
}
ssize_t record(int, const void *bytes, size_t n)
{
    sent.push_back({fake_now, n, std::string(static_cast<const char *>(bytes), n)});
    return static_cast<ssize_t>(n);
}

Pace fake(int64_t bps)
{
    fake_now = 5 * NS;
    interrupt_next = false;
    sent.clear();
    return Pace{bps, -1, now, sleep_until, record};
}

// Writes all of the bytes as the stream's flush does.
void write_all(Pace &p, const std::string &bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        ssize_t w = paced_write(p, 1, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(w, 0);
        done += static_cast<size_t>(w);
    }
}
void write_all(Pace &p, size_t n) { write_all(p, std::string(n, 'x')); }

TEST(Pace, NeverFasterThanTheLineAndNotMuchSlower)
{
    for (int64_t bps : std::initializer_list<int64_t>{1, 7, 300, 2400, 14400, 115200, MOST_BITS_PER_SECOND}) {
        SCOPED_TRACE(bps);
        Pace p = fake(bps);
        const int64_t start = fake_now;
        size_t total = bps < 100 ? 3 : 5000;
        write_all(p, total);
        size_t so_far = 0, largest = 0;
        for (const Sent &s : sent) {
            so_far += s.n;
            largest = std::max(largest, s.n);
            // Every byte shown has had its ten bits' time on the line.
            EXPECT_LE(static_cast<double>(so_far) * BITS_PER_BYTE, static_cast<double>(s.at - start) * bps / NS + 1e-6);
        }
        EXPECT_EQ(so_far, total);
        double seconds = static_cast<double>(fake_now - start) / NS, line = static_cast<double>(total) * BITS_PER_BYTE / bps;
        EXPECT_NEAR(seconds, line, line * 0.01 + 1e-6);
        // In pieces of a fiftieth of a second's bytes at the most.
        EXPECT_LE(largest, std::max<size_t>(1, static_cast<size_t>(bps / BITS_PER_BYTE / 50)));
    }
}

TEST(Pace, AnIdleLineSavesUpNoTime)
{
    Pace p = fake(2400);
    write_all(p, 240);  // a second's worth
    fake_now += 10 * NS;  // the program was busy reading
    int64_t resumed = fake_now;
    write_all(p, 240);
    EXPECT_GE(sent.back().at - resumed, NS - 1);
}

TEST(Pace, ASignalEndsTheWaitWithNothingWritten)
{
    Pace p = fake(300);
    interrupt_next = true;
    errno = 0;
    EXPECT_EQ(paced_write(p, 1, "abc", 3), -1);
    EXPECT_EQ(errno, EINTR);
    EXPECT_TRUE(sent.empty());
}

// A piece never ends inside a colour code or a glyph's UTF-8, where what
// the terminal echoes meanwhile (^Z) would break it; it grows to their end.
TEST(Pace, PiecesEndWhereCodesAndGlyphsEnd)
{
    Pace p = fake(1500);  // pieces of 3 bytes
    std::string stream;
    for (int i = 0; i < 40; i++) stream += "\x1b[0;3" + std::to_string(i % 8) + ";44m\u2591\u2588x";
    write_all(p, stream);
    std::string again;
    for (const Sent &s : sent) {
        again += s.bytes;
        EXPECT_TRUE(again.ends_with("m") || again.ends_with("x") || again.ends_with("\u2591") || again.ends_with("\u2588"))
            << s.bytes;
    }
    EXPECT_EQ(again, stream);
}

TEST(Pace, UnpacedWritesAtOnce)
{
    Pace p = fake(0);
    EXPECT_EQ(paced_write(p, 1, "abcdef", 6), 6);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at, 5 * NS);
}

TEST(Pace, TheSpeedOnTheCommandLine)
{
    const std::pair<const char *, int64_t> cases[] = {
        {"2400", 2400}, {"1", 1}, {"1000000000", MOST_BITS_PER_SECOND}, {"1000000001", 0}, {"0", 0},
        {"-300", 0},    {"", 0},  {"9600bps", 0},  {" 300", 0},  {"99999999999999999999", 0},
    };
    for (auto [text, want] : cases) EXPECT_EQ(parse_bits_per_second(text), want) << text;
}

}  // namespace
