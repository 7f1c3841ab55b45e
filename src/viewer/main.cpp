// main.cpp - vshow.
//
//   vshow [--baud N] FILE
#include <cstdio>
#include <string_view>

#include "viewer/pace.h"
#include "viewer/stream.h"
#include "viewer/viewer.h"

int main(int argc, char **argv)
{
    // "--baud N" before the name shows the piece at a modem's speed.
    if (argc > 1 && std::string_view(argv[1]) == "--baud") {
        int64_t bps = argc > 2 ? parse_bits_per_second(argv[2]) : 0;
        if (!bps) {
            std::fprintf(stderr, "vshow: --baud takes bits per second, a whole number from 1 to %lld\n",
                         static_cast<long long>(MOST_BITS_PER_SECOND));
            return 1;
        }
        stream_pace(bps);
        argv[2] = argv[0];
        argv += 2, argc -= 2;
    }
    stream_open();
    vshow_drawing_begins = stream_drawing_begins;
    return vshow_main(argc, argv);
}
