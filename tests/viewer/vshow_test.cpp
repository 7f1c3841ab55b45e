// vshow's program logic on the console model; the stream it writes to a
// terminal is checked end to end (tests/e2e/vshow_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include "../files/filetest.h"
#include "formats/ansi.h"
#include "formats/formats.h"
#include "viewer/viewer.h"

namespace {

using Vshow = FileTest;

// Runs vshow with the arguments from the cursor (x, y); returns its status.
int vshow_at(int x, int y, const std::vector<std::string> &args)
{
    script_reset();
    for (int r = 1; r <= SCREEN_H; r++) cell_at(1, r).ch = static_cast<uint8_t>('a' + r - 1);  // rows to tell scrolling by
    con.x = x;
    con.y = y;
    return script_run(vshow_main, args);
}

// Without a name, standard input that is no terminal is the drawing.
TEST_F(Vshow, WithoutANameStandardInput)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "{B2{FFpiped", 11), 11);
    close(fds[1]);
    int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    int status = vshow_at(5, 3, {});
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row_bytes(3, 5, 10), "piped ");
    EXPECT_EQ(run_attr(3, 5, 9), 0x1E);
}

// What cannot be shown is said on standard error, status 1, the screen
// untouched.
TEST_F(Vshow, AFileThatCannotBeOpened)
{
    mkdir("adir", 0755);
    mkdir("dir.ans", 0755);
    const std::pair<const char *, const char *> cases[] = {
        {"none.vor", "File does not Exist! (none.vor: No such file or directory)\n"},
        {"", "File does not Exist! (: No such file or directory)\n"},
        {"adir", "vshow: adir: Is a directory\n"},
        {"dir.ans", "vshow: dir.ans: Is a directory\n"},
    };
    for (auto [name, said] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(vshow_at(4, 2, {name}), 1);
        EXPECT_EQ(script_notes(), said);
        EXPECT_EQ(row_bytes(2, 1, 2), "b ");
        EXPECT_EQ(con.x, 4);
        EXPECT_EQ(con.y, 2);
    }
}

TEST_F(Vshow, TwoFilesAreAWrongCall)
{
    put_file("one.vor", "{B2{FFone");
    put_file("two.vor", "two");
    EXPECT_EQ(vshow_at(1, 1, {"one.vor", "two.vor"}), 2);
    EXPECT_EQ(row_bytes(1, 1, 4), "a   ");
}

TEST_F(Vshow, AnEmptyFileChangesNothing)
{
    put_file("empty.vor", "");
    EXPECT_EQ(vshow_at(7, 9, {"empty.vor"}), 0);
    EXPECT_EQ(con.x, 7);
    EXPECT_EQ(con.y, 9);
    for (int r = 1; r <= SCREEN_H; r++) EXPECT_EQ(row_bytes(r, 1, 2), std::string(1, static_cast<char>('a' + r - 1)) + " ");
}

std::string lines(int n)
{
    std::string s;
    for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

// 24 lines from row 1 fill rows 1-24 and leave the cursor on row 25; from
// row 2 the last line end scrolls the screen by one row.
TEST_F(Vshow, ItsLastLineEndMovesBelowTheDrawing)
{
    put_file("24.vor", lines(24));
    vshow_at(1, 1, {"24.vor"});
    EXPECT_EQ(row_bytes(1, 1, 7), "line 1 ");
    EXPECT_EQ(row_bytes(24, 1, 7), "line 24");
    EXPECT_EQ(row_bytes(25, 1, 2), "y ");
    EXPECT_EQ(con.x, 1);
    EXPECT_EQ(con.y, 25);

    vshow_at(1, 2, {"24.vor"});
    EXPECT_EQ(row_bytes(1, 1, 7), "line 1 ");
    EXPECT_EQ(row_bytes(24, 1, 7), "line 24");
    EXPECT_EQ(row_bytes(25, 1, 2), "  ");
    EXPECT_EQ(con.y, 25);
}

TEST_F(Vshow, StartsWhereTheCursorStands)
{
    put_file("two.vor", "{B5first\r\nsecond\r\n");
    vshow_at(40, 10, {"two.vor"});
    EXPECT_EQ(row_bytes(10, 39, 45), " first ");
    EXPECT_EQ(run_attr(10, 40, 44), 0x4F);
    EXPECT_EQ(row_bytes(11, 1, 7), "second ");
    EXPECT_EQ(con.x, 1);
    EXPECT_EQ(con.y, 12);
}

// A drawing far longer than a piece of the file: codes and line ends cut
// by the pieces' edges change nothing.
TEST_F(Vshow, ALongDrawingScrollsThroughWhole)
{
    std::string text;
    for (int i = 1; i <= 9000; i++) text += "{B" + std::to_string(1 + i % 8) + "{F" + std::string(1, static_cast<char>('A' + i % 7)) + "row " + std::to_string(i) + "\r\n";
    ASSERT_GT(text.size(), 2u << 16);
    put_file("long.vor", text);
    vshow_at(1, 1, {"long.vor"});
    EXPECT_EQ(row_bytes(24, 1, 9), "row 9000 ");
    EXPECT_EQ(run_attr(24, 1, 8), (9000 % 8) << 4 | (9 + 9000 % 7));
    EXPECT_EQ(row_bytes(23, 1, 9), "row 8999 ");
    EXPECT_EQ(run_attr(23, 1, 8), (8999 % 8) << 4 | (9 + 8999 % 7));
    EXPECT_EQ(con.x, 1);
    EXPECT_EQ(con.y, 25);
}

// ------------------------------------------------------------ ANSI art ---

// A full row wraps by itself, the rest end with a line end; every byte of
// a Cell is a glyph; the SAUCE record is not shown.
TEST_F(Vshow, AnsiArtFromTheLeftEdge)
{
    std::string art = "\x1b[1;33;44m" + std::string(80, 'x') + "\x1b[0mnext\x1b[5;41m \x07\r\n\x1b[0m\r\n";
    Sauce s;
    std::string record = ansitext(Picture{}, &s).bytes;
    put_file("art.ans", art + record.substr(record.size() - SAUCE_BYTES - 1));
    vshow_at(40, 10, {"art.ans"});
    EXPECT_EQ(row_bytes(11, 1, 80), std::string(80, 'x'));
    EXPECT_EQ(run_attr(11, 1, 80), 0x1E);
    EXPECT_EQ(row_bytes(12, 1, 8), "next \x07  ");
    EXPECT_EQ(attr_at(6, 12), 0xC7);
    EXPECT_EQ(row_bytes(13, 1, 3), "m  ");  // untouched: the record is no row
    EXPECT_EQ(con.x, 1);
    EXPECT_EQ(con.y, 13);
    EXPECT_FALSE(con.ice);
}

// The name, the record or its escape codes make a file ANSI; the
// record's iCE flag is honoured.
TEST_F(Vshow, AnsiByNameRecordOrCodes)
{
    Picture p;
    p.at(1, 1) = Cell{'A', 0x9E};
    p.ice = true;
    Sauce s;
    put_file("ice.bbs", ansitext(p, &s).bytes);
    put_file("plain.ANS", "\x1b[5;44mB");
    vshow_at(1, 1, {"ice.bbs"});
    EXPECT_EQ(cell_at(1, 1), (Cell{'A', 0x9E}));
    EXPECT_TRUE(con.ice);
    put_file("logo.nfo", "\x1b[5;44mB");
    for (const char *name : {"plain.ANS", "logo.nfo"}) {
        vshow_at(1, 1, {name});
        EXPECT_EQ(cell_at(1, 1), (Cell{'B', 0x97})) << name;
        EXPECT_FALSE(con.ice);
    }
    put_file("missing-record.ans.vor", "{B2x");
    vshow_at(1, 1, {"missing-record.ans.vor"});
    EXPECT_EQ(cell_at(1, 1), (Cell{'x', 0x1F}));
}

// What the terminal cannot show of an XBin is said after it: the columns
// right of 80, its own font and palette.
TEST_F(Vshow, WhatAnXbinCannotShowIsSaid)
{
    const struct {
        const char *what;
        int width;
        bool font, palette;
        const char *said;
    } cases[] = {
        {"80 columns, the VGA's look", 80, false, false, ""},
        {"wider", 100, false, false, "vshow: x.xb: 20 columns right of column 80 not shown\n"},
        {"a palette", 80, false, true, "vshow: x.xb: its own palette not shown: the terminal's stand in\n"},
        {"both, and wider", 100, true, true,
         "vshow: x.xb: 20 columns right of column 80 not shown\n"
         "vshow: x.xb: its own font and palette not shown: the terminal's stand in\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Picture q;
        q.width = k.width;
        grow_picture(q, 1);
        q.at(1, 1) = Cell{'L', 0x1E};
        q.font.assign(k.font ? 16 * 256 : 0, 0x18);
        q.palette.assign(k.palette ? 16 : 0, 0x102030);
        ASSERT_TRUE(write_picture("x.xb", *format_named("xb"), q).ok());
        EXPECT_EQ(vshow_at(1, 1, {"x.xb"}), 0);
        EXPECT_EQ(script_notes(), k.said);
        EXPECT_EQ(cell_at(1, 1), (Cell{'L', 0x1E}));
    }
}

}  // namespace
