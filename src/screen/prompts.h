// prompts.h - questions and line input on the bottom rows.
//
// The caller places the cursor, sets the colours and writes the question;
// these read keys until the answer is complete. Echo and erasure go through
// the standard-output road; the yes/no texts through the console writer.
// They wait with editkey() (editor.h), so a keyboard that is gone ends the
// program there instead of feeding the prompt.
#pragma once

int upcase(int c);
void outstr(const char *s);
void rubout();
// At most maxlen characters into buf (which holds maxlen + 1); an empty
// result means the user gave up. keepcase 0 upper-cases what is typed; cr
// not 0 writes a carriage return at the end.
void inputline(char *buf, int maxlen, int keepcase, int cr);
void inputupper(char *buf, int maxlen);
void inputtext(char *buf, int maxlen);
// 1 for yes ("y", "s"), 0 for no ("n", Enter).
int askyesno();
// Waits for one of the upper-case letters of set, in either case; echoes
// and returns it upper-cased.
int pickletter(const char *set);
