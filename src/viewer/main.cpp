// main.cpp - vshow.
#include "viewer/stream.h"
#include "viewer/viewer.h"

int main(int argc, char **argv)
{
    stream_open();
    return vshow_main(argc, argv);
}
