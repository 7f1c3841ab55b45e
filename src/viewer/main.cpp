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
    // "--baud N" (or "--baud=N") before the name shows the piece at a
    // modem's speed.
    std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--baud" || first.starts_with("--baud=")) {
        bool joined = first != "--baud";
        const char *value = joined ? argv[1] + 7 : argc > 2 ? argv[2] : "";
        int64_t bps = parse_bits_per_second(value);
        if (!bps) {
            std::fprintf(stderr, "vshow: --baud takes bits per second, a whole number from 1 to %lld\n",
                         static_cast<long long>(MOST_BITS_PER_SECOND));
            return 1;
        }
        stream_pace(bps);
        int taken = joined ? 1 : 2;
        argv[taken] = argv[0];
        argv += taken, argc -= taken;
    }
    stream_open();
    vshow_drawing_begins = stream_drawing_begins;
    return vshow_main(argc, argv);
}
