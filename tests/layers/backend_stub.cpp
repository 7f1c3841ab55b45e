// backend_stub.cpp - a backend that does nothing, for the layer checks:
// a program made of one layer's every object and the layers below it.
#include <cstdlib>

#include "screen/backend.h"

KeyEvent term_key() { return {-1}; }
bool term_stop_requested() { return false; }
void term_bell() {}
void term_note(const char *) {}
[[noreturn]] void term_exit(int status) { std::exit(status); }

int main() { return 0; }
