#include "files/save.h"
int savedrawing() { return 0; }
int fileexists(const char *) { return 0; }
void rescuedrawing() {}
