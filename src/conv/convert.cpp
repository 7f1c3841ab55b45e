// convert.cpp - one file converted, through the table of formats.
#include "conv/convert.h"

#include <optional>
#include <sys/stat.h>

#include "formats/losses.h"
#include "screen/stopsignal.h"

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

namespace {

// What the named file is when it is neither a regular file nor a
// directory ("a FIFO"), or "".
std::string special_kind(const char *name)
{
    struct stat st;
    if (stat(name, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return "";
    return S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISSOCK(st.st_mode) ? "a socket" : "a device";
}

// The input, which may be a pipe or a device, read as far as the row limit.
bool read_input(const Conversion &c, const char *in, Picture &pic, std::string &said)
{
    if (std::string kind = c.regular_only ? special_kind(in) : ""; !kind.empty())
        return failed(said, std::string("cannot read ") + in + ": " + kind + ", not a regular file");
    FileStream file;
    if (Status s = open_stream(in, file, c.regular_only); !s.ok())
        return failed(said, std::string("cannot read ") + in + ": " + s.why);
    return read_opened(c, file, pic, said) != nullptr;
}

// What the output cannot hold of the picture, a line a kind: "OUT loses
// 12 bright backgrounds". (--no-sauce asks for the record to go.)
void say_losses(const Format &to, const Picture &pic, const Conversion &c, bool record, const char *out,
                std::string &said)
{
    for (const Loss &l : losses(to, pic, record)) {
        if (l.cells == 0 && c.no_sauce) continue;
        say(said, std::string(out) + " loses " + (l.cells ? std::to_string(l.cells) + " " : "") + std::string(l.what));
    }
}

}  // namespace

const Format *read_opened(const Conversion &c, FileStream &file, Picture &pic, std::string &said)
{
    std::string in = file.name;
    auto refuse = [&](const std::string &why) -> const Format * {
        failed(said, why);
        return nullptr;
    };
    file.wrap = c.wrap;
    file.width = c.width;
    // Said before its name's extension, which may be the kind's own (.xb).
    if (Status s = readable(file, c.from); !s.ok()) return refuse(in + ": " + s.why);
    const Format &from = c.from ? *c.from : format_for_load(in, file.piece, file.sauce ? &*file.sauce : nullptr);
    if (c.width && from.name != "bin") return refuse("--width is for a .bin input only");
    ReadEnd end = read_stream(file, from, pic);
    if (end == ReadEnd::Stopped) return nullptr;
    if (!file.refused.empty()) return refuse("cannot read " + in + ": " + file.refused);
    if (!file.note.empty()) say(said, in + ": " + file.note);
    if (end == ReadEnd::Cut) say(said, cut_note(in));
    if (pic.approximated) say(said, approximated_note(in));
    return &from;
}

void say(std::string &said, const std::string &line) { said += "vconv: " + line + "\n"; }

bool failed(std::string &said, const std::string &why)
{
    say(said, why);
    return false;
}

bool convert_file(const Conversion &c, const char *in, const char *out, std::string &said)
{
    if (same_file(in, out)) return failed(said, std::string(out) + " is the input file");
    Picture pic;
    return read_input(c, in, pic, said) && write_output(c, pic, out, said);
}

bool write_output(const Conversion &c, Picture &pic, const char *out, std::string &said)
{
    const Format &to = *c.to;
    if (c.ice >= 0) pic.ice = c.ice;
    pic.cell = c.cell;
    // A letter spacing asked for is said by a record, a new one if need be.
    if (c.cell && to.has_sauce && !pic.sauce) pic.sauce = Sauce{};
    std::optional<Sauce> sauce;
    if (to.has_sauce && !c.no_sauce) sauce = sauce_for_write(to, pic, c.texts, true);
    if (sauce && c.cell) set_sauce_cell(*sauce, c.cell);
    Status s = write_picture(out, to, pic, sauce ? &*sauce : nullptr);
    if (!s.ok() && stop_signal()) return false;
    if (!s.ok()) return failed(said, std::string("cannot write ") + out + ": " + s.why);
    say_losses(to, pic, c, sauce.has_value(), out, said);
    return true;
}
