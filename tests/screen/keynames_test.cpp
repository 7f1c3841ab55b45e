// The key notation that scripted cases are written in.
#include <gtest/gtest.h>

#include "screen/backend.h"
#include "screen/console.h"
#include "screen/keynames.h"

TEST(KeyNames, ParsesEveryForm)
{
    constexpr int X = KEY_EXTENDED;
    // Letter case after `A-` makes no difference; `<x80>` is a plain code in hex, while `<s133>`
    // is a decimal number added to X.
    struct { const char *text; std::vector<int> keys; } cases[] = {
        {"ab", {'a', 'b'}},
        {"<F3>ab<Esc>", {X + 61, 'a', 'b', 27}},
        {"<A-x><A-X><A-F10><A-5><A-Left>", {X + scan::AltX, X + scan::AltX, X + 113, X + 124, X + 155}},
        {"<C-Up><C-a><C-z><x80><s133><lt>", {X + 141, 1, 26, 0x80, X + 133, '<'}},
        {"<Ins><Del><BS><Tab><Enter><Space>", {X + 82, X + 83, 8, 9, 13, 32}},
    };
    for (auto &c : cases) EXPECT_EQ(parse_keys(c.text), c.keys) << c.text;
}

TEST(KeyNames, RejectsUnknownNames)
{
    // One bad name voids the whole string: `a<F1` must give no keys, although its `a` is valid.
    for (const char *bad : {"<F0>", "<A-F11>", "<nope>", "a<F1", "<x00>", "<s256>"}) {
        // Starts true so that the check fails unless the parser itself clears it.
        bool ok = true;
        EXPECT_TRUE(parse_keys(bad, &ok).empty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}
