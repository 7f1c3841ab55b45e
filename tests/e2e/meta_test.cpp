// The META browser in a real terminal: Esc on the canvas opens it in its
// colours, Esc closes it, and Enter writes a chosen code where the cursor
// was, in the drawing colours.
#include <gtest/gtest.h>

#include <string>

#include "tmux.h"

namespace {

// A vsketch past its title box, with 16 colours, which the checks name as PC
// attributes.
struct Sketch {
    TmuxSession t{VSKETCH_BIN, "COLORTERM="};

    Sketch() { pass_title(t); }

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
        return wait_until([&] { return t.screen().find("ESC═↑═↓") == std::string::npos; });
    }

    // Glyphs from (x, y) on, as many as text has, each in the attribute.
    void expect(int x, int y, const std::string &text, int attr) { expect_shown(t, x, y, text, attr); }
};

}  // namespace

using MetaE2E = TmuxTest;

TEST_F(MetaE2E, EscOpensTheCategoriesWhiteOnBlueAndEscClosesThem)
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
    EXPECT_FALSE(s.t.cursor_shown());

    s.t.keys("Escape");
    ASSERT_TRUE(s.closed());
    EXPECT_EQ(s.t.screen(), before);
    EXPECT_EQ(s.t.cursor_x(), 6);
    EXPECT_EQ(s.t.cursor_y(), 4);
    EXPECT_TRUE(s.t.cursor_shown());
}

TEST_F(MetaE2E, EnterOnACategoryAndThenOnARowWritesTheCodeInTheDrawingColours)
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
