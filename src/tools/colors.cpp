/*
 * Defines the colour calls as empty bodies; globalcolor never reads its pointer.
 */
#include "tools/colors.h"
void colordialog() {}
void colorunder() {}
void globalcolor(ScreenImage *) {}
