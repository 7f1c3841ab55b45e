// vorel.h - the Vorel drawing format and plain-text export.
#pragma once

#include <cstdio>

#include "screen/console.h"

int writevorel(const char *name, const ScreenImage *canvas);
int writeascii(const char *name, const ScreenImage *canvas);
void readdrawing(std::FILE *f);
