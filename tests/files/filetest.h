// filetest.h - what the drawing-file and viewer tests share beyond the
// editor's harness: real files in their directory, canvas images built by
// hand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "../editor/harness.h"
#include "programs.h"

// A namespace of their own: other tests have helpers of the same names.
namespace filetest {

// Each test runs in a fresh directory, which also catches the drawing that
// the editor keeps when the scripted keys run out; what a test made
// unreadable there is made readable again so that it can go.
struct FileTest : EditorTest {
    void TearDown() override
    {
        std::system(("chmod -R u+rwx " + dir.string() + " 2>/dev/null").c_str());
        EditorTest::TearDown();
    }
};

// Empties the test's scratch directory (the current one), named by its
// absolute path so that nothing outside it can ever match; only names with
// the extension when one is given.
inline void clear_scratch(const std::string &extension = "")
{
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        if (extension.empty() || entry.path().extension() == extension) std::filesystem::remove_all(entry.path());
}

// A test that has the reference renderer draw files: skipped, naming it,
// where ansilove is not installed.
struct AnsiloveTest : FileTest {
    void SetUp() override
    {
        FileTest::SetUp();
        if (std::string p = missing_program({"ansilove"}); !p.empty()) GTEST_SKIP() << not_installed(p);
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

// vconv's messages and exit status ("=N" last), run in the test's
// directory.
inline std::string vconv(const std::string &args)
{
    std::string out;
    FILE *p = popen((std::string(VCONV_BIN) + " " + args + " 2>&1; echo \"=$?\"").c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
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

// The attribute of every Cell of a row's run x1..x2, or -1 when they differ.
inline int run_attr(int y, int x1, int x2)
{
    for (int x = x1 + 1; x <= x2; x++)
        if (attr_at(x, y) != attr_at(x1, y)) return -1;
    return attr_at(x1, y);
}

// ------------------------------------------------------- file dialogs ---

// One way through a file dialog of the real editor.
struct DialogCase {
    const char *what;
    bool current;                                // started as "vsketch cur.vor"
    std::map<std::string, std::string> before;   // files made first ("/" makes a directory)
    std::string keys;                            // after the title box
    std::map<std::string, std::string> after;    // expected bytes; "<none>": no such file
};

inline void expect_dialog_case(const DialogCase &k)
{
    SCOPED_TRACE(k.what);
    clear_scratch();
    for (auto &[name, bytes] : k.before) {
        if (name.ends_with('/')) mkdir(name.c_str(), 0755);
        else put_file(name, bytes);
    }
    script_reset();
    script_keys(" " + k.keys);
    std::vector<std::string> args;
    if (k.current) args.push_back("cur.vor");
    script_run(vsketch_main, args);
    EXPECT_EQ(script_left(), 0u) << "keys left over";
    for (auto &[name, bytes] : k.after) EXPECT_EQ(get_file(name), bytes) << name;
}

// Text on the screen from (x, y) in one attribute (-1: any).
struct ScreenText {
    int x, y;
    std::string text;
    int attr;
};

inline void expect_texts(const std::vector<ScreenText> &shown)
{
    for (const ScreenText &t : shown) {
        int end = t.x + static_cast<int>(t.text.size()) - 1;
        EXPECT_EQ(row_bytes(t.y, t.x, end), t.text);
        if (t.attr >= 0) {
            EXPECT_EQ(run_attr(t.y, t.x, end), t.attr) << t.text;
        }
    }
}

// Whichever way each dialog ends, the screen, status line included, and
// the cursor are as the keys before it left them.
inline void expect_screen_back(const std::string &before, const std::vector<std::string> &dialogs)
{
    edit_frozen(before);
    std::vector<Cell> screen = screen_snapshot();
    int x = con.x, y = con.y;
    for (const std::string &dialog : dialogs) {
        SCOPED_TRACE(dialog);
        edit_frozen(before + dialog);
        EXPECT_TRUE(screen_snapshot() == screen);
        EXPECT_EQ(con.x, x);
        EXPECT_EQ(con.y, y);
    }
}

}  // namespace filetest

using namespace filetest;
