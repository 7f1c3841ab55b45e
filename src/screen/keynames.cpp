// keynames.cpp - the key notation.
#include "screen/keynames.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "screen/backend.h"
#include "screen/console.h"

namespace {

// Alt-letter scan codes, the PC keyboard's rows: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
constexpr std::array<int, 26> alt_letters = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};

struct Named {
    std::string_view name;
    int key;
};

constexpr int X = KEY_EXTENDED;
// Searched before the rules in key_from_name, so it holds the names those rules cannot work out:
// F11 and F12 do not follow F10's code, and A-0 is 129, after A-9's 128.
constexpr std::array named = {
    Named{"Esc", 27}, Named{"Enter", 13}, Named{"BS", 8}, Named{"Tab", 9},
    Named{"Space", 32}, Named{"lt", '<'},
    Named{"Up", X + scan::Up}, Named{"Down", X + scan::Down},
    Named{"Left", X + scan::Left}, Named{"Right", X + scan::Right},
    Named{"Home", X + scan::Home}, Named{"End", X + scan::End},
    Named{"PgUp", X + scan::PgUp}, Named{"PgDn", X + scan::PgDn},
    Named{"C-Home", X + scan::CtrlHome}, Named{"C-End", X + scan::CtrlEnd},
    Named{"WheelUp", X + scan::WheelUp}, Named{"WheelDown", X + scan::WheelDown},
    Named{"Ins", X + scan::Ins}, Named{"Del", X + scan::Del},
    Named{"C-Up", X + scan::CtrlUp}, Named{"C-Down", X + scan::CtrlDown},
    Named{"C-Left", X + scan::CtrlLeft}, Named{"C-Right", X + scan::CtrlRight},
    Named{"A-Left", X + scan::AltLeft}, Named{"A-Right", X + scan::AltRight},
    Named{"A-BS", X + scan::AltBackspace},
    Named{"F11", X + 133}, Named{"F12", X + 134}, Named{"S-F1", X + 84}, Named{"C-F1", X + 94},
    Named{"A-0", X + 129},
};

// The whole of s as a number, or -1 when it is empty, has trailing characters ("1x") or overflows.
// A leading minus is accepted, so callers still check the range.
int number(std::string_view s, int base)
{
    int v = -1;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    return (ec == std::errc() && end == s.data() + s.size()) ? v : -1;
}

}  // namespace

int alt_letter_scan(int c)
{
    c = std::tolower(static_cast<unsigned char>(c));
    return (c >= 'a' && c <= 'z') ? alt_letters[c - 'a'] : 0;
}

// Table first, then the patterns; a pattern whose number is out of range falls through to the
// final -1. Case matters except in the letter after "A-".
int key_from_name(std::string_view n)
{
    for (const Named &k : named)
        if (k.name == n) return k.key;
    // C-a is 1 and C-z 26; "C-A" is unknown.
    if (n.size() == 3 && n.substr(0, 2) == "C-" && std::islower(static_cast<unsigned char>(n[2])))
        return n[2] - 'a' + 1;
    if (n.size() == 3 && n.substr(0, 2) == "A-" && std::isalpha(static_cast<unsigned char>(n[2])))
        return X + alt_letter_scan(n[2]);
    if (n.size() == 3 && n.substr(0, 2) == "A-" && n[2] >= '1' && n[2] <= '9')
        return X + 120 + n[2] - '1';
    if (n.size() >= 2 && n[0] == 'F') {
        int k = number(n.substr(1), 10);
        if (k >= 1 && k <= 10) return X + scan::F1 + k - 1;
    }
    // Four characters at least, so "A-F" alone has already been taken above as Alt with the letter
    // F.
    if (n.size() >= 4 && n.substr(0, 3) == "A-F") {
        int k = number(n.substr(3), 10);
        if (k >= 1 && k <= 10) return X + scan::AltF1 + k - 1;
    }
    // Exactly two hex digits; x00 is refused, as a byte key is 1-255.
    if (n.size() == 3 && n[0] == 'x') {
        int b = number(n.substr(1), 16);
        if (b >= 1 && b <= 255) return b;
    }
    if (n.size() >= 2 && n[0] == 's') {
        int s = number(n.substr(1), 10);
        if (s >= 0 && s <= 255) return X + s;
    }
    return -1;
}

std::vector<int> parse_keys(std::string_view s, bool *ok)
{
    std::vector<int> keys;
    if (ok) *ok = true;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '<') {
            // The cast keeps bytes from 128 up positive, apart from the -1 of an unknown name.
            keys.push_back(static_cast<unsigned char>(s[i]));
            continue;
        }
        size_t close = s.find('>', i + 1);
        int k = close == std::string_view::npos ? -1 : key_from_name(s.substr(i + 1, close - i - 1));
        // An unclosed '<' and an empty "<>" end here too. Keys gathered so far are dropped; only
        // *ok tells this from an empty notation.
        if (k < 0) {
            if (ok) *ok = false;
            return {};
        }
        keys.push_back(k);
        // The loop's i++ then steps past the '>'.
        i = close;
    }
    return keys;
}
