// What the programs say of themselves, in --help and their manual pages,
// names what they do: each text's words for the things users look for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace {

// Gathers the help output of three programs and the source of their manual pages into one table,
// then searches each text for its own list of phrases.
const std::string MAN = SOURCE_DIR "/man/";

TEST(Docs, HelpAndManualPagesNameWhatThereIs)
{
    // Pages are searched as unrendered roff source, so a hyphen escaped there needs its backslash
    // here: "Ctrl\-Home" against "Ctrl-Home" in the help. Matching is exact, case and spaces
    // included; a phrase wrapped over two lines is not found.
    const struct {
        const char *what;
        std::string text;
        std::vector<const char *> words;
    } texts[] = {
        {"vsketch --help", shell(VSKETCH_BIN " --help"),
         {"10,000 rows", "Ctrl-Home", "wheel", "Alt-H", "Alt-D", "XBin", "BIN", "PCBoard", "ANSI art under any name"}},
        {"vsketch.1", read_file(MAN + "vsketch.1"),
         {"10000 rows", "Ctrl\\-Home", "wheel", "Alt\\-H", ".nfo", "XBin", "turns pages", "Choosing plain text"}},
        {"vshow --help", shell(VSHOW_BIN " --help"), {"however", "standard input", "Ctrl-Z", "Exit status"}},
        {"vshow.1", read_file(MAN + "vshow.1"),
         {"any length", "standard input", "Ctrl-Z", ".nfo", "XBin", "String sequences", "2 for a wrong call"}},
        {"vconv --help", shell(VCONV_BIN " --help"), {"ANSI escapes", "10,000 rows", "standard error"}},
        {"vconv.1", read_file(MAN + "vconv.1"), {".nfo", "String sequences", "the size it claims", ".xb"}},
    };
    // An empty text ends the whole test, later texts unchecked; a missing phrase is reported and
    // the search goes on.
    for (const auto &t : texts) {
        SCOPED_TRACE(t.what);
        ASSERT_FALSE(t.text.empty());
        for (const char *w : t.words) EXPECT_NE(t.text.find(w), std::string::npos) << w;
    }
}

}  // namespace
