// The key decoder against real terminal input: each family's sequences,
// whole and split at every byte, the Esc deadline, Alt, UTF-8, pastes,
// terminal replies and garbage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screen/backend.h"
#include "screen/console.h"
#include "screen/keydecode.h"

using namespace std::literals;

namespace {

// Added to a PC scan code to mark an extended key, so that Up (72) can't be confused with the
// letter 'H', which is also 72.
constexpr int X = KEY_EXTENDED;

// The decoder takes unsigned bytes. This only views the same memory, so the string must outlive
// the call.
const uint8_t *bytes(std::string_view s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// One decoding step. at_deadline says that the wait for more bytes is over, so the decoder must
// settle on something instead of asking for more.
Decoded decode(KeyDecoder &d, std::string_view s, bool at_deadline = false)
{
    return decode_key(d, bytes(s), s.size(), at_deadline);
}

// Everything in s, as the backend would take it: keys in order, NotKey
// bytes dropped, stopping where more bytes are needed. -1 marks a NotKey.
std::vector<int> decode_all(KeyDecoder &d, std::string_view s, bool at_deadline, bool mark_dropped = false)
{
    std::vector<int> keys;
    while (!s.empty()) {
        Decoded r = decode(d, s, at_deadline);
        if (r.result == Decode::NeedMore) {
            // At the deadline an answer of NeedMore is an error in itself: no more bytes are
            // coming and the caller would be stuck.
            EXPECT_FALSE(at_deadline) << "more bytes wanted after the deadline";
            break;
        }
        if (r.result == Decode::Key) keys.push_back(r.key);
        else if (mark_dropped) keys.push_back(-1);
        // The loop ends when s is empty or more bytes are wanted, so a step that used nothing
        // would never let it finish.
        EXPECT_GE(r.used, 1u);
        EXPECT_LE(r.used, s.size());
        // Limited to what is left, because remove_prefix has no defined result past the end.
        s.remove_prefix(std::min(r.used, s.size()));
    }
    return keys;
}

// Starts with a new decoder, for tests where nothing is carried over from earlier input. Tests
// about pastes or split reads keep their own decoder and use the overload above.
std::vector<int> decode_all(std::string_view s, bool at_deadline = true)
{
    KeyDecoder d;
    return decode_all(d, s, at_deadline);
}

// A key of 0 means that the sequence must be consumed but give no key.
struct Case {
    const char *family;
    std::string_view seq;
    int key;
};

// Real sequences, as each family sends them.
const Case cases[] = {
    // xterm (and VTE, alacritty, Windows Terminal, which follow it)
    {"xterm", "\x1bOP", X + 59},          {"xterm", "\x1bOS", X + 62},
    {"xterm", "\x1b[15~", X + 63},        {"xterm", "\x1b[21~", X + 68},
    {"xterm", "\x1b[23~", X + 133},       {"xterm", "\x1b[24~", X + 134},
    {"xterm", "\x1b[1;2P", X + 84},       {"xterm", "\x1b[1;5P", X + 94},
    {"xterm", "\x1b[1;3P", X + 104},      {"xterm", "\x1b[1;3S", X + 107},
    {"xterm", "\x1b[21;3~", X + 113},     {"xterm", "\x1b[23;2~", X + 135},
    {"xterm", "\x1b[24;5~", X + 138},     {"xterm", "\x1b[24;3~", X + 140},
    {"xterm", "\x1b[1;5R", X + 96},       {"xterm", "\x1b[A", X + 72},
    {"xterm", "\x1b[B", X + 80},          {"xterm", "\x1b[C", X + 77},
    {"xterm", "\x1b[D", X + 75},          {"xterm", "\x1bOA", X + 72},
    {"xterm", "\x1b[H", X + 71},          {"xterm", "\x1b[F", X + 79},
    {"xterm", "\x1bOH", X + 71},          {"xterm", "\x1bOF", X + 79},
    {"xterm", "\x1b[2~", X + 82},         {"xterm", "\x1b[3~", X + 83},
    {"xterm", "\x1b[5~", X + 73},         {"xterm", "\x1b[6~", X + 81},
    {"xterm", "\x1b[1;5A", X + 141},      {"xterm", "\x1b[1;5B", X + 145},
    {"xterm", "\x1b[1;5C", X + 116},      {"xterm", "\x1b[1;5D", X + 115},
    {"xterm", "\x1b[1;5H", X + 119},      {"xterm", "\x1b[1;5F", X + 117},
    {"xterm", "\x1b[5;5~", X + 132},      {"xterm", "\x1b[6;5~", X + 118},
    {"xterm", "\x1b[2;5~", X + 146},      {"xterm", "\x1b[3;5~", X + 147},
    {"xterm", "\x1b[1;3A", X + 152},      {"xterm", "\x1b[1;3B", X + 160},
    {"xterm", "\x1b[1;3C", X + 157},      {"xterm", "\x1b[1;3D", X + 155},
    {"xterm", "\x1b[1;3H", X + 151},      {"xterm", "\x1b[1;3F", X + 159},
    {"xterm", "\x1b[5;3~", X + 153},      {"xterm", "\x1b[6;3~", X + 161},
    {"xterm", "\x1b[2;3~", X + 162},      {"xterm", "\x1b[3;3~", X + 163},
    {"xterm", "\x1b[1;2A", X + 72},       {"xterm", "\x1b[1;2D", X + 75},
    {"xterm", "\x1b[1;6A", X + 141},      {"xterm", "\x1b[1;7A", X + 152},
    {"xterm", "\x1b[1;4D", X + 155},      {"xterm", "\x1b[Z", X + 15},
    {"xterm", "\x1bx", X + 45},           {"xterm", "\x1bX", X + 45},
    {"xterm", "\x1b" "1", X + 120},       {"xterm", "\x1b" "5", X + 124},
    {"xterm", "\x1b" "0", X + 129},       {"xterm", "\x1b-", X + 130},
    {"xterm", "\x1b=", X + 131},          {"xterm", "\x1b\r", X + 28},
    {"xterm", "\x1b\x7f", X + 14},        {"xterm", "\x1b\t", X + 165},
    {"xterm", "\x7f", 8},                 {"xterm", "\x08", 8},
    {"xterm", "\r", 13},                  {"xterm", "\n", 10},
    {"xterm", "\t", 9},                   {"xterm", "\x18", 24},
    {"xterm", "\x0e", 14},                {"xterm", "a", 'a'},
    {"xterm", "\x1b[27;5;9~", X + 148},   {"xterm", "\x1b[27;3;97~", X + 30},
    {"xterm", "\x1b[27;2;65~", 'A'},      {"xterm", "\x1b[27;5;13~", 10},
    {"xterm", "\x1bO5A", X + 141},        {"xterm", "\x1bO1;3P", X + 104},
    {"xterm", "\x1bOM", 13},              {"xterm", "\x1bOq", '1'},
    // VTE
    {"vte", "\x1b[1;5S", X + 97},         {"vte", "\x1b[1;3Q", X + 105},
    {"vte", "\x1b[3;2~", X + 83},         {"vte", "\x1b\x08", X + 14},
    // kitty and alacritty, kitty with its disambiguate flag
    {"kitty", "\x1b[27u", 27},            {"kitty", "\x1b[97;3u", X + 30},
    {"kitty", "\x1b[13u", 13},            {"kitty", "\x1b[127u", 8},
    {"kitty", "\x1b[9u", 9},              {"kitty", "\x1b[9;2u", X + 15},
    {"kitty", "\x1b[97;5u", 1},           {"kitty", "\x1b[120;5u", 24},
    {"kitty", "\x1b[110;5u", 14},         {"kitty", "\x1b[120;3u", X + 45},
    {"kitty", "\x1b[97;4u", X + 30},      {"kitty", "\x1b[49;3u", X + 120},
    {"kitty", "\x1b[48;3u", X + 129},     {"kitty", "\x1b[13;3u", X + 28},
    {"kitty", "\x1b[127;3u", X + 14},     {"kitty", "\x1b[27;3u", X + 1},
    {"kitty", "\x1b[97;3:1u", X + 30},    {"kitty", "\x1b[57417u", X + 75},
    {"kitty", "\x1b[57399u", '0'},        {"kitty", "\x1b[57414u", 13},
    {"kitty", "\x1b[57419;5u", X + 141},  {"kitty", "\x1b[13~", X + 61},
    {"alacritty", "\x1b[1;3P", X + 104},  {"alacritty", "\x1b[1;5C", X + 116},
    // Windows Terminal
    {"wt", "\x1bOQ", X + 60},             {"wt", "\x1b[1;5Q", X + 95},
    {"wt", "\x1b[17;2~", X + 89},         {"wt", "\x1b[4~", X + 79},
    // rxvt-unicode
    {"rxvt", "\x1b[11~", X + 59},         {"rxvt", "\x1b[12~", X + 60},
    {"rxvt", "\x1b[13~", X + 61},         {"rxvt", "\x1b[14~", X + 62},
    {"rxvt", "\x1b[7~", X + 71},          {"rxvt", "\x1b[8~", X + 79},
    {"rxvt", "\x1b[7^", X + 119},         {"rxvt", "\x1b[8^", X + 117},
    {"rxvt", "\x1b[5^", X + 132},         {"rxvt", "\x1b[6^", X + 118},
    {"rxvt", "\x1b[2^", X + 146},         {"rxvt", "\x1b[3^", X + 147},
    {"rxvt", "\x1b[11^", X + 94},         {"rxvt", "\x1b[21^", X + 103},
    {"rxvt", "\x1b[23^", X + 137},        {"rxvt", "\x1b[2$", X + 82},
    {"rxvt", "\x1b[7$", X + 71},          {"rxvt", "\x1b[23$", X + 135},
    {"rxvt", "\x1b[24$", X + 136},        {"rxvt", "\x1b[25~", X + 86},
    {"rxvt", "\x1b[34~", X + 93},         {"rxvt", "\x1b[11@", X + 94},
    {"rxvt", "\x1b[a", X + 72},           {"rxvt", "\x1b[d", X + 75},
    {"rxvt", "\x1bOa", X + 141},          {"rxvt", "\x1bOb", X + 145},
    {"rxvt", "\x1bOc", X + 116},          {"rxvt", "\x1bOd", X + 115},
    {"rxvt", "\x1b\x1b[A", X + 152},      {"rxvt", "\x1b\x1b[D", X + 155},
    {"rxvt", "\x1b\x1b[11~", X + 104},    {"rxvt", "\x1b\x1b[2~", X + 162},
    {"rxvt", "\x1b\x1bOP", X + 104},
    // the Linux console
    {"linux", "\x1b[[A", X + 59},         {"linux", "\x1b[[B", X + 60},
    {"linux", "\x1b[[E", X + 63},         {"linux", "\x1b[17~", X + 64},
    {"linux", "\x1b[1~", X + 71},         {"linux", "\x1b[4~", X + 79},
    {"linux", "\x1b[G", 0},               {"linux", "\x1b" "a", X + 30},
    // tmux and screen
    {"tmux", "\x1bOP", X + 59},           {"tmux", "\x1b[1;3P", X + 104},
    {"tmux", "\x1b[15;3~", X + 108},      {"tmux", "\x1b[1;5A", X + 141},
    {"tmux", "\x1b[1;3D", X + 155},       {"tmux", "\x1b[1~", X + 71},
    {"tmux", "\x7f", 8},                  {"tmux", "\x1b[4~", X + 79},
    {"screen", "\x1bOA", X + 72},         {"screen", "\x1b[1;5D", X + 115},
    // typed UTF-8
    {"utf8", "\xc3\xa9", 130},            {"utf8", "\xe2\x94\x80", 196},
    {"utf8", "\xe2\x98\xba", 1},          {"utf8", "\xe2\x96\xba", 16},
    {"utf8", "\xe2\x96\xb6", 16},         {"utf8", "\xe2\x97\x84", 17},
    {"utf8", "\xe2\x97\x80", 17},         {"utf8", "\xe2\x96\x88", 219},
    {"utf8", "\xc2\xa0", 255},            {"utf8", "\xe2\x8c\x82", 127},
    {"utf8", "\xce\xb1", 0},              {"utf8", "\xe2\x82\xac", 0},
    {"utf8", "\xf0\x9f\x98\x80", 0},      {"utf8", "\xe2\x86\x90", 0},
    {"utf8", "\xe2\x86\x91", 0},          {"utf8", "\xe2\x99\xaa", 0},
};

std::string describe(const Case &c)
{
    // Bytes outside printable ASCII are written with their decimal value, so Esc appears as \x27
    // in a failure message, not as \x1b.
    std::string s = std::string(c.family) + " ";
    for (unsigned char b : c.seq) s += (b < 0x20 || b >= 0x7F) ? "\\x" + std::to_string(b) + " " : std::string(1, b);
    return s;
}

}  // namespace

// ------------------------------------------------- the families' keys ---

TEST(KeyDecode, RealSequencesGiveTheirPcKeys)
{
    // The number after the semicolon is 1 plus the held keys: Shift 1, Alt 2, Ctrl 4. So "1;5A" is
    // Ctrl-Up, 141, and "1;6A" with Shift added gives the same. "1;7A" is Ctrl and Alt together
    // and gives Alt-Up, 152, because Alt wins.
    for (const Case &c : cases) {
        KeyDecoder d;
        Decoded r = decode(d, c.seq);
        SCOPED_TRACE(describe(c));
        EXPECT_EQ(r.result, c.key ? Decode::Key : Decode::NotKey);
        // Also holds for the rows that are no key: r.key must then be 0, not something left from a
        // partial match.
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.used, c.seq.size());
    }
}

TEST(KeyDecode, SplitAtEveryByteNeedsMoreAndNeverGivesAWrongKey)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c));
        // Covers prefixes that would be keys by themselves, such as Esc or Esc [. Before the
        // deadline they must wait, since the rest may still be on its way. One-byte sequences have
        // no cut to try.
        for (size_t cut = 1; cut < c.seq.size(); cut++) {
            KeyDecoder d;
            EXPECT_EQ(decode(d, c.seq.substr(0, cut)).result, Decode::NeedMore) << "cut " << cut;
        }
    }
}

TEST(KeyDecode, TakesOnlyItsOwnBytesWhenMoreFollow)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c));
        // The tail is a plain letter and then a full sequence, so taking one byte too many or too
        // few changes the keys that follow.
        std::string more = std::string(c.seq) + "x\x1b[A";
        KeyDecoder d;
        EXPECT_EQ(decode(d, more).used, c.seq.size());
        // Rows that give no key are checked for their length alone.
        if (c.key) {
            EXPECT_EQ(decode_all(more), (std::vector<int>{c.key, 'x', X + 72}));
        }
    }
}

// ----------------------------------------------------- Esc and Alt ---

TEST(KeyDecode, EscAloneIsEscOnlyAtTheDeadline)
{
    KeyDecoder d;
    EXPECT_EQ(decode(d, "\x1b").result, Decode::NeedMore);
    // The same byte is passed again: NeedMore consumes nothing, and the caller keeps the bytes
    // until it has more or the time is up.
    Decoded r = decode(d, "\x1b", true);
    EXPECT_EQ(r.result, Decode::Key);
    EXPECT_EQ(r.key, 27);
    EXPECT_EQ(r.used, 1u);
}

TEST(KeyDecode, EscThenAKeyAfterTheDeadlineAreTwoKeys)
{
    KeyDecoder d;
    // Once Esc has been given out, the decoder must forget it. Otherwise the "a" that follows
    // would become Alt-A, and the arrow further down Alt-Up.
    EXPECT_EQ(decode_all(d, "\x1b", true), std::vector<int>{27});
    EXPECT_EQ(decode_all(d, "a", false), std::vector<int>{'a'});
    EXPECT_EQ(decode_all(d, "\x1b", true), std::vector<int>{27});
    EXPECT_EQ(decode_all(d, "\x1b[A", false), std::vector<int>{X + 72});
}

TEST(KeyDecode, EscEscIsEscTwiceUnlessASequenceFollows)
{
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<int>{27, 27}));
    // The second Esc belongs to the letter, so this is Esc and then Alt-A (30).
    EXPECT_EQ(decode_all("\x1b\x1b" "a"), (std::vector<int>{27, X + 30}));
    EXPECT_EQ(decode_all("\x1b\x1b[1;5A"), std::vector<int>{X + 152});  // Alt wins, as on the PC
    KeyDecoder d;
    // Two Escs must wait as well, because rxvt sends Alt-Up as Esc followed by the whole arrow
    // sequence.
    EXPECT_EQ(decode(d, "\x1b\x1b").result, Decode::NeedMore);
}

// The rows are Alt with a punctuation mark, with control characters, with a typed é and with
// Ctrl-A in kitty's form, where 7 is 1 + 2 + 4. The sv suffix matters for the last row: without it
// the string would end before its zero byte.
TEST(KeyDecode, AltOnKeysThePcHasNoAltCodeForIsNoKey)
{
    // Neither the plain key nor Esc-then-key: Esc would open a browser.
    for (std::string_view s : {"\x1b!"sv, "\x1b\x01"sv, "\x1b\x18"sv, "\x1b\xc3\xa9"sv, "\x1b[97;7u"sv, "\x1b\x00"sv}) {
        KeyDecoder d;
        Decoded r = decode(d, s);
        EXPECT_EQ(r.result, Decode::NotKey) << s.size();
        // The whole input must be used up, or the bytes after Esc would be typed as ordinary keys.
        EXPECT_EQ(r.used, s.size());
    }
}

TEST(KeyDecode, AnIntroducerAloneAtTheDeadlineIsAltWithIt)
{
    // Esc [ and Esc O begin most sequences, but they are also what a terminal sends for Alt-[ (26)
    // and Alt-O (24). Only the deadline tells the two apart.
    EXPECT_EQ(decode_all("\x1b["), std::vector<int>{X + 26});
    EXPECT_EQ(decode_all("\x1bO"), std::vector<int>{X + 24});
    EXPECT_EQ(decode_all("\x1b[", false), std::vector<int>{});
}

// --------------------------------------------------------------- UTF-8 ---

TEST(KeyDecode, Utf8UnfinishedWaitsThenIsDropped)
{
    KeyDecoder d;
    // E2 announces three bytes and two have arrived, so the character could still be completed.
    EXPECT_EQ(decode(d, "\xe2\x94").result, Decode::NeedMore);
    Decoded r = decode(d, "\xe2\x94", true);
    EXPECT_EQ(r.result, Decode::NotKey);
    // Both bytes go in one step at the deadline, unlike invalid input, which is dropped byte by
    // byte.
    EXPECT_EQ(r.used, 2u);
}

TEST(KeyDecode, InvalidUtf8DropsOneByteAtATime)
{
    // Each -1 is one dropped byte. Dropping one at a time lets decoding pick up again at the next
    // good byte: in "\xc3(" the lead byte goes but the parenthesis is kept, and after FF the two
    // bytes of é still give 130.
    struct {
        std::string_view in;
        std::vector<int> keys;
    } const rows[] = {
        {"\x80" "a", {-1, 'a'}},
        {"\xc3(", {-1, '('}},
        {"\xc0\xaf", {-1, -1}},              // overlong '/'
        {"\xed\xa0\x80", {-1, -1, -1}},      // a surrogate
        {"\xf5\x80\x80\x80", {-1, -1, -1, -1}},
        {"\xff\xc3\xa9", {-1, 130}},
        {"\x9b" "A", {-1, 'A'}},             // an 8-bit CSI is not taken
        {"\x00"sv, {-1}},                    // Ctrl-@
    };
    for (const auto &row : rows) {
        KeyDecoder d;
        EXPECT_EQ(decode_all(d, row.in, true, true), row.keys) << row.in.size();
    }
}

// --------------------------------------------------------------- paste ---

TEST(KeyDecode, PasteTypesTextDropsControlsAndEndsLinesWithEnter)
{
    KeyDecoder d;
    // Esc, Ctrl-A and the tab vanish between b and c. CR LF is one Enter, a lone LF is one, and
    // two CRs are two. The arrow and the Alt-F1 sequence are dropped whole, so their letters
    // aren't typed either. The character ← has no key and is skipped. After the end marker the
    // same arrow bytes are a key again.
    std::string_view paste =
        "\x1b[200~ab\x1b\x01\tc\r\nd\ne\r\r\x1b[A\x7f\x08\x1b[1;3P\xc3\xa9\xe2\x86\x90z\x1b[201~x\x1b[A";
    EXPECT_EQ(decode_all(d, paste, false),
              (std::vector<int>{'a', 'b', 'c', 13, 'd', 13, 'e', 13, 13, 130, 'z', 'x', X + 72}));
    EXPECT_FALSE(d.in_paste);
}

TEST(KeyDecode, PasteCrLfSplitAcrossReadsIsOneEnter)
{
    KeyDecoder d;
    // The CR gives Enter at once, without waiting to see whether an LF follows, so the decoder has
    // to remember it and swallow the LF in the next read.
    EXPECT_EQ(decode_all(d, "\x1b[200~a\r", false), (std::vector<int>{'a', 13}));
    // The last Esc may be the start of the end marker, so it is held back. The next call passes it
    // again as the first byte of its text.
    EXPECT_EQ(decode_all(d, "\nb\x1b", false), std::vector<int>{'b'});
    EXPECT_TRUE(d.in_paste);
    // With the paste closed, a lone Esc at the deadline is the Esc key again.
    EXPECT_EQ(decode_all(d, "\x1b[201~\x1b", true), std::vector<int>{27});
}

TEST(KeyDecode, EscInsideAPasteIsDroppedEvenAtTheDeadline)
{
    KeyDecoder d;
    EXPECT_EQ(decode_all(d, "\x1b[200~\x1b", true), std::vector<int>{});
    // Only the end marker closes a paste. A deadline in the middle of a slow one must not let the
    // rest act as keys.
    EXPECT_TRUE(d.in_paste);
}

// ----------------------------------------------------- replies, garbage ---

TEST(KeyDecode, TerminalRepliesAreNotKeysButReachTheBackend)
{
    // The bytes "\x1b[1;5R" are both a cursor report for row 1, column 5 and Ctrl-F3, as in the
    // table of cases. expect_cpr decides between them, so it has to be set while a report is
    // awaited. The form with a question mark can't be a key and is recognised without it.
    struct {
        std::string_view in;
        bool expect_cpr;
        Reply kind;
        int a, b;
    } const rows[] = {
        {"\x1b[12;40R", true, Reply::CursorPos, 12, 40},
        {"\x1b[1;5R", true, Reply::CursorPos, 1, 5},
        {"\x1b[?3;7R", false, Reply::CursorPos, 3, 7},
        {"\x1b[?62;22c", false, Reply::DeviceAttrs, 62, 22},
        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, Reply::DeviceAttrs, 64, 1},
        {"\x1b[?1u", false, Reply::KittyFlags, 1, 0},
        {"\x1b[?0u", false, Reply::KittyFlags, 0, 0},
        {"\x1b[6;16;8t", false, Reply::CellSize, 16, 8},
        {"\x1b[4;400;640t", false, Reply::None, 0, 0},  // the window's size, not a Cell's
        {"\x1b[?1016;1$y", false, Reply::ModeReport, 1016, 1},
        {"\x1b[?1016;0$y", false, Reply::ModeReport, 1016, 0},
    };
    for (const auto &row : rows) {
        KeyDecoder d;
        d.expect_cpr = row.expect_cpr;
        Decoded r = decode(d, row.in);
        EXPECT_EQ(r.result, Decode::NotKey) << row.in.substr(1);
        EXPECT_EQ(r.used, row.in.size());
        EXPECT_EQ(r.reply, row.kind);
        if (row.kind == Reply::None) continue;
        // The first two numbers of a reply are kept. For a Cell size the leading 6 only names the
        // kind of report, so the arguments are 16 and 8, height first. A reply with a single
        // number leaves the second argument 0.
        EXPECT_EQ(r.arg[0], row.a);
        EXPECT_EQ(r.arg[1], row.b);
    }
}

TEST(KeyDecode, UnknownAndTruncatedSequencesAreSwallowedWhole)
{
    // The trailing letter shows where a sequence was taken to end: one -1 for all of it, then 'a'.
    // An unfinished sequence is also cut short by a new Esc, which starts over and gives Up, and
    // by a CR, which still counts as Enter.
    struct {
        std::string_view in;
        bool at_deadline;
        std::vector<int> keys;
    } const rows[] = {
        {"\x1b[99~a", false, {-1, 'a'}},
        {"\x1b[1;5Xa", false, {-1, 'a'}},
        {"\x1b[?2004;1$ya", false, {-1, 'a'}},  // a mode report
        {"\x1b[<1;10;5ma", false, {-1, 'a'}},   // a mouse report: the middle button let go
        {"\x1b[Ia", false, {-1, 'a'}},          // focus in
        {"\x1bOZa", false, {-1, 'a'}},
        {"\x1b[201~a", false, {-1, 'a'}},       // a paste end without its start
        {"\x1b[12;40Ra", false, {-1, 'a'}},     // a cursor report after its wait
        {"\x1b[1;", true, {-1}},
        {"\x1b[1;\x1b[A", false, {-1, X + 72}},
        {"\x1b[1\r", false, {-1, 13}},
        {"\x1b\x1b[1;", true, {-1}},
        {"\x1b[[Z", false, {-1}},
    };
    for (const auto &row : rows) {
        KeyDecoder d;
        // Dropped steps are marked here, so a sequence that was swallowed in several pieces would
        // show as more than one -1.
        EXPECT_EQ(decode_all(d, row.in, row.at_deadline, true), row.keys) << row.in.substr(1);
    }
}

// -------------------------------------------------------------- mouse ---

namespace {

// The key is stored without the extended offset, which the tests add, and defaults to the left
// button so that plain presses can leave it out.
struct MouseCase {
    const char *what;
    std::string_view seq;
    int x, y;  // the report's Cell; 0: not a key
    int key = scan::MouseLeft;
};

// In SGR reports the button number is a sum: 32 for motion, 64 for the wheel, 4, 8 and 16 for
// Shift, Alt and Ctrl. So 34 is a right drag, and 18 is right with Ctrl, which gives no key. The
// urxvt form adds 32 to the button, and x10 adds 32 to all three bytes: '*' (42) is column 10 and
// '%' (37) is row 5. The row 4294967306 is 2^32 + 10 and would pass for row 10 if it were cut to
// 32 bits.
const MouseCase mouse_cases[] = {
    {"sgr left press", "\x1b[<0;10;5M", 10, 5},
    {"sgr corner", "\x1b[<0;1;1M", 1, 1},
    {"sgr large", "\x1b[<0;300;120M", 300, 120},
    {"sgr larger", "\x1b[<0;2345;1001M", 2345, 1001},
    {"sgr release", "\x1b[<0;10;5m", 10, 5, scan::MouseRelease},
    {"sgr right release", "\x1b[<2;10;5m", 10, 5, scan::MouseRelease},
    {"sgr middle release", "\x1b[<1;10;5m", 0, 0},
    {"sgr middle", "\x1b[<1;10;5M", 0, 0},
    {"sgr right", "\x1b[<2;10;5M", 10, 5, scan::MouseRight},
    {"sgr shift", "\x1b[<4;10;5M", 0, 0},
    {"sgr alt", "\x1b[<8;10;5M", 0, 0},
    {"sgr ctrl", "\x1b[<16;10;5M", 0, 0},
    {"sgr drag", "\x1b[<32;11;5M", 11, 5, scan::MouseDrag},
    {"sgr right drag", "\x1b[<34;11;5M", 11, 5, scan::MouseDrag},
    {"sgr middle drag", "\x1b[<33;11;5M", 0, 0},
    {"sgr shift drag", "\x1b[<36;11;5M", 0, 0},
    {"sgr right with ctrl", "\x1b[<18;10;5M", 0, 0},
    {"sgr motion", "\x1b[<35;11;5M", 0, 0},
    {"sgr wheel up", "\x1b[<64;10;5M", 10, 5, scan::WheelUp},
    {"sgr wheel down", "\x1b[<65;10;5M", 10, 5, scan::WheelDown},
    {"sgr wheel released", "\x1b[<64;10;5m", 0, 0},
    {"sgr wheel with ctrl", "\x1b[<80;10;5M", 0, 0},
    {"sgr button 8", "\x1b[<128;10;5M", 0, 0},
    {"sgr column 0", "\x1b[<0;0;5M", 0, 0},
    {"sgr two numbers", "\x1b[<0;10M", 0, 0},
    {"sgr after esc", "\x1b\x1b[<0;10;5M", 0, 0},
    {"sgr negative column", "\x1b[<0;-5;3M", 0, 0},
    {"sgr negative row", "\x1b[<0;5;-3M", 0, 0},
    {"sgr negative button", "\x1b[<-0;5;3M", 0, 0},
    {"sgr column past int", "\x1b[<0;99999999999999999999;1M", 0, 0},
    {"sgr row past int", "\x1b[<0;1;4294967306M", 0, 0},
    {"urxvt press", "\x1b[32;10;5M", 10, 5},
    {"urxvt release", "\x1b[35;10;5M", 10, 5, scan::MouseRelease},
    {"urxvt drag", "\x1b[64;11;5M", 11, 5, scan::MouseDrag},
    {"x10 press", "\x1b[M *%", 10, 5},
    {"x10 far", "\x1b[M \xff\x39", 223, 25},
    {"x10 release", "\x1b[M#*%", 10, 5, scan::MouseRelease},
    {"x10 right", "\x1b[M\"*%", 10, 5, scan::MouseRight},
    {"x10 wheel", "\x1b[M`*%", 10, 5, scan::WheelUp},
    {"x10 esc bytes", "\x1b[M\x1b\x1b\x1b", 0, 0},
};

// Borrows the formatter for key cases; the 0 is a placeholder, as the key isn't printed.
std::string describe(const MouseCase &c) { return describe(Case{c.what, c.seq, 0}); }

}  // namespace

TEST(KeyDecode, MouseReportsArePressesDragsReleasesWheelNotchesOrNothing)
{
    for (const MouseCase &c : mouse_cases) {
        SCOPED_TRACE(describe(c));
        KeyDecoder d;
        Decoded r = decode(d, c.seq);
        EXPECT_EQ(r.result, c.x ? Decode::Key : Decode::NotKey);
        // Reports that give no key must be used up completely too, or their digits would be typed.
        EXPECT_EQ(r.used, c.seq.size());
        if (c.x) {
            EXPECT_EQ(r.key, X + c.key);
            EXPECT_EQ(r.arg[0], c.x);
            EXPECT_EQ(r.arg[1], c.y);
        }
    }
}

TEST(KeyDecode, MouseReportsSplitAtEveryByteWaitAndNeverType)
{
    for (const MouseCase &c : mouse_cases) {
        SCOPED_TRACE(describe(c));
        // The letter after the report must arrive in either case, with the mouse key before it if
        // the report gives one.
        std::vector<int> whole = c.x ? std::vector<int>{X + c.key, 'a'} : std::vector<int>{'a'};
        for (size_t cut = 1; cut < c.seq.size(); cut++) {
            KeyDecoder d;
            EXPECT_EQ(decode_all(d, c.seq.substr(0, cut), false), std::vector<int>{}) << "cut " << cut;
            // The report is passed again from its start, as the caller still holds the bytes of
            // the first try. The decoder is the same one, so the unfinished attempt must not have
            // left anything behind that spoils the second.
            std::string rest = std::string(c.seq) + "a";
            EXPECT_EQ(decode_all(d, rest, false), whole) << "cut " << cut;
        }
    }
}

// Once the terminal reports pixels (SGR-Pixels, 1016), an SGR report's
// numbers are pixels from 1: the Cell they lie in, and its half.
TEST(KeyDecode, MouseReportsInPixelsGiveTheCellAndItsHalf)
{
    // Pixel p lies in Cell (p - 1) / size + 1: with a width of 8, pixel 8 is in column 1 and pixel
    // 9 in column 2. In a Cell 16 high the first 8 rows are the upper half. Pixel 0 counts as the
    // first Cell, although column 0 in a report in Cells is no key at all.
    struct {
        std::string_view seq;
        int cell_w, cell_h;
        int x, y;
        Half half;
    } const rows[] = {
        {"\x1b[<0;1;1M", 8, 16, 1, 1, Half::Upper},
        {"\x1b[<0;8;8M", 8, 16, 1, 1, Half::Upper},
        {"\x1b[<0;9;9M", 8, 16, 2, 1, Half::Lower},
        {"\x1b[<0;16;16M", 8, 16, 2, 1, Half::Lower},
        {"\x1b[<32;80;17M", 8, 16, 10, 2, Half::Upper},
        {"\x1b[<2;640;400m", 8, 16, 80, 25, Half::Lower},
        {"\x1b[<0;0;0M", 8, 16, 1, 1, Half::Upper},
        {"\x1b[<0;10;7M", 10, 13, 1, 1, Half::Upper},   // an odd height: the middle row is the upper half's
        {"\x1b[<0;10;8M", 10, 13, 1, 1, Half::Lower},
        {"\x1b[<0;10;5M", 0, 0, 10, 5, Half::Unknown},  // no Cell size known: Cells
        {"\x1b[32;10;5M", 8, 16, 10, 5, Half::Unknown},  // urxvt's form has no pixels
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.seq.substr(1));
        KeyDecoder d;
        // Pixels alone aren't enough. With a Cell size of 0 there is nothing to divide by, so the
        // numbers are taken as Cells and the half stays unknown.
        d.pixels = true;
        d.cell_w = row.cell_w;
        d.cell_h = row.cell_h;
        Decoded r = decode(d, row.seq);
        ASSERT_EQ(r.result, Decode::Key);
        EXPECT_EQ(r.arg[0], row.x);
        EXPECT_EQ(r.arg[1], row.y);
        EXPECT_EQ(r.half, row.half);
    }
}

TEST(KeyDecode, TheRestOfAMouseReportCutOffAtTheDeadlineIsNotTyped)
{
    for (std::string_view s : {"\x1b[<0;10;5M"sv, "\x1b[<64;10;5M"sv, "\x1b[M *%"sv}) {
        // Starts at 3 because the shorter pieces, Esc and Esc [, are keys of their own at the
        // deadline.
        for (size_t cut = 3; cut < s.size(); cut++) {
            KeyDecoder d;
            EXPECT_EQ(decode_all(d, s.substr(0, cut), true), std::vector<int>{}) << s.substr(1) << " cut " << cut;
            // Only the remaining bytes are sent this time, as the first part was used up at the
            // deadline. The decoder has to remember that it is inside a report: after "\x1b[<0;1"
            // the late "0;5M" must not be typed, while the "a" behind it must.
            std::string rest = std::string(s.substr(cut)) + "a";
            EXPECT_EQ(decode_all(d, rest, false), std::vector<int>{'a'}) << s.substr(1) << " cut " << cut;
        }
    }
}

TEST(KeyDecode, OverlongSequenceIsCappedThenSkippedToItsEnd)
{
    KeyDecoder d;
    std::string garbage = "\x1b[" + std::string(200, '1');
    // This is not at the deadline, yet the decoder may not go on asking for more: after at most 64
    // bytes it gives up on the sequence, so endless input can't pile up in the caller.
    Decoded r = decode(d, garbage);
    EXPECT_EQ(r.result, Decode::NotKey);
    EXPECT_LE(r.used, 64u);
    garbage.erase(0, r.used);
    EXPECT_EQ(decode_all(d, garbage, false), std::vector<int>{});
    // The skipping lasts across calls until the final byte of the sequence, here the A. That byte
    // is swallowed as well, and x is the first key typed.
    EXPECT_EQ(decode_all(d, ";2;3Ax", false), std::vector<int>{'x'});
    EXPECT_FALSE(d.skip_csi);
}

TEST(KeyDecode, RandomBytesAlwaysMakeProgress)
{
    // The fixed seed gives the same bytes in every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; round++) {
        std::string s;
        for (int i = 0; i < 64; i++) {
            int pick = rng() % 4;
            // A quarter of the bytes are Esc, a quarter lie between '0' and 127, where final
            // letters and digits are, and the rest can be anything. Purely random bytes would
            // seldom form the start of a sequence.
            s += pick == 0 ? '\x1b' : pick == 1 ? static_cast<char>('0' + rng() % 80) : static_cast<char>(rng());
        }
        KeyDecoder d;
        // Called as at the deadline, so asking for more bytes counts as a failure too. The keys
        // themselves don't matter here.
        decode_all(d, s, true);  // checks each step's byte count
        EXPECT_FALSE(::testing::Test::HasFailure()) << round;
        // Stops at the first bad round, so that its number isn't buried under the failures of
        // later ones.
        if (::testing::Test::HasFailure()) break;
    }
}
