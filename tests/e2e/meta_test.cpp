// The META browser in a real terminal: Esc on the canvas opens it in its
// colours, Esc closes it, and Enter writes a chosen code where the cursor
// was, in the drawing colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tmux.h"

namespace {

// A pane Cell: its glyph as UTF-8 and its colours as a PC attribute byte
// (the terminal's default colours count as light grey on black).
struct Seen {
    std::string glyph;
    int attr;
};

// The pane as rows of Cells, following the 16-colour SGR codes the backend
// sends when COLORTERM says nothing of more colours.
std::vector<std::vector<Seen>> pane(TmuxSession &t)
{
    constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string s = shell("tmux -L " + t.name + " capture-pane -p -e -N -t " + t.name);
    std::vector<std::vector<Seen>> rows(1);
    int fg = 7, bg = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        if (b == '\n') {
            rows.emplace_back();
            i++;
            continue;
        }
        if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
            std::vector<int> p(1, 0);
            for (i += 2; i < s.size() && s[i] != 'm'; i++) {
                if (s[i] == ';') p.push_back(0);
                else p.back() = p.back() * 10 + (s[i] - '0');
            }
            i++;
            for (int v : p) {
                if (v == 0) fg = 7, bg = 0;
                else if (v >= 30 && v <= 37) fg = pc_of_ansi[v - 30];
                else if (v >= 90 && v <= 97) fg = 8 + pc_of_ansi[v - 90];
                else if (v == 39) fg = 7;
                else if (v >= 40 && v <= 47) bg = pc_of_ansi[v - 40];
                else if (v == 49) bg = 0;
            }
            continue;
        }
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        rows.back().push_back({s.substr(i, len), bg << 4 | fg});
        i += len;
    }
    return rows;
}

// A vsketch in a directory of its own, past its title box.
struct Sketch {
    std::string dir;
    TmuxSession t;

    Sketch() : dir(make_dir()), t("sh -c \"cd " + dir + " && exec " VSKETCH_BIN "\"", "COLORTERM=")
    {
        EXPECT_TRUE(t.wait_for("VorelSketch v1.02"));
        t.keys("Space");
        EXPECT_TRUE(t.wait_for("Set 1 : 1="));
    }
    ~Sketch() { shell("rm -rf '" + dir + "'"); }

    static std::string make_dir()
    {
        char tmpl[] = "/tmp/vsketch-meta-XXXXXX";
        return mkdtemp(tmpl);
    }

    bool cursor_shown() { return shell("tmux -L " + t.name + " display -p -t " + t.name + " '#{cursor_flag}'")[0] == '1'; }

    // Esc reaches the program alone only once the backend's wait for a
    // longer sequence has passed, so nothing is sent until the box is up.
    void open()
    {
        t.keys("Escape");
        ASSERT_TRUE(t.wait_for("META Categories"));
    }

    // Waits until the browser is gone and the canvas shows again.
    bool closed()
    {
        for (int ms = 0; ms < 3000; ms += 20) {
            if (t.screen().find("ESC═↑═↓") == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Glyphs from (x, y) on, as many as text has, each in the attribute.
    void expect(int x, int y, const std::string &text, int attr)
    {
        auto rows = pane(t);
        int i = 0;
        std::string got;
        for (unsigned char c : text) {
            if ((c & 0xC0) == 0x80) continue;
            const Seen &s = rows.at(y - 1).at(x - 1 + i++);
            got += s.glyph;
            EXPECT_EQ(s.attr, attr) << "at (" << x + i - 1 << "," << y << ")";
        }
        EXPECT_EQ(got, text) << "from (" << x << "," << y << ")";
    }
};

}  // namespace

TEST(MetaE2E, EscOpensTheCategoriesWhiteOnBlueAndEscClosesThem)
{
    Sketch s;
    s.t.keys("Down Down");
    s.t.type("hello");
    ASSERT_TRUE(s.t.wait_for("hello"));
    std::string before = s.t.screen();

    s.open();
    s.expect(5, 3, "╒══════════════════════════META Categories", 0x1F);
    s.expect(5, 4, "│", 0x1F);
    s.expect(6, 4, "System Related" + std::string(55, ' '), 0x71);
    s.expect(75, 4, "│", 0x1F);
    s.expect(5, 5, "│User Related", 0x1F);
    s.expect(5, 14, "╘", 0x1F);
    s.expect(61, 14, "ESC═↑═↓═══════╛", 0x1F);
    EXPECT_FALSE(s.cursor_shown());

    s.t.keys("Escape");
    ASSERT_TRUE(s.closed());
    EXPECT_EQ(s.t.screen(), before);
    EXPECT_EQ(s.t.cursor_x(), 6);
    EXPECT_EQ(s.t.cursor_y(), 4);
    EXPECT_TRUE(s.cursor_shown());
}

TEST(MetaE2E, EnterOnACategoryAndThenOnARowWritesTheCodeInTheDrawingColours)
{
    Sketch s;
    // Yellow on blue, then the cursor to (10,5).
    s.t.keys("C-Down C-Right Down Down Down Right Right Right Right Right Right Right Right Right");
    ASSERT_TRUE(s.t.wait_for("(4,10)"));

    // Each code goes in where the cursor stands, behind the one before.
    struct Case {
        const char *category_keys, *title, *highlighted, *row_keys, *row5;
    } cases[] = {
        {"Down Enter", "META Variables", "─── - ", "Down Enter", "{U0"},
        {"NPage Enter", "Quorvex .97 Metas", "The phone number currently being stored by Quorvex", "Enter", "{U0{PHONENUMBER}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        s.open();
        s.t.keys(c.category_keys);
        ASSERT_TRUE(s.t.wait_for(c.title));
        s.expect(6, 4, c.highlighted, 0x71);
        s.t.keys(c.row_keys);
        ASSERT_TRUE(s.closed());
        s.expect(10, 5, c.row5, 0x1E);
        EXPECT_EQ(s.t.cursor_x(), 10 + int(std::string(c.row5).size()));
        EXPECT_EQ(s.t.cursor_y(), 5);
    }
}
