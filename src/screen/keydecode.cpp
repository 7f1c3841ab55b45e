// keydecode.cpp - terminal input bytes to whole keys.
//
// Bytes are first read as a key identity (a Unicode code point, or one of
// the keys without a character) plus modifier bits, whatever the terminal's
// dialect; one table then gives the PC code for each identity and modifier.
#include "screen/keydecode.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "screen/backend.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/keynames.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr int X = KEY_EXTENDED;

// Longest control sequence kept whole. Primary device attribute replies run
// to about 40 bytes; anything longer is garbage and is skipped to its end.
constexpr size_t SEQ_MAX = 64;

// Modifier bits as terminals count them: the parameter is 1 + these bits.
// Higher bits (Super, Hyper, Meta, the lock keys) are not PC modifiers.
constexpr int SHIFT = 1, ALT = 2, CTRL = 4;

int mods_of(int param) { return param > 1 ? (param - 1) & (SHIFT | ALT | CTRL) : 0; }

// ------------------------------------------------------ key identities ---
// Keys without a character, numbered above every Unicode code point.
enum : int {
    F1 = 0x110000, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
    Begin,  // the keypad's centre key: the PC has no code for it
};

// The PC codes of a key alone and with Shift, Ctrl and Alt (0: none).
struct Codes {
    int plain, shift, ctrl, alt;
};

constexpr Codes ext(int plain, int shift, int ctrl, int alt)
{
    return {X + plain, X + shift, X + ctrl, X + alt};
}

struct KeyCodes {
    int id;
    Codes codes;
};

constexpr std::array key_codes = {
    KeyCodes{27, {27, 27, 27, X + 1}},         // Esc
    KeyCodes{13, {13, 13, 10, X + 28}},        // Enter; Ctrl-Enter is LF on the PC
    KeyCodes{9, {9, X + 15, X + 148, X + 165}},  // Tab
    KeyCodes{127, {8, 8, 8, X + 14}},          // Backspace as DEL ...
    KeyCodes{8, {8, 8, 8, X + 14}},            // ... and as Ctrl-H
    KeyCodes{F1, ext(59, 84, 94, 104)},   KeyCodes{F2, ext(60, 85, 95, 105)},
    KeyCodes{F3, ext(61, 86, 96, 106)},   KeyCodes{F4, ext(62, 87, 97, 107)},
    KeyCodes{F5, ext(63, 88, 98, 108)},   KeyCodes{F6, ext(64, 89, 99, 109)},
    KeyCodes{F7, ext(65, 90, 100, 110)},  KeyCodes{F8, ext(66, 91, 101, 111)},
    KeyCodes{F9, ext(67, 92, 102, 112)},  KeyCodes{F10, ext(68, 93, 103, 113)},
    KeyCodes{F11, ext(133, 135, 137, 139)}, KeyCodes{F12, ext(134, 136, 138, 140)},
    KeyCodes{Home, ext(71, 71, 119, 151)},  KeyCodes{Up, ext(72, 72, 141, 152)},
    KeyCodes{PgUp, ext(73, 73, 132, 153)},  KeyCodes{Left, ext(75, 75, 115, 155)},
    KeyCodes{Right, ext(77, 77, 116, 157)}, KeyCodes{End, ext(79, 79, 117, 159)},
    KeyCodes{Down, ext(80, 80, 145, 160)},  KeyCodes{PgDn, ext(81, 81, 118, 161)},
    KeyCodes{Ins, ext(82, 82, 146, 162)},   KeyCodes{Del, ext(83, 83, 147, 163)},
};

// Alt with the PC's punctuation and digit keys; letters come from keynames.
struct AltChar {
    char c;
    uint8_t scan;
};

constexpr AltChar alt_chars[] = {
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125},
    {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
    {'[', 26},  {']', 27},  {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43},
    {',', 51},  {'.', 52},  {'/', 53},
};

// CP437 bytes a typed character never becomes: the control keys the
// programs act on, the bell and line feed the writer does not draw, and
// alpha, which would read as the start of an extended key.
constexpr std::string_view untypable = "\x07\x08\x09\x0A\x0D\x0E\x18\x1B\xE0";

// ----------------------------------------------------- the PC mapping ---

int pick(const Codes &c, int mods)
{
    if (mods & ALT) return c.alt;
    if (mods & CTRL) return c.ctrl;
    if (mods & SHIFT) return c.shift;
    return c.plain;
}

int alt_char(int c)
{
    if (c >= 0x80) return 0;
    if (int scan = alt_letter_scan(c)) return X + scan;
    for (const AltChar &a : alt_chars)
        if (a.c == c) return X + a.scan;
    return 0;
}

int ctrl_char(int c)
{
    bool ctrl_able = (c >= '@' && c <= '_') || (c >= 'a' && c <= 'z');
    return ctrl_able ? c & 0x1F : 0;
}

int typed_char(char32_t c)
{
    int b = unicode_cp437(c);
    if (b < 0 || untypable.find(static_cast<char>(b)) != std::string_view::npos) return 0;
    return b;
}

// The term_key() code for a key identity with modifiers; 0 when it has none.
int pc_key(int id, int mods)
{
    for (const KeyCodes &k : key_codes)
        if (k.id == id) return pick(k.codes, mods);
    if (id >= F1 || id < 0) return 0;
    if (mods & ALT) return (mods & CTRL) ? 0 : alt_char(id);
    if (mods & CTRL) return ctrl_char(id);
    if (id >= 0x80) return typed_char(static_cast<char32_t>(id));
    return ((mods & SHIFT) && id >= 'a' && id <= 'z') ? id - 32 : id;
}

// ------------------------------------------------------------ results ---

Decoded need_more() { return {Decode::NeedMore, 0, 0}; }
Decoded not_key(size_t used) { return {Decode::NotKey, 0, used}; }

Decoded key_or_not(int key, size_t used)
{
    return key ? Decoded{Decode::Key, key, used} : not_key(used);
}

// Something unfinished: wait for more bytes, or at the deadline drop it.
Decoded unfinished(size_t len, bool at_deadline)
{
    return at_deadline ? not_key(len) : need_more();
}

// A result of decoding after a prefix of n bytes, counted from before it.
Decoded after(Decoded r, size_t n)
{
    if (r.result != Decode::NeedMore) r.used += n;
    return r;
}

// -------------------------------------------------------------- UTF-8 ---

enum class Utf8 : uint8_t { Ok, Partial, Invalid };

size_t utf8_length(uint8_t lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// One character: its code point and length, or why there is none yet.
Utf8 utf8_decode(const uint8_t *buf, size_t len, char32_t &cp, size_t &n)
{
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    n = utf8_length(buf[0]);
    if (n == 0) return Utf8::Invalid;
    cp = n == 1 ? buf[0] : buf[0] & (0x7F >> n);
    for (size_t i = 1; i < n; i++) {
        if (i >= len) return Utf8::Partial;
        if ((buf[i] & 0xC0) != 0x80) return Utf8::Invalid;
        cp = (cp << 6) | (buf[i] & 0x3F);
    }
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return (cp < least[n] || surrogate || cp > 0x10FFFF) ? Utf8::Invalid : Utf8::Ok;
}

// A byte or a UTF-8 character, with the modifiers already known.
Decoded decode_text(const uint8_t *buf, size_t len, bool at_deadline, int mods)
{
    char32_t cp = 0;
    size_t n = 0;
    switch (utf8_decode(buf, len, cp, n)) {
    case Utf8::Partial: return unfinished(len, at_deadline);
    case Utf8::Invalid: return not_key(1);
    case Utf8::Ok: break;
    }
    return key_or_not(pc_key(static_cast<int>(cp), mods), n);
}

// ---------------------------------------------------------- sequences ---

// A CSI (ESC [) or SS3 (ESC O) sequence, split into its parts.
struct Seq {
    enum Status : uint8_t { Done, Partial, Bad, Overlong } status;
    size_t used;                // its bytes (Done, Bad, Overlong)
    uint8_t intro;              // '[' or 'O'
    uint8_t prefix;             // private marker '<'..'?', or '[' (Linux console F1-F5)
    uint8_t inter;              // intermediate byte, 0 if none
    uint8_t final;              // final byte
    int n;                      // parameters given
    std::array<int, 4> p;       // first sub-parameter of each (0 when empty)
    bool in_sub;                // past a ':' in the current parameter
    bool malformed;             // a parameter byte after an intermediate one ("-5")
};

void add_param_byte(Seq &s, uint8_t c)
{
    if (s.n == 0) s.n = 1;
    if (c == ';') {
        s.n++;
        s.in_sub = false;
    } else if (c == ':') {
        s.in_sub = true;  // kitty's alternate keys and event types: not needed
    } else if (c <= '9' && !s.in_sub && s.n <= static_cast<int>(s.p.size())) {
        int &v = s.p[s.n - 1];
        v = std::min(v * 10 + (c - '0'), 0xFFFFFF);
    }
}

// The sequence starting at buf[0] == ESC, buf[1] == '[' or 'O'.
Seq parse_seq(const uint8_t *buf, size_t len)
{
    Seq s{};
    s.intro = buf[1];
    size_t i = 2;
    if (i < len && s.intro == '[' && (buf[i] == '[' || (buf[i] >= '<' && buf[i] <= '?')))
        s.prefix = buf[i++];
    for (; i < len; i++) {
        if (i >= SEQ_MAX) {
            s.status = Seq::Overlong;
            s.used = i;
            return s;
        }
        uint8_t c = buf[i];
        // rxvt's Shift forms end in '$', elsewhere an intermediate byte; after
        // the Linux console's ESC [ [ the next byte is the final
        bool rxvt_shift = c == '$' && s.intro == '[' && !s.prefix && !s.inter;
        if (s.prefix != '[' && !rxvt_shift) {
            if (c >= 0x30 && c <= 0x3F) {
                // Out of place, it still belongs to the sequence: the whole
                // of it is dropped, none of it typed.
                if (s.inter) s.malformed = true;
                else add_param_byte(s, c);
                continue;
            }
            if (c >= 0x20 && c <= 0x2F) {
                s.inter = c;
                continue;
            }
        }
        bool is_final = (c >= 0x40 && c <= 0x7E) || rxvt_shift;
        s.status = is_final && !s.malformed ? Seq::Done : Seq::Bad;  // a control byte cuts it short
        s.final = c;
        s.used = is_final ? i + 1 : i;
        return s;
    }
    s.status = Seq::Partial;
    return s;
}

// Final bytes naming a key, with the modifiers they imply.
struct FinalKey {
    uint8_t final;
    int id;
    int mods;
};

constexpr FinalKey csi_finals[] = {
    {'A', Up, 0},      {'B', Down, 0},      {'C', Right, 0},     {'D', Left, 0},
    {'H', Home, 0},    {'F', End, 0},       {'E', Begin, 0},     {'G', Begin, 0},
    {'P', F1, 0},      {'Q', F2, 0},        {'R', F3, 0},        {'S', F4, 0},
    {'Z', '\t', SHIFT},                                           // back tab
    {'a', Up, SHIFT},  {'b', Down, SHIFT},  {'c', Right, SHIFT}, {'d', Left, SHIFT},  // rxvt
};

constexpr FinalKey ss3_finals[] = {
    {'A', Up, 0},     {'B', Down, 0},     {'C', Right, 0},     {'D', Left, 0},
    {'H', Home, 0},   {'F', End, 0},      {'E', Begin, 0},
    {'P', F1, 0},     {'Q', F2, 0},       {'R', F3, 0},        {'S', F4, 0},
    {'a', Up, CTRL},  {'b', Down, CTRL},  {'c', Right, CTRL},  {'d', Left, CTRL},  // rxvt
    // the keypad in application mode
    {'M', '\r', 0}, {'X', '=', 0}, {'j', '*', 0}, {'k', '+', 0}, {'l', ',', 0},
    {'m', '-', 0},  {'n', '.', 0}, {'o', '/', 0}, {'p', '0', 0}, {'q', '1', 0},
    {'r', '2', 0},  {'s', '3', 0}, {'t', '4', 0}, {'u', '5', 0}, {'v', '6', 0},
    {'w', '7', 0},  {'x', '8', 0}, {'y', '9', 0},
};

constexpr FinalKey linux_finals[] = {
    {'A', F1, 0}, {'B', F2, 0}, {'C', F3, 0}, {'D', F4, 0}, {'E', F5, 0},
};

// The numbered keys of CSI n ~ (rxvt: n $ with Shift, n ^ with Ctrl, n @ both).
struct NumberedKey {
    int num;
    int id;
    int mods;
};

constexpr NumberedKey numbered_keys[] = {
    {1, Home, 0}, {2, Ins, 0},  {3, Del, 0},  {4, End, 0},  {5, PgUp, 0}, {6, PgDn, 0},
    {7, Home, 0}, {8, End, 0},  {11, F1, 0},  {12, F2, 0},  {13, F3, 0},  {14, F4, 0},
    {15, F5, 0},  {17, F6, 0},  {18, F7, 0},  {19, F8, 0},  {20, F9, 0},  {21, F10, 0},
    {23, F11, 0}, {24, F12, 0},
    // rxvt's Shift-F3 to Shift-F10 (the VT220's F13-F20)
    {25, F3, SHIFT}, {26, F4, SHIFT}, {28, F5, SHIFT},  {29, F6, SHIFT},
    {31, F7, SHIFT}, {32, F8, SHIFT}, {33, F9, SHIFT},  {34, F10, SHIFT},
};

constexpr FinalKey numbered_finals[] = {
    {'~', 0, 0}, {'$', 0, SHIFT}, {'^', 0, CTRL}, {'@', 0, CTRL | SHIFT},
};

// Kitty's keypad keys, from KP_0 (57399) on.
constexpr int KITTY_KP0 = 57399;
constexpr std::array<int, 29> kitty_keypad = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '/', '*', '-', '+',
    '\r', '=', ',', Left, Right, Up, Down, PgUp, PgDn, Home, End, Ins, Del, Begin,
};

template <size_t N>
const FinalKey *find_final(const FinalKey (&table)[N], uint8_t final)
{
    for (const FinalKey &f : table)
        if (f.final == final) return &f;
    return nullptr;
}

// A key named by its final byte: ESC [ 1;m A, or the older ESC [ m A and
// ESC O m A with the modifier alone. Other numbers are not a key's: a late
// cursor position report (ESC [ row;col R) is not Ctrl-F3.
int final_key(const FinalKey *f, const Seq &s, int mods)
{
    if (!f || (s.n >= 2 && s.p[0] > 1)) return 0;
    int mod_param = s.n >= 2 ? s.p[1] : s.p[0];
    return pc_key(f->id, f->mods | mods_of(mod_param) | mods);
}

int numbered_key(const Seq &s, int mods)
{
    const FinalKey *f = find_final(numbered_finals, s.final);
    if (!f) return 0;
    if (s.p[0] == 27 && s.n >= 3)  // xterm's modifyOtherKeys: 27;m;k~
        return pc_key(s.p[2], mods_of(s.p[1]) | mods);
    for (const NumberedKey &k : numbered_keys)
        if (k.num == s.p[0]) return pc_key(k.id, k.mods | f->mods | mods_of(s.p[1]) | mods);
    return 0;
}

int kitty_key(const Seq &s, int mods)
{
    int code = s.p[0];
    size_t kp = static_cast<size_t>(code - KITTY_KP0);
    if (code >= KITTY_KP0 && kp < kitty_keypad.size()) code = kitty_keypad[kp];
    return pc_key(code, mods_of(s.p[1]) | mods);
}

int csi_key(const Seq &s, int mods)
{
    if (s.final == 'u') return kitty_key(s, mods);
    if (const FinalKey *f = find_final(csi_finals, s.final)) return final_key(f, s, mods);
    return numbered_key(s, mods);
}

// The terminal's answers to the backend's queries.
struct ReplyForm {
    uint8_t prefix, final;
    Reply kind;
};

constexpr ReplyForm reply_forms[] = {
    {'?', 'R', Reply::CursorPos}, {'?', 'c', Reply::DeviceAttrs}, {'?', 'u', Reply::KittyFlags},
};

Reply reply_kind(const KeyDecoder &d, const Seq &s)
{
    if (s.prefix == '?' && s.inter == '$' && s.final == 'y' && s.n == 2) return Reply::ModeReport;
    if (s.inter) return Reply::None;
    if (!s.prefix && s.final == 't' && s.n == 3 && s.p[0] == 6) return Reply::CellSize;
    if (!s.prefix && s.final == 'R' && s.n == 2 && d.expect_cpr) return Reply::CursorPos;
    for (const ReplyForm &r : reply_forms)
        if (r.prefix == s.prefix && r.final == s.final) return r.kind;
    return Reply::None;
}

// -------------------------------------------------------------- mouse ---
// The button number carries the modifiers (4 Shift, 8 Alt, 16 Ctrl), motion
// (32), the wheel (64) and the extra buttons (128): a plain left press is 0,
// a right one 2, and any modifier makes a report none the editor takes. Older forms report a release as button 3, and SGR a
// release with the final m.

constexpr int X10_MOUSE_BYTES = 3;  // button, column, row: each plus 32
constexpr int MOUSE_MAX = 0xFFFF;   // no terminal has more columns or rows: past it a number overflowed

constexpr int LEFT = 0, RIGHT = 2, RELEASED = 3, DRAG = 32, WHEEL_UP = 64, WHEEL_DOWN = 65;

// The editor's key for a report's button, pressed (M) or let go (m); 0 for
// the reports it has no use for.
int mouse_key(int button, bool press)
{
    if (!press) return button == LEFT || button == RIGHT ? scan::MouseRelease : 0;
    switch (button) {
    case LEFT: return scan::MouseLeft;
    case RIGHT: return scan::MouseRight;
    case RELEASED: return scan::MouseRelease;
    case DRAG + LEFT: case DRAG + RIGHT: return scan::MouseDrag;
    case WHEEL_UP: return scan::WheelUp;
    case WHEEL_DOWN: return scan::WheelDown;
    }
    return 0;
}

// A position in pixels (SGR-Pixels counts them from 1, as it counts Cells)
// as its Cell, and the half of the Cell it is in.
Half pixel_cell(const KeyDecoder &d, int &x, int &y)
{
    int px = std::max(x - 1, 0), py = std::max(y - 1, 0);
    x = px / d.cell_w + 1;
    y = py / d.cell_h + 1;
    return py % d.cell_h * 2 < d.cell_h ? Half::Upper : Half::Lower;
}

Decoded mouse_report(const KeyDecoder &d, int button, int x, int y, bool press, size_t used, int mods)
{
    Half half = Half::Unknown;
    if (d.pixels && d.cell_w > 0 && d.cell_h > 0) half = pixel_cell(d, x, y);
    int key = mouse_key(button, press);
    if (!key || mods || x < 1 || y < 1 || x > MOUSE_MAX || y > MOUSE_MAX) return not_key(used);
    Decoded r{Decode::Key, X + key, used};
    r.arg[0] = x;
    r.arg[1] = y;
    r.half = half;
    return r;
}

bool is_sgr_mouse(const Seq &s)
{
    return s.intro == '[' && s.prefix == '<' && !s.inter && (s.final == 'M' || s.final == 'm') && s.n == 3;
}

bool is_urxvt_mouse(const Seq &s)
{
    return s.intro == '[' && !s.prefix && !s.inter && s.final == 'M' && s.n == 3;
}

bool is_x10_mouse(const Seq &s)
{
    return s.intro == '[' && !s.prefix && !s.inter && s.final == 'M' && s.n == 0;
}

// CSI M, then three raw bytes that may be anything, even an Esc.
Decoded x10_mouse(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline, size_t head, int mods)
{
    size_t whole = head + X10_MOUSE_BYTES;
    if (len < whole) {
        if (!at_deadline) return need_more();
        d.skip_raw = static_cast<uint8_t>(whole - len);
        return not_key(len);
    }
    const uint8_t *b = buf + head;
    return mouse_report(KeyDecoder{}, b[0] - 32, b[1] - 32, b[2] - 32, true, whole, mods);
}

// ----------------------------------------------------- whole sequences ---

bool is_paste_mark(const Seq &s, int num)
{
    return s.intro == '[' && !s.prefix && !s.inter && s.final == '~' && s.p[0] == num;
}

// A whole sequence; mods holds Alt when an extra Esc came before it.
Decoded finish_seq(KeyDecoder &d, const Seq &s, int mods)
{
    if (Reply kind = reply_kind(d, s); kind != Reply::None) {
        Decoded r = not_key(s.used);
        r.reply = kind;
        int first = kind == Reply::CellSize ? 1 : 0;  // the numbers after its 6
        r.arg[0] = s.p[first];
        r.arg[1] = s.p[first + 1];
        return r;
    }
    if (is_paste_mark(s, 200)) {
        d.in_paste = true;
        d.paste_cr = false;
        return not_key(s.used);
    }
    if (s.intro == 'O') return key_or_not(final_key(find_final(ss3_finals, s.final), s, mods), s.used);
    if (s.prefix == '[') return key_or_not(final_key(find_final(linux_finals, s.final), s, mods), s.used);
    if (is_sgr_mouse(s)) return mouse_report(d, s.p[0], s.p[1], s.p[2], s.final == 'M', s.used, mods);
    // Only the SGR form reports pixels.
    if (is_urxvt_mouse(s)) return mouse_report(KeyDecoder{}, s.p[0] - 32, s.p[1], s.p[2], true, s.used, mods);
    if (s.prefix || s.inter) return not_key(s.used);
    return key_or_not(csi_key(s, mods), s.used);
}

// A sequence that cannot be decoded: overlong ones are skipped to their end.
Decoded bad_seq(KeyDecoder &d, const Seq &s)
{
    if (s.status == Seq::Overlong) d.skip_csi = true;
    return not_key(s.used);
}

Decoded decode_seq(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline, int mods)
{
    Seq s = parse_seq(buf, len);
    if (s.status == Seq::Done && is_x10_mouse(s)) return x10_mouse(d, buf, len, at_deadline, s.used, mods);
    if (s.status == Seq::Done) return finish_seq(d, s, mods);
    if (s.status != Seq::Partial) return bad_seq(d, s);
    if (at_deadline && len == 2)  // nothing followed: Alt-[ or Alt-O
        return after(decode_text(buf + 1, 1, true, mods | ALT), 1);
    // The rest of a mouse report that comes late is skipped, not typed.
    if (at_deadline && s.prefix == '<') d.skip_csi = true;
    return unfinished(len, at_deadline);
}

bool is_intro(uint8_t c) { return c == '[' || c == 'O'; }

// Esc alone, Alt on a key, or the start of a sequence.
Decoded decode_escape(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline)
{
    if (len == 1) return at_deadline ? Decoded{Decode::Key, 27, 1} : need_more();
    if (is_intro(buf[1])) return decode_seq(d, buf, len, at_deadline, 0);
    if (buf[1] != ESC) return after(decode_text(buf + 1, len - 1, at_deadline, ALT), 1);
    // Esc Esc: Alt on a sequence (rxvt, and terminals without modifier
    // parameters), or else Esc pressed twice.
    if (len > 2 && is_intro(buf[2])) return after(decode_seq(d, buf + 1, len - 1, at_deadline, ALT), 1);
    if (len == 2 && !at_deadline) return need_more();
    return {Decode::Key, 27, 1};
}

// --------------------------------------------------------------- paste ---

Decoded pasted_escape(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline)
{
    if (len == 1) return unfinished(len, at_deadline);
    if (buf[1] != '[') return not_key(1);
    Seq s = parse_seq(buf, len);
    if (s.status == Seq::Partial) return unfinished(len, at_deadline);
    if (s.status != Seq::Done) return bad_seq(d, s);
    if (is_paste_mark(s, 201)) d.in_paste = false;
    return not_key(s.used);
}

Decoded decode_pasted(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline)
{
    uint8_t b = buf[0];
    if (b == ESC) return pasted_escape(d, buf, len, at_deadline);
    if (b == '\r') return {Decode::Key, '\r', 1};
    if (b == '\n') return d.paste_cr ? not_key(1) : Decoded{Decode::Key, '\r', 1};
    if (b < 0x20 || b == 0x7F) return not_key(1);
    return decode_text(buf, len, at_deadline, 0);
}

// The rest of an overlong sequence, up to and with its final byte.
Decoded skip_overlong(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline)
{
    size_t i = 0;
    while (i < len && buf[i] >= 0x20 && buf[i] <= 0x3F) i++;
    if (i == len) return not_key(len);
    d.skip_csi = false;
    if (buf[i] >= 0x40 && buf[i] <= 0x7E) return not_key(i + 1);
    return i ? not_key(i) : decode_key(d, buf, len, at_deadline);
}

}  // namespace

Decoded decode_key(KeyDecoder &d, const uint8_t *buf, size_t len, bool at_deadline)
{
    if (len == 0) return need_more();
    if (d.skip_raw) {
        size_t n = std::min<size_t>(len, d.skip_raw);
        d.skip_raw = static_cast<uint8_t>(d.skip_raw - n);
        return not_key(n);
    }
    if (d.skip_csi) return skip_overlong(d, buf, len, at_deadline);
    if (!d.in_paste)
        return buf[0] == ESC ? decode_escape(d, buf, len, at_deadline) : decode_text(buf, len, at_deadline, 0);
    Decoded r = decode_pasted(d, buf, len, at_deadline);
    if (r.result != Decode::NeedMore) d.paste_cr = buf[0] == '\r';
    return r;
}
