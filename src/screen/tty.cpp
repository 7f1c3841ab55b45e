// Placeholder backend until the terminal presenter lands.
#include "screen/tty.h"
#include <cstdlib>
#include <unistd.h>
#include "screen/backend.h"
void tty_open(TtyMode) {}
int term_key() { unsigned char b; return read(0, &b, 1) == 1 ? b : -1; }
void term_bell() {}
void term_exit(int status) { std::exit(status); }
void term_note(const char *) {}
