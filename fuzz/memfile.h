// memfile.h - a fuzz input as a file with a name, as the programs open one
// (fuzz_vorel keeps a copy of its own for now).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

// The bytes as the one file of the process, rewritten for every input; its
// name stays valid until the next call.
inline const char *as_file(const uint8_t *data, size_t size)
{
    static int fd = memfd_create("drawing", 0);
    static char path[64];
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}
