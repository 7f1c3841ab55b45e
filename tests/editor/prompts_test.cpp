// The prompts: line input, the yes/no question and the letter choice, with
// their echo on the screen.
#include "../editor/harness.h"

#include "editor/prompts.h"

namespace {

using PromptsTest = EditorTest;

// What the routine under test gave back.
char line[80];
int answer;

// The prompt starts at (1,24) in light magenta on black, as the dialogs
// leave it after writing their question.
void prompt_at_row_24()
{
    cursorto(1, 24);
    textattr(0x0D);
}

// Runs one routine with the keys queued; returns the exit status (0 when
// the routine came back).
int run(const std::string &keys, int (*routine)(int, char **))
{
    script_reset();
    std::fill(std::begin(line), std::end(line), '#');
    script_keys(keys);
    prompt_at_row_24();
    return script_run(routine, {});
}

int upper2(int, char **) { return inputupper(line, 2), 0; }
int text10(int, char **) { return inputtext(line, 10), 0; }
int upper10(int, char **) { return inputupper(line, 10), 0; }
int yesno(int, char **) { return answer = askyesno(), 0; }
int letter(int, char **) { return answer = pickletter("VI"), 0; }

}  // namespace

TEST_F(PromptsTest, LineInput)
{
    struct Case {
        const char *name;
        std::string keys;
        int (*routine)(int, char **);
        std::string result;  // in the buffer, and the echo at (1,24)
        std::string echo;
    } cases[] = {
        {"upper-cased up to the maximum", "abc<Enter>", upper2, "AB", "AB"},
        {"text keeps case", "MiXed.Vsk<Enter>", text10, "MiXed.Vsk", "MiXed.Vsk"},
        {"bytes above 127 as they are", "<x82><xDB>\xe9<Enter>", upper10, "\x82\xDB\xE9", "é█Θ"},
        {"bytes above 127 keeping case", "<x82><xDB>a<Enter>", text10, "\x82\xDB" "a", "é█a"},
        {"Backspace on an empty line", "<BS><BS>ab<Enter>", text10, "ab", "ab"},
        {"Ctrl-X on an empty line", "<C-x>ab<Enter>", text10, "ab", "ab"},
        {"Backspace takes one back", "abc<BS>d<Enter>", text10, "abd", "abd"},
        {"Ctrl-X takes all back", "abc<C-x>d<Enter>", text10, "d", "d  "},
        {"Enter at once", "<Enter>", text10, "", ""},
        {"Ctrl-N ends like Enter", "ab<C-n>cd", text10, "ab", "ab"},
        {"Esc, Tab and controls ignored", "a<Esc><Tab><C-a><C-g>b<Enter>", text10, "ab", "ab"},
        // An extended key is no character: neither its zero nor its scan code.
        {"extended keys ignored whole", "a<Up><Left><Del><PgUp><A-2><F1><s250>b<Enter>", text10, "ab", "ab"},
        {"clicks ignored wherever they land", "a<Click 77,24><Click 1,1>b<Enter>", text10, "ab", "ab"},
        {"drops beyond the maximum", "abcdefghijklm<Enter>", text10, "abcdefghij", "abcdefghij   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.keys, c.routine), 0);
        EXPECT_EQ(std::string(line), c.result);
        std::string shown = row_text(24, 1, 20);
        EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), c.echo.substr(0, c.echo.find_last_not_of(' ') + 1));
        if (!c.echo.empty()) {
            EXPECT_EQ(attr_at(1, 24), 0x0D);
        }
        expect_cursor(1, 24);  // the carriage return at the end
    }
}

TEST_F(PromptsTest, EchoBeforeEnterAndErasure)
{
    EXPECT_EQ(run("abc<BS>", text10), 1);  // ends with the keys
    EXPECT_EQ(row_text(24, 1, 4), "ab  ");
    expect_cursor(3, 24);
    EXPECT_EQ(run("", text10), 1);
    EXPECT_EQ(row_text(24, 1, 4), "    ");
    expect_cursor(1, 24);  // nothing written before the first key
}

TEST_F(PromptsTest, YesNo)
{
    struct Case {
        const char *keys;
        int result;
        const char *shown;
    } cases[] = {
        {"y", 1, "[Yes] "}, {"Y", 1, "[Yes] "}, {"s", 1, "[Yes] "}, {"S", 1, "[Yes] "},
        {"n", 0, "[No]  "}, {"N", 0, "[No]  "}, {"<Enter>", 0, "[No]  "},
        {"qx<Esc><C-n><Tab>1y", 1, "[Yes] "},
        // Del (scan 83, "S"), Ctrl-Left (115, "s"), Alt-2 (121, "y"), Alt-1
        // (120, "x") and Down (80, "P") are no answer; a scan code above
        // the PC's (a mouse click) neither.
        {"<Del><C-Left><A-2><A-1><Down><s250>n", 0, "[No]  "},
        {"<Del><C-Left><A-2><Enter>", 0, "[No]  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys, yesno), 0);
        EXPECT_EQ(answer, c.result);
        EXPECT_EQ(row_text(24, 1, 6), c.shown);
        expect_cursor(c.result ? 7 : 6, 24);
        for (int x = 1; x <= 6; x++) EXPECT_EQ(attr_at(x, 24), 0x0D);
    }
}

TEST_F(PromptsTest, LetterChoice)
{
    struct Case {
        const char *keys;
        int result;
    } cases[] = {{"v", 'V'}, {"I", 'I'}, {"x19<Enter><Esc>v", 'V'},
                   // PgUp is scan 73 ("I"), Alt-F2 105 ("i"), F7 65 ("A").
                   {"<PgUp><A-F2><F7>v", 'V'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys, letter), 0);
        EXPECT_EQ(answer, c.result);
        EXPECT_EQ(row_text(24, 1, 2), std::string(1, static_cast<char>(c.result)) + " ");
        expect_cursor(2, 24);
    }
}

TEST_F(PromptsTest, EndOfInputEndsTheProgramInsteadOfAnswering)
{
    EXPECT_EQ(run("ab", text10), 1);
    EXPECT_EQ(run("q", yesno), 1);
    EXPECT_EQ(run("q", letter), 1);
}
