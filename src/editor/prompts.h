// prompts.h - questions and line input on the bottom rows.
//
// The caller places the cursor, sets the colours and writes the question;
// these read whole keys until the answer is complete. Echo and erasure go
// through the standard-output road; the yes/no texts through the console
// writer. An extended key has no meaning in a prompt and is ignored whole,
// so that neither its zero nor its scan code is taken for a character (Del
// is scan code 83, "S"). They wait with wholekey() (editor.h), so a
// keyboard that is gone ends the program there instead of feeding the
// prompt.
#pragma once

// At most maxlen characters into buf (which holds maxlen + 1); an empty
// result means the user gave up. inputupper upper-cases what is typed,
// inputtext keeps it; both end with a carriage return.
void inputupper(char *buf, int maxlen);
void inputtext(char *buf, int maxlen);
// inputtext with an answer offered: buf holds it, shown as if typed, so that
// Enter keeps it, Backspace edits it and Ctrl-X clears it.
void inputoffered(char *buf, int maxlen);
// 1 for yes ("y", "s"), 0 for no ("n", Enter, and Esc when esc_says_no).
int askyesno(bool esc_says_no = false);
// Waits for one of the upper-case letters of set, in either case; echoes
// and returns it upper-cased.
int pickletter(const char *set);
