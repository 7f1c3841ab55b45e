/*
 * Defines the four block operations as empty bodies, so no canvas changes.
 */
#include "tools/block.h"
void blockedit() {}
void blockmove(int, int, int, int, ScreenImage *) {}
void blockcopy(int, int, int, int, ScreenImage *) {}
void blockdelete(int, int, int, int) {}
