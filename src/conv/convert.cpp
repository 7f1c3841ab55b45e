// convert.cpp - one file converted, through the table of formats.
#include "conv/convert.h"

#include <optional>
#include <sys/stat.h>


namespace {

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool failed(std::string &said, const std::string &why)
{
    said += why + "\n";
    return false;
}

// The input, which may be a pipe or a device, read as far as the row limit.
bool read_input(const Conversion &c, const char *in, Picture &pic, std::string &said)
{
    FileStream file;
    file.wrap = c.wrap;
    file.width = c.width;
    if (Status s = open_stream(in, file); !s.ok()) return failed(said, std::string("cannot read ") + in + ": " + s.why);
    // Said before its name's extension, which may be the kind's own (.xb).
    if (Status s = readable(file); !s.ok()) return failed(said, std::string(in) + ": " + s.why);
    const Format &from = c.from ? *c.from : format_for_load(in, file.piece, file.sauce ? &*file.sauce : nullptr);
    if (c.width && from.name != "bin") return failed(said, "--width is for a .bin input only");
    ReadEnd end = read_stream(file, from, pic);
    if (end == ReadEnd::Stopped) return false;
    if (!file.refused.empty()) return failed(said, std::string("cannot read ") + in + ": " + file.refused);
    if (!file.note.empty()) said += std::string(in) + ": " + file.note + "\n";
    if (end == ReadEnd::Cut) said += cut_note(in) + "\n";
    if (pic.approximated) said += approximated_note(in) + "\n";
    return true;
}

}  // namespace

bool convert_file(const Conversion &c, const char *in, const char *out, std::string &said)
{
    const Format &to = *c.to;
    if (same_file(in, out)) return failed(said, std::string(out) + " is the input file");
    Picture pic;
    if (!read_input(c, in, pic, said)) return false;
    if (c.ice >= 0) pic.ice = c.ice;
    pic.cell = c.cell;
    std::optional<Sauce> sauce;
    if (to.has_sauce && !c.no_sauce) sauce = sauce_for_write(pic, c.texts, true);
    if (to.has_sauce && c.no_sauce && needs_ice(pic))
        said += std::string(out) + ": without a SAUCE record its bright backgrounds show as blink\n";
    int replaced = 0;
    Status s = write_picture(out, to, pic, sauce ? &*sauce : nullptr, &replaced);
    if (replaced) said += std::to_string(replaced) + " cells with control glyphs were written as look-alikes\n";
    if (!s.ok()) return failed(said, std::string("cannot write ") + out + ": " + s.why);
    return true;
}
