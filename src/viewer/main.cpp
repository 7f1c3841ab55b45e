// main.cpp - vshow.
#include "viewer/stream.h"
#include "viewer/viewer.h"

int main(int argc, char **argv)
{
    stream_open();
    vshow_drawing_begins = stream_drawing_begins;
    return vshow_main(argc, argv);
}
