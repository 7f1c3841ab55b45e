// main.cpp - vshow.
#include "viewer/stream.h"
#include "viewer/viewer.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // Answered before the terminal is asked where its cursor is.
    if (VshowArgs a = vshow_args(argc, argv); a.answered >= 0) {
        std::fputs(a.answer.c_str(), a.to_stderr ? stderr : stdout);
        return a.answered;
    }
    stream_open();
    vshow_drawing_begins = stream_drawing_begins;
    return vshow_main(argc, argv);
}
