// The code tables: their shape, the separators where they belong, and lines
// that fit the browser's windows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "commands/meta.h"
#include "screen/cp437.h"

namespace {

// Rows of meta_table that hold a category heading instead of a code. There are nine of them for
// the ten names below, in the same order: row 0 heads "System Related", row 10 "User Related". A
// row added to the table shifts the numbers after it.
const std::set<int> meta_separators = {0, 10, 86, 140, 143, 146, 159, 161, 172};
// Rows of verifier_meta_table that divide its groups. They carry a plain rule and no name, so
// nothing else in the tests says which group begins where.
const std::set<int> verifier_separators = {5, 9, 15, 19, 22, 37, 44, 49, 53, 60, 66, 68};

// Indexed by category. The same text is expected at the end of a heading row and, padded with
// spaces, in meta_categories.
const char *const names[CATEGORY_COUNT] = {
    "System Related",       "User Related",      "Message Area Related", "File Area Related",
    "Library Area Related", "Time/Date Related", "Input Related",        "Download/Upload Stats",
    "Miscellaneous",        "Quorvex .97 meta-display translation table",
};

// The byte C4 is the horizontal line in CP437, so n bytes make n columns. A negative n would turn
// into a huge unsigned length and throw.
std::string rule(int n) { return std::string(n, '\xC4'); }

bool upper_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

TEST(MetaTables, SeparatorsStandExactlyWhereTheCategoriesAndGroupsBegin)
{
    // Comparing the two truth values catches both a heading that is missing and one that stands
    // where a code belongs.
    for (int i = 0; i < META_COUNT; i++)
        EXPECT_EQ(meta_separator(meta_table[i]), meta_separators.count(i) == 1) << "meta row " << i;
    for (int i = 0; i < VERIFIER_COUNT; i++)
        EXPECT_EQ(meta_separator(verifier_meta_table[i]), verifier_separators.count(i) == 1) << "verifier row " << i;
    // Going through a set checks which rows are named but not their order; the heading test below
    // pins the order by name.
    EXPECT_EQ(std::set<int>(meta_category_first.begin(), meta_category_first.end()), meta_separators);
}

TEST(MetaTables, EveryDescriptionFitsTheListAndSaysSomething)
{
    // A generic lambda, so that both tables pass through the same checks whatever their array
    // types are.
    auto check = [](const auto &table) {
        for (const MetaRow &row : table) {
            // Length in bytes is length in columns here, because the tables hold CP437 text with
            // one byte per character.
            size_t n = std::strlen(row.description);
            EXPECT_GT(n, 0u) << row.code;
            EXPECT_LE(n, size_t(DESCRIPTION_MAX)) << row.code;
        }
    };
    check(meta_table);
    check(verifier_meta_table);
}

TEST(MetaTables, CategoryHeadingsEndInTheirNameOnALineOf63)
{
    // Stops one short of the names: the last category has no heading row in meta_table.
    for (int c = 0; c < CATEGORY_COUNT - 1; c++) {
        std::string name = names[c];
        // "User Related" has 12 letters, so with a width of 63 it gets 49 line bytes before it and
        // 2 after.
        std::string expected = rule(DESCRIPTION_MAX - 2 - int(name.size())) + name + rule(2);
        EXPECT_EQ(meta_table[meta_category_first[c]].description, expected);
    }
    // Row 0 is checked once more as UTF-8, which ties the C4 byte to the line character a reader
    // sees: 63 - 2 - 14 leaves the 47 repeats.
    std::string row0;
    for (int i = 0; i < 47; i++) row0 += "─";
    EXPECT_EQ(cp437_to_utf8(meta_table[0].description), row0 + "System Related──");
    for (int i : verifier_separators) EXPECT_EQ(verifier_meta_table[i].description, rule(DESCRIPTION_MAX));
}

TEST(MetaTables, CategoryNamesFillTheSpaceBetweenTwoBars)
{
    for (int c = 0; c < CATEGORY_COUNT; c++) {
        std::string padded = meta_categories[c];
        // The width must hold the longest name, 42 characters, or the unsigned subtraction in the
        // next check would wrap.
        ASSERT_EQ(padded.size(), size_t(CATEGORY_WIDTH));
        EXPECT_EQ(padded, std::string(names[c]) + std::string(CATEGORY_WIDTH - std::strlen(names[c]), ' '));
    }
}

TEST(MetaTables, CodesHaveTheFormsABBSExpects)
{
    std::set<std::string> seen;
    for (int i = 0; i < META_COUNT; i++) {
        if (meta_separators.count(i)) continue;
        std::string code = meta_table[i].code;
        // Asserted rather than expected, because the checks after it index into the code.
        ASSERT_EQ(code.size(), 3u) << i;
        EXPECT_EQ(code[0], '{') << code;
        EXPECT_TRUE(code[1] >= 'A' && code[1] <= 'Z') << code;
        EXPECT_TRUE(upper_or_digit(code[2])) << code;
        EXPECT_TRUE(seen.insert(code).second) << "twice: " << code;
    }
    EXPECT_EQ(seen.size(), size_t(META_COUNT - meta_separators.size()));

    // Cleared so that a code may appear in both tables; it must be unique only within its own.
    seen.clear();
    int parens = 0;
    for (int i = 0; i < VERIFIER_COUNT; i++) {
        if (verifier_separators.count(i)) continue;
        std::string code = verifier_meta_table[i].code;
        EXPECT_TRUE(code.size() >= 3 && code.size() <= 22) << code;
        EXPECT_EQ(code.front(), '{') << code;
        parens += code.back() == ')';
        EXPECT_TRUE(code.back() == '}' || code.back() == ')') << code;
        // Takes the characters between the two delimiters: "{AC}" leaves "AC".
        for (char c : code.substr(1, code.size() - 2)) {
            // Rows 57 to 59 are the lower-case codes, such as "{n}" in row 57.
            bool lower = i >= 57 && i <= 59;
            EXPECT_TRUE(lower ? (c >= 'a' && c <= 'z') : (upper_or_digit(c) || c == '_')) << code;
        }
        EXPECT_TRUE(seen.insert(code).second) << "twice: " << code;
    }
    // Three codes close with a parenthesis, "{3)" in row 63 among them, and a fourth would fail
    // here.
    EXPECT_EQ(parens, 3);
}

TEST(MetaTables, TellingRowsReadExactly)
{
    // A null description means that only the code of that row is compared.
    struct Row {
        bool verifier;
        int index;
        const char *code, *description;
    };
    const Row rows[] = {
        {false, 1, "{S0", "Number of calls to the BBS"},
        {false, 8, "{S7", "SysOp name"},
        {false, 11, "{U0", "User name"},
        {false, 36, "{UP", "Flags 1 (bit flags as integer)"},
        {false, 51, "{V7", "Uploaded # of files (9 chars, right)"},
        {false, 59, "{VF", "name  (36 chars, left)"},
        {false, 76, "{O1", "ANSI (ON/OFF)"},
        {false, 87, "{M0", "Name of message area"},
        {false, 104, "{MH", "Msg read flag (text #353 if read, #354 if not)"},
        {false, 132, "{Q1", "Msg area name  (M0??\?)"},
        {false, 136, "{Q7", "prints '*' if last read is less than current # of msgs."},
        {false, 141, "{A0", "File Area name"},
        {false, 144, "{L0", "Library Area name"},
        {false, 147, "{T0", "Minutes left in session"},
        {false, 148, "{T1", "????"},
        {false, 158, "{D8", "Date/Time  (Dayofweek Month Dayofmonth HH:MM:SS Year)"},
        {false, 160, "{I0", "Copies in last user input"},
        {false, 162, "{K0", "Uploaded bytes (total)"},
        {false, 175, "{PA", "cycle thru color scheme and return next ANSI color in cycle"},
        {false, 185, "{CL", "Clear to end of line"},
        {false, 186, "{CS", "Clear screen"},
        {false, 187, "{QE", nullptr},
        {true, 0, "{PHONENUMBER}", "The phone number currently being stored by Quorvex"},
        {true, 6, "{AC}", "Specified area code     (###-___-____)"},
        {true, 14, "{COUNTRYPHONECODE}", "CountryPhoneCode pulled from Quorv--Configuration.97"},
        {true, 16, "{NAME_CNT}", "NameCount - Number of times user has attempted to enter name"},
        {true, 23, "{MONDAY1}", "Monday1         - Monday's    timetable #1"},
        {true, 24, "{MONDAY2}", "Monday2                                 #2"},
        {true, 43, "{DEF_AC}", "DefaultAreaCode  - pulled from Quorv-Configuration.97"},
        {true, 57, "{n}", nullptr},
        {true, 63, "{3)", nullptr},
        {true, 67, "{OLDCOLOR}", "OldColor   ** Not Yet Implimented! **"},
        {true, 69, "{ORIGINAL_GROUP}", "User's Group Numbr when entering the Quorv"},
        {true, 83, "{MAXDNK}", "Maximum Download K per day for the user."},
    };
    for (const Row &r : rows) {
        // The index is the position in the table the flag picks, so a row inserted or removed
        // earlier in that table shows up here.
        const MetaRow &row = r.verifier ? verifier_meta_table[r.index] : meta_table[r.index];
        EXPECT_STREQ(row.code, r.code) << r.index;
        if (r.description) {
            EXPECT_STREQ(row.description, r.description) << r.code;
        }
    }
}
