// main.cpp - vshow.
#include "viewer/viewer.h"

int main(int argc, char **argv) { return vshow_main(argc, argv); }
