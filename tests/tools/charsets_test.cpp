// The character sets, the set line and the set chooser.
#include "../editor/harness.h"

#include "screen/cp437.h"
#include "commands/charsets.h"

namespace {

using CharsetsTest = EditorTest;

// The ten glyphs of each set as a user sees them.
const char *const GLYPHS[15] = {
    "┌┐└┘─│├┤┴┬", "╔╗╚╝═║╠╣╩╦", "╒╕╘╛═│╞╡╧╤", "╓╖╙╜─║╟╢╨╥", "┼╬╪╫ΦΘ¢£Ö∩",
    "░▒▓█▀▄▌▐■·", "☺☻♥♦♣♠≡⌂♫☼", "↑↓▲▼►◄↕↔¶§", "«»≥≤⌐¬²÷½¼", "π±⌠⌡Ω¥Σ°√ⁿ",
    "αßΓσµτδ∞φε", "ÇçÑñÿƒ≈∙¡¿", "âäàáªåÄÅæÆ", "êëèéÉîïìí₧", "ôöòóºûüùúÜ",
};

// Builds the expected text from char_sets itself, with n counted from 1. Set 1 gives "Set 1 : 1=┌
// 2=┐" and so on to "10=┬" and three blanks: 7 + 9 * 4 + 5 + 3 = 51 characters, just the width of
// columns 30-80.
std::string set_line(int n)
{
    // The explicit length takes exactly ten bytes, so no terminating zero is needed.
    std::string g = cp437_to_utf8({reinterpret_cast<const char *>(char_sets[n - 1].data()), 10});
    std::string s = "Set " + std::to_string(n) + " :";
    // Split the UTF-8 glyphs one by one.
    int k = 1;
    for (size_t i = 0; i < g.size(); k++) {
        // One lead byte, then every continuation byte (10xxxxxx) that follows it: "┌" is E2 94 8C,
        // so len ends at 3.
        size_t len = 1;
        while (i + len < g.size() && (static_cast<unsigned char>(g[i + len]) & 0xC0) == 0x80) len++;
        s += " " + std::to_string(k) + "=" + g.substr(i, len);
        i += len;
    }
    return s + "   ";
}

// The set line as row 1 shows it from column 30: for sets 10-15 the last
// blank went to column 1.
std::string shown_set_line(int n)
{
    std::string s = set_line(n);
    // A two-digit set number makes the text 52 characters, one more than columns 30-80 hold.
    return n >= 10 ? s.substr(0, s.size() - 1) : s;
}

}  // namespace

TEST_F(CharsetsTest, TableHoldsTheGlyphsAndNoConsoleControls)
{
    for (int n = 0; n < 15; n++) {
        std::string bytes(char_sets[n].begin(), char_sets[n].end());
        EXPECT_EQ(cp437_to_utf8(bytes), GLYPHS[n]) << "set " << n + 1;
        // Bytes 7, 8, 10 and 13 are bell, backspace, line feed and carriage return, which a
        // console may act on instead of drawing.
        for (uint8_t b : char_sets[n]) EXPECT_TRUE(b != 7 && b != 8 && b != 10 && b != 13) << "set " << n + 1;
    }
}

TEST_F(CharsetsTest, EveryFKeyOfEverySetTypesItsGlyph)
{
    for (int n = 1; n <= 15; n++) {
        // Alt-F1 to Alt-F10 choose sets 1-10 and Alt-1 to Alt-5 sets 11-15, so n = 12 gives
        // "<A-2>".
        std::string select = n <= 10 ? "<A-F" + std::to_string(n) + ">" : "<A-" + std::to_string(n - 10) + ">";
        edit(select + "<F1><F2><F3><F4><F5><F6><F7><F8><F9><F10>");
        EXPECT_EQ(row_text(2, 1, 10), GLYPHS[n - 1]) << "set " << n;
    }
}

// The set line fills columns 30-80; the one-character-longer text of sets
// 10-15 spills into column 1 only until the position field covers it.
TEST_F(CharsetsTest, SetLineOfEverySet)
{
    edit("");
    // Taken before any set is chosen; comparing with it after each choice shows whether a spilled
    // character stayed in column 1.
    std::string left = row_text(1, 1, 29);
    for (int n = 1; n <= 15; n++) {
        SCOPED_TRACE(n);
        std::string select = n <= 10 ? "<A-F" + std::to_string(n) + ">" : "<A-" + std::to_string(n - 10) + ">";
        edit(select);
        EXPECT_EQ(row_text(1, 30), shown_set_line(n));
        for (int x = 30; x <= 80; x++) EXPECT_EQ(attr_at(x, 1), 0x1F);
        EXPECT_EQ(row_text(1, 1, 29), left);
        EXPECT_EQ(attr_at(1, 1), 0x0C);
        EXPECT_EQ(row_text(2), std::string(80, ' '));
        expect_cursor(1, 2);
        EXPECT_EQ(con.attr, 0x0F);
    }
}

TEST_F(CharsetsTest, ShorterSetLineLeavesColumn80Blank)
{
    // Set 12's tenth glyph stands in column 78, while set 3's text has its glyphs end at 77. Its
    // three trailing blanks must wipe that glyph.
    edit("<A-2><A-F3>");
    EXPECT_EQ(row_text(1, 30), set_line(3));
    EXPECT_EQ(row_text(1, 78, 80), "   ");
    EXPECT_EQ(attr_at(80, 1), 0x1F);
}

// ----------------------------------------------------------- chooser ---

TEST_F(CharsetsTest, ChooserChangesTheSetOnlyOnEnter)
{
    // The set here is E.current_set, counted from 0, hence the + 1 for the set line below. The
    // highlight starts at the current set and stops at both ends: 20 Downs from set 1 give 14, not
    // a wrapped value.
    struct Case {
        std::string keys;
        int set;
    } cases[] = {
        {"<A-f><Enter>", 0},
        {"<A-f><Up><Enter>", 0},
        {"<A-f><Down><Down><Enter>", 2},
        {"<A-f>" + repeat("<Down>", 20) + "<Enter>", 14},
        {"<A-5><A-f><Down><Enter>", 14},
        {"<A-F3><A-f><Down><Down><Esc>", 2},
        {"<A-f><Down>x<F1><s27><s13><PgDn><Enter>", 1},  // other keys, scan codes 27 and 13 too, are ignored
    };
    for (const Case &c : cases) {
        edit(c.keys);
        EXPECT_EQ(E.current_set, c.set) << c.keys;
        EXPECT_EQ(row_text(1, 30), shown_set_line(c.set + 1)) << c.keys;
    }
}

TEST_F(CharsetsTest, ChooserLeavesTheScreenAsItWas)
{
    // Four characters typed from column 7 leave the cursor at 11; one Ctrl-Down takes attribute
    // 0x0F to 0x0E, and Ins gives the underline cursor.
    std::string drawing = "<A-4><C-Down><Ins>" + to(7, 25) + "abc<F1>";
    edit(drawing);
    std::vector<Cell> before = screen_snapshot();
    for (const char *keys : {"<A-f><Down><Down><Esc>", "<A-f><Enter>"}) {
        SCOPED_TRACE(keys);
        edit(drawing + keys);
        EXPECT_TRUE(screen_snapshot() == before);
        expect_cursor(11, 25);
        EXPECT_EQ(con.shape, CursorShape::Underline);
        EXPECT_EQ(con.attr, 0x0E);
    }
}

TEST_F(CharsetsTest, ChooserScreen)
{
    edit_frozen("<A-F2>abc<A-f><Down>");  // set 2 current, set 3 highlighted
    EXPECT_EQ(row_text(3, 16, 65), "Choose a Set, Up and Down Arrow Keys, Esc to Abort");
    EXPECT_EQ(attr_at(16, 3), 0x0F);
    for (int n = 1; n <= 15; n++) {
        SCOPED_TRACE(n);
        std::string glyphs;
        for (uint8_t b : char_sets[n - 1]) glyphs += "  " + cp437_to_utf8(std::string(1, static_cast<char>(b)));
        std::string num = std::to_string(n);
        // The number is padded to three places so that the colons line up: 8 characters and ten
        // glyphs of 3 columns fill columns 20-57.
        EXPECT_EQ(row_text(n + 4, 20, 57), "Set " + num + std::string(3 - num.size(), ' ') + ":" + glyphs);
        for (int x = 20; x <= 57; x++) EXPECT_EQ(attr_at(x, n + 4), n % 2 ? 0x03 : 0x09);
        EXPECT_EQ(row_text(n + 4, 60, 62), n == 3 ? "<──" : "   ");
        EXPECT_EQ(row_text(n + 4, 1, 19), std::string(19, ' '));
    }
    EXPECT_EQ(attr_at(60, 7), 0x0F);
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(row_text(2), std::string(80, ' '));
    EXPECT_EQ(con.shape, CursorShape::Hidden);

    // Set n is on row n + 4. Sixteen Downs from set 1 stop at set 15, row 19, and row 18 must have
    // lost its arrow.
    edit_frozen("<A-f>" + repeat("<Down>", 16));
    EXPECT_EQ(row_text(19, 60, 62), "<──");
    EXPECT_EQ(row_text(18, 60, 62), "   ");
    edit_frozen("<A-F9><A-f>" + repeat("<Up>", 10));
    EXPECT_EQ(row_text(5, 60, 62), "<──");
}
