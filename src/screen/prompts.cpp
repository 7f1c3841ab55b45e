// prompts.cpp - the yes/no question, line input and the letter choice.
//
// Echo and erasure use the standard-output road, so they land at the
// cursor in the current attribute, which the caller set for the answer.
#include "screen/prompts.h"

#include <cstring>

#include "editor/editor.h"
#include "screen/console.h"

int upcase(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

void outstr(const char *s) { stdout_puts(s); }

void rubout() { outstr("\b \b"); }

void inputline(char *buf, int maxlen, int keepcase, int cr)
{
    int count = 0;
    for (;;) {
        int c = editkey();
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
            if (cr) outstr("\r");
            return;
        }
    }
}

void inputupper(char *buf, int maxlen) { inputline(buf, maxlen, 0, 1); }

void inputtext(char *buf, int maxlen) { inputline(buf, maxlen, 1, 1); }

int askyesno()
{
    cprintf("[y/N] ");
    int c;
    do c = upcase(editkey());
    while (c != 'Y' && c != 'S' && c != 'N' && c != keych::Enter);
    for (int i = 0; i < 6; i++) rubout();
    bool yes = c == 'Y' || c == 'S';
    cprintf(yes ? "[Yes] " : "[No] ");
    return yes;
}

int pickletter(const char *set)
{
    int c;
    do c = upcase(editkey());
    while (c == 0 || !std::strchr(set, c));
    stdout_putc(c);
    return c;
}
