// filetest.h - what the drawing-file and viewer tests share: a directory of
// their own, real files in it, canvas images built by hand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/editor.h"
#include "script.h"

// A namespace of their own: other tests have helpers of the same names.
namespace filetest {

// Each test runs in a fresh directory, which also catches the drawing that
// the editor keeps when the scripted keys run out.
struct FileTest : ::testing::Test {
    std::string old, dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vsketch-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        char *cwd = getcwd(nullptr, 0);
        old = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        script_reset();
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(old.c_str()), 0);
        std::system(("chmod -R u+rwx " + dir + " 2>/dev/null; rm -rf " + dir).c_str());
    }
};

inline void put_file(const std::string &name, const std::string &bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// The file's bytes, or "<none>" when it cannot be read.
inline std::string get_file(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<none>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string &name)
{
    struct stat st;
    return lstat(name.c_str(), &st) == 0;
}

// A canvas image (rows 2-25 of the screen), blank light grey on black.
struct Canvas {
    std::array<uint8_t, CANVAS_BYTES> bytes;

    Canvas()
    {
        for (size_t i = 0; i < bytes.size(); i += 2) {
            bytes[i] = ' ';
            bytes[i + 1] = 7;
        }
    }
    // Writes text from column x of canvas row r (1-24) in one attribute.
    void put(int x, int r, const std::string &text, uint8_t attr)
    {
        for (unsigned char c : text) set(x++, r, c, attr);
    }
    void set(int x, int r, uint8_t ch, uint8_t attr)
    {
        size_t i = ((r - 1) * SCREEN_W + (x - 1)) * 2;
        bytes[i] = ch;
        bytes[i + 1] = attr;
    }
    Cell at(int x, int r) const
    {
        size_t i = ((r - 1) * SCREEN_W + (x - 1)) * 2;
        return Cell{bytes[i], bytes[i + 1]};
    }
    const ScreenImage *data() const { return bytes.data(); }
    // Puts the image on the screen's canvas rows.
    void show() const { writerect(1, 2, SCREEN_W, SCREEN_H, bytes.data()); }
};

// Keeps the screen as a dialog shows it when the scripted keys run out: the
// editor puts back the screen that the outermost open dialog covered before
// it ends, and here that "covered" screen is the live one.
struct FreezeScreen {
    CoveredScreen cover{reinterpret_cast<const ScreenImage *>(con.cells.data())};
};

// Runs vsketch (one key for the title box comes first) with the arguments;
// the screen stays as it was when the keys ran out, dialogs included.
inline int edit_frozen(const std::string &keys, const std::vector<std::string> &args = {})
{
    script_reset();
    script_keys(" " + keys);
    return script_run(
        [](int argc, char **argv) {
            FreezeScreen freeze;
            return vsketch_main(argc, argv);
        },
        args);
}

// Keys that move the cursor from (1,2), where the editor starts, to (x, y).
inline std::string go(int x, int y)
{
    std::string k;
    for (int i = 1; i < x; i++) k += "<Right>";
    for (int i = 2; i < y; i++) k += "<Down>";
    return k;
}

// The attribute of every Cell of a row's run x1..x2, or -1 when they differ.
inline int run_attr(int y, int x1, int x2)
{
    for (int x = x1 + 1; x <= x2; x++)
        if (attr_at(x, y) != attr_at(x1, y)) return -1;
    return attr_at(x1, y);
}

}  // namespace filetest

using namespace filetest;
