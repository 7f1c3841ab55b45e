// prompts.h - questions and line input on the bottom rows.
//
// The caller places the cursor, sets the colours and writes the question;
// these read keys until the answer is complete. Echo and erasure go through
// the standard-output road; the yes/no texts through the console writer.
#pragma once

int upcase(int c);
void outstr(const char *s);
void rubout();
void inputline(char *buf, int maxlen, int keepcase, int cr);
void inputupper(char *buf, int maxlen);
void inputtext(char *buf, int maxlen);
int askyesno();
int pickletter(const char *set);
