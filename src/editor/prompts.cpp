// prompts.cpp - the yes/no question, line input and the letter choice.
//
// Echo and erasure use the standard-output road, so they land at the
// cursor in the current attribute, which the caller set for the answer.
#include "editor/prompts.h"

#include <cstring>

#include "editor/editor.h"
#include "screen/console.h"

static int upcase(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

static void rubout() { stdout_puts("\b \b"); }

// The next key that is a byte (an ordinary key); extended keys are skipped.
static int promptkey()
{
    for (;;) {
        int c = wholekey().code;
        if (c < KEY_EXTENDED) return c;
    }
}

// Reads into buf from its first count characters on, which are already
// shown.
static void inputline(char *buf, int maxlen, bool keepcase, int count = 0)
{
    for (;;) {
        int c = promptkey();
        if (c >= ' ') {
            if (count >= maxlen) continue;
            if (!keepcase) c = upcase(c);
            buf[count++] = static_cast<char>(c);
            stdout_putc(c);
        } else if (c == keych::Backspace || c == keych::CtrlX) {
            // Backspace takes back one character, Ctrl-X all of them.
            for (int n = c == keych::CtrlX ? count : 1; n > 0 && count > 0; n--) {
                count--;
                rubout();
            }
        } else if (c == keych::Enter || c == keych::CtrlN) {
            buf[count] = 0;
            stdout_puts("\r");
            return;
        }
    }
}

void inputupper(char *buf, int maxlen) { inputline(buf, maxlen, false); }

void inputtext(char *buf, int maxlen) { inputline(buf, maxlen, true); }

void inputoffered(char *buf, int maxlen)
{
    int count = static_cast<int>(strnlen(buf, static_cast<size_t>(maxlen)));
    buf[count] = 0;
    stdout_puts(buf);
    inputline(buf, maxlen, true, count);
}

int askyesno(bool esc_says_no)
{
    cprintf("[y/N] ");
    int c;
    do c = upcase(promptkey());
    while (c != 'Y' && c != 'S' && c != 'N' && c != keych::Enter && !(esc_says_no && c == keych::Esc));
    for (int i = 0; i < 6; i++) rubout();
    bool yes = c == 'Y' || c == 'S';
    cprintf(yes ? "[Yes] " : "[No] ");
    return yes;
}

int pickletter(const char *set)
{
    int c;
    do c = upcase(promptkey());
    while (c == 0 || !std::strchr(set, c));
    stdout_putc(c);
    return c;
}
