// rescue.cpp - keeping the drawing when the editor must end without Alt-X
// (hang-up, end of input, SIGTERM).
#include "formats/rescue.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "formats/binary.h"
#include "formats/hostfs.h"
#include "screen/backend.h"

// Tries base.save, base-1.save, ... in turn; the name written, or empty when
// the place cannot take a new file.
static std::string save_beside(const std::string &base, const std::string &data)
{
    for (int k = 0; k < 1000; k++) {
        std::string name = base + (k ? "-" + std::to_string(k) : "") + ".save";
        if (create_file(name.c_str(), data)) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

void rescuedrawing(const Picture &pic, const std::string &current_file)
{
    // XBin holds the picture whole: every Cell of every column and row as
    // it is, the iCE flag, the font and palette a loaded XBin brought; the
    // SAUCE record goes behind it.
    int replaced = 0;
    std::string data = write_xbin(pic, pic.sauce ? &*pic.sauce : nullptr, replaced);
    // Beside a regular file (or a new one) only: not /dev/null-1.save.
    struct stat st;
    bool beside = stat(current_file.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
    std::string places[3] = {beside ? current_file : "", "vsketch", ""};
    if (const char *home = std::getenv("HOME")) places[2] = std::string(home) + "/vsketch";
    for (const std::string &base : places) {
        if (base.empty()) continue;
        std::string name = save_beside(base, data);
        if (name.empty()) continue;
        term_note(("vsketch: the drawing was saved to " + name).c_str());
        return;
    }
    term_note("vsketch: the drawing could not be saved");
}
