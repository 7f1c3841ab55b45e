// png_convert.cpp - IN.ans OUT.png through the formats layer's PNG writer,
// as vconv does it once PNG is among its formats: the benchmark's stand-in
// for `vconv IN OUT` where vconv cannot write PNG yet.
#include <cstdio>
#include <cstdlib>

#include "formats/formats.h"
#include "formats/hostfs.h"
#include "formats/png.h"
#include "screen/backend.h"

KeyEvent term_key() { return {-1}; }
bool term_stop_requested() { return false; }
void term_bell() {}
void term_note(const char *) {}
[[noreturn]] void term_exit(int status) { std::exit(status); }

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: png_convert IN OUT.png\n", stderr);
        return 2;
    }
    Picture pic;
    std::string png, why;
    if (Status s = read_picture(argv[1], pic); !s.ok()) why = s.why;
    else if (png_bytes(pic, ImageLook{.ice = pic.ice}, png, why) && !replace_file(argv[2], png)) why = "cannot write";
    if (why.empty()) return 0;
    std::fprintf(stderr, "png_convert: %s\n", why.c_str());
    return 1;
}
