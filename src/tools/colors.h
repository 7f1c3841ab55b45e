// colors.h - the colour dialog, colour under the cursor, global recolouring.
#pragma once

#include "screen/console.h"

void colordialog();
void colorunder();
void globalcolor(ScreenImage *canvas);
