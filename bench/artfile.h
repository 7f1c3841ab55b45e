// artfile.h - a piece of ANSI art from bench/artgen.py in a file of its own,
// for the benchmarks that open art as a user does.
#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

// A piece of ANSI art of the given rows from artgen.py (pieces one after
// another with stream), in a file that goes with the object; name is empty
// when python3 or the generator failed. It is named .ans, as the programs
// read a file whose name says nothing as a Vorel drawing.
struct ArtFile {
    std::string name;

    ArtFile(int seed, int rows, bool stream = false)
    {
        char tmp[] = "/tmp/vsketch-art-XXXXXX.ans";
        const int fd = mkstemps(tmp, 4);
        if (fd < 0) return;
        close(fd);
        const std::string cmd = std::string("python3 ") + SOURCE_DIR "/bench/artgen.py " + (stream ? "--stream " : "") +
                                std::to_string(seed) + " " + std::to_string(rows) + " > " + tmp;
        if (std::system(cmd.c_str()) == 0) name = tmp;
        else unlink(tmp);
    }
    ~ArtFile()
    {
        if (!name.empty()) unlink(name.c_str());
    }
    ArtFile(const ArtFile &) = delete;
    ArtFile &operator=(const ArtFile &) = delete;
};
