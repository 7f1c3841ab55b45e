// meta.h - the BBS display codes and the browser that inserts them.
#pragma once

#include "screen/console.h"

int metabrowser();
int verifierlist(ScreenImage *saved);
