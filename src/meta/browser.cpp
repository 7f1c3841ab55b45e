/*
 * Both functions return 1 at once, without reading keys, drawing or using the image passed.
 */
#include "meta/meta.h"
int metabrowser() { return 1; }
int verifierlist(ScreenImage *) { return 1; }
