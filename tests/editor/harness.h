// harness.h - running the real editor headless for the editor's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "commands/loop.h"
#include "formats/formats.h"
#include "formats/vorel.h"
#include "script.h"

// Each test runs in a directory of its own: a drawing kept when the keys run
// out, or a file the editor writes, lands there and goes with it.
struct EditorTest : ::testing::Test {
    std::filesystem::path home, dir;

    void SetUp() override
    {
        home = std::filesystem::current_path();
        char tmpl[] = "/tmp/vsketch-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        script_reset();
    }

    void TearDown() override
    {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }
};

// Runs vsketch with the keys (in keynames.h notation) after one key that
// dismisses the title box; returns the exit status. The keys running out
// end the editor with status 1, leaving the screen as the last key left it.
inline int edit(const std::string &keys, const std::vector<std::string> &args = {})
{
    script_reset();
    script_keys(" " + keys);
    return script_run(vsketch_main, args);
}

// The picture of a rescue file (or any drawing file) as the Vorel text of
// its rows, which the tests look into; "<unreadable>" when it cannot be
// read whole.
inline std::string rescued(const std::string &name)
{
    Picture pic;
    ReadEnd end;
    if (!read_picture(name.c_str(), pic, nullptr, nullptr, &end).ok() || end != ReadEnd::Whole || pic.height() == 0)
        return "<unreadable>";
    return voreltext(picture_image(pic), pic.height());
}

// Keeps the screen as a dialog shows it when the scripted keys run out:
// ending, the editor puts back the screen that the outermost open dialog
// covered, and here that "covered" screen is the live one.
struct FreezeScreen {
    CoveredScreen cover{con.cells};
};

// Runs vsketch on exactly these keys (none for the title box), the screen
// staying as it was when they ran out, dialogs included.
inline int run_frozen(const std::string &keys, const std::vector<std::string> &args = {})
{
    script_reset();
    script_keys(keys);
    return script_run(
        [](int argc, char **argv) {
            FreezeScreen freeze;
            return vsketch_main(argc, argv);
        },
        args);
}

// The same after one key that dismisses the title box, as edit() does.
inline int edit_frozen(const std::string &keys, const std::vector<std::string> &args = {})
{
    return run_frozen(" " + keys, args);
}

// Runs the editor's main loop from its start state over a drawing that
// paint draws on the canvas rows of the screen, on the keys; when they run
// out the editor ends as it does when the terminal goes away.
inline void edit_over(void (*paint)(), const std::string &keys)
{
    static void (*painter)();
    painter = paint;
    script_reset();
    script_keys(keys);
    script_run(
        [](int, char **) -> int {
            E = EditorState{};
            painter();
            CanvasImage canvas;
            canvas.take();
            E.pic = image_picture(canvas.bytes(), VIEW_ROWS);
            editloop();
        },
        {});
}

// Keys that move the cursor from the canvas's top-left Cell (1,2), where the
// editor starts, to (x, y).
inline std::string to(int x, int y)
{
    std::string k;
    for (int i = 1; i < x; i++) k += "<Right>";
    for (int i = 2; i < y; i++) k += "<Down>";
    return k;
}

// A key (or several) n times over.
inline std::string repeat(const std::string &keys, int n)
{
    std::string s;
    while (n-- > 0) s += keys;
    return s;
}

// 80 distinct printable characters for filling a row (no '<', which the
// notation reserves).
inline const std::string A80 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;=?@";

// The canvas (rows 2-25) and the cursor as edit() on the keys leaves them.
struct CanvasState {
    std::vector<Cell> cells;
    int x, y;
    bool operator==(const CanvasState &) const = default;
};

inline CanvasState canvas_after(const std::string &keys)
{
    edit(keys);
    return {std::vector<Cell>(con.cells.begin() + SCREEN_W, con.cells.end()), con.x, con.y};
}

inline void expect_cursor(int x, int y)
{
    EXPECT_EQ(con.x, x) << "cursor column";
    EXPECT_EQ(con.y, y) << "cursor row";
}
