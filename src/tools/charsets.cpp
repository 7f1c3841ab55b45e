/*
 * Supplies a zero-filled character table; showset returns 1 for any argument.
 */
#include "tools/charsets.h"
// A namespace-scope const is file-local unless the header's extern precedes it.
const std::array<std::array<uint8_t, 10>, 15> char_sets = {};
int showset(int) { return 1; }
void chooseset() {}
