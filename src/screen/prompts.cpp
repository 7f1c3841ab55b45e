#include "screen/prompts.h"
int upcase(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
void outstr(const char *) {}
void rubout() {}
void inputline(char *buf, int, int, int) { buf[0] = 0; }
void inputupper(char *buf, int maxlen) { inputline(buf, maxlen, 0, 1); }
void inputtext(char *buf, int maxlen) { inputline(buf, maxlen, 1, 1); }
int askyesno() { return 0; }
int pickletter(const char *set) { return set[0]; }
