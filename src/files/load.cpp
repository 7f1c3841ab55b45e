/*
 * Leaves the drawing untouched on every call; pickfile always answers "nothing chosen".
 */
#include "files/load.h"
void loadfile(const char *) {}
void loaddrawing() {}
std::string pickfile(const char *) { return {}; }
void showfiles(const char *) {}
void showfile(const char *, int) {}
