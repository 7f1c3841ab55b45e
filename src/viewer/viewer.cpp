#include "viewer/viewer.h"
int vshow_main(int, char **) { return 1; }
