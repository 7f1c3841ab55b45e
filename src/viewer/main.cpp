// main.cpp - vshow.
//
//   vshow [--wrap dos|late] [--baud N] FILE
#include <cstdio>

#include "viewer/stream.h"
#include "viewer/viewer.h"

int main(int argc, char **argv)
{
    VshowArgs a = vshow_args(argc, argv);
    // Answered before the terminal is asked where its cursor is.
    if (a.answered >= 0) {
        std::fputs(a.answer.c_str(), a.to_stderr ? stderr : stdout);
        return a.answered;
    }
    if (a.baud) stream_pace(a.baud);
    stream_open();
    vshow_drawing_begins = stream_drawing_begins;
    vshow_steps = stream_echo;
    vshow_cells = stream_cells;
    return vshow_main(argc, argv);
}
