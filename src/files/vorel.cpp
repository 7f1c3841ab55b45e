/*
 * Both writers touch no file and return 0, which savedialog reports as failure.
 */
#include "files/vorel.h"
int writevorel(const char *, const ScreenImage *) { return 0; }
int writeascii(const char *, const ScreenImage *) { return 0; }
void readdrawing(std::FILE *) {}
