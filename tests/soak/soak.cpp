// soak.cpp - random keys through the real editor loop, headless, with the
// editor's invariants checked after every key of the loop.
//
//   soak [KEYS [SEED]]    (or SOAK_KEYS / SOAK_SEED in the environment)
//
// The keys favour the ones that open dialogs and answer them, so that every
// command runs often. Alt-X answered yes ends the editor; the soak starts it
// again. Files the dialogs write land in the scripted backend's scratch
// directory, and "/" is never typed, so no name leads out of it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>

#include "commands/loop.h"
#include "commands/tools.h"
#include "editor/undo.h"
#include "script.h"

namespace {

std::mt19937 rng;
long long budget, given;  // keys to give in all, keys given so far
std::deque<int> recent;   // the last keys given, for the report

int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

constexpr int COMMANDS[] = {
    scan::Up, scan::Down, scan::Left, scan::Right, scan::Home, scan::End, scan::PgUp, scan::PgDn,
    scan::Ins, scan::Del, scan::CtrlUp, scan::CtrlDown, scan::CtrlLeft, scan::CtrlRight,
    scan::AltY, scan::AltI, scan::AltLeft, scan::AltRight, scan::AltC, scan::AltX, scan::AltA,
    scan::AltU, scan::AltG, scan::AltF, scan::AltB, scan::AltZ, scan::AltS, scan::AltL,
    scan::F1, scan::F10, scan::AltF1, scan::AltF10, scan::Alt1, scan::Alt5,
    scan::AltBackspace, scan::AltR, scan::MouseLeft, scan::CtrlHome, scan::CtrlEnd, scan::AltH,
    scan::WheelUp, scan::WheelDown, scan::AltD, scan::MouseRight, scan::MouseDrag, scan::MouseDrag,
    scan::MouseRelease,
};
// Digits, so that Alt-H is given heights (some of them refused).
// Tool letters, so that Alt-D chooses every tool.
constexpr int ANSWERS[] = {'y', 'n', 'Y', 's', 'v', 'i', 'm', 'c', 'd', 'q', 'S', ' ', '*', '3', '0', '5',
                           'p', 'h', 'l', 'r', 'b', 'e', 'o', 'f', 'k',
                           keych::Enter, keych::Esc, keych::Backspace, keych::CtrlX, keych::Tab};

bool is_mouse(int scan)
{
    return scan == scan::MouseLeft || scan == scan::MouseRight || scan == scan::MouseDrag || scan == scan::MouseRelease;
}

int randomkey()
{
    int r = pick(100);
    if (r < 30) {
        int scan = COMMANDS[pick(std::size(COMMANDS))];
        // now and then beside the screen, and in either half of a Cell
        if (is_mouse(scan)) return script_mouse(scan, pick(SCREEN_W + 2), pick(SCREEN_H + 2), static_cast<Half>(pick(3)));
        return ext(scan);
    }
    if (r < 55) return ANSWERS[pick(std::size(ANSWERS))];
    if (r < 60) return ext(pick(256));  // any scan code, those the PC never sends included
    int c = 1 + pick(255);
    return c == '/' ? '.' : c;  // no name may leave the scratch directory
}

int nextkey()
{
    if (given >= budget) return -1;
    given++;
    int k = randomkey();
    recent.push_back(k);
    if (recent.size() > 60) recent.pop_front();
    return k;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "soak: %s after %lld keys\nlast keys:", what, given);
    for (int k : recent)
        k >= KEY_EXTENDED ? std::fprintf(stderr, " <s%d>", (k & 0xFFFF) - KEY_EXTENDED) : std::fprintf(stderr, " %d", k);
    std::fprintf(stderr, "\nrow 1: %s\n", row_text(1).c_str());
    std::exit(1);
}

void check(bool ok, const char *what)
{
    if (!ok) fail(what);
}

// What holds between any two keys of the main loop.
void invariants()
{
    int x = E.cursor_x, y = E.cursor_y;
    check(con.win.left == 1 && con.win.top == 1 && con.win.right == SCREEN_W && con.win.bottom == SCREEN_H,
          "the window is not the whole screen");
    check(con.wscroll == 0, "con.wscroll left on");
    check(E.pic.height() >= VIEW_ROWS && E.pic.height() <= MAX_PICTURE_ROWS && E.view_top >= 1 &&
              E.view_top <= last_view_top() && view_bottom() <= E.pic.height(),
          "the view is not inside the picture");
    check(x >= 1 && x <= SCREEN_W && y >= E.view_top && y <= view_bottom(), "the cursor is off the view");
    check(con.x == x && con.y == screen_row(y), "the screen's cursor is not the editor's");
    // A shape being drawn shows over the view, not in the picture.
    for (int i = 0; i < VIEW_ROWS && !T.anchored; i++)
        check(std::equal(E.pic.rows[E.view_top - 1 + i].begin(), E.pic.rows[E.view_top - 1 + i].end(), &cell_at(1, VIEW_SCREEN_TOP + i)),
              "the view does not show the picture");
    check(E.history.held == (T.pen_down || (T.button && tool_paints(T.tool))), "the history is held without a stroke");
    check(con.ice == E.ice, "the screen's bright backgrounds are not the editor's");
    check(!dialog_open(), "a dialog still covers the drawing");
    check(E.history.done <= HISTORY_STEPS && E.history.done <= E.history.steps.size() &&
              (E.history.bytes <= HISTORY_BYTES || E.history.steps.size() == 1),
          "the history is out of bounds");
    check(E.fg_color >= 0 && E.fg_color < 16 && E.bg_color >= 0 && E.bg_color < (E.ice ? 16 : 8),
          "drawing colours out of range");
    check(E.current_set >= 0 && E.current_set < 15 && (E.overwrite_flag == 0 || E.overwrite_flag == 1),
          "set or mode out of range");
    check(con.attr == (E.fg_color | E.bg_color << 4), "the drawing colours are not current");
    check(con.shape == (E.overwrite_flag ? CursorShape::Block : CursorShape::Underline), "wrong cursor shape");
    std::string field = "(" + std::to_string(y) + "," + std::to_string(x) + ")";
    check(row_bytes(1, 1, static_cast<int>(field.size())) == field, "the position field does not match the cursor");
    for (int i = 1; i <= static_cast<int>(field.size()); i++)
        check(attr_at(i, 1) == 0x0C, "the position field is not light red");
    check(row_bytes(1, 12, 16) == "Color" && attr_at(12, 1) == (E.fg_color | E.bg_color << 4),
          "the colour sample is wrong");
    // A tool's field covers the mode field.
    if (T.tool == Tool::Keys)
        check(row_bytes(1, 20, 25) == (E.overwrite_flag ? "      " : "Insert"), "the mode field is wrong");
    else
        check(row_bytes(1, TOOL_FIELD_LEFT + 4, TOOL_FIELD_LEFT + 7) == (T.pen_down ? "Down" : "    "), "the tool's field is wrong");
    check(row_bytes(1, 27, 29) == (E.ice ? "iCE" : "   "), "the iCE mark is wrong");
    std::string set = "Set " + std::to_string(E.current_set + 1) + " : ";
    check(row_bytes(1, 30, 29 + static_cast<int>(set.size())) == set, "the set line is wrong");
}

// Whether the process runs in the scripted backend's scratch directory,
// where the dialogs may write what they like.
bool inscratch()
{
    std::error_code ec;
    return std::filesystem::current_path(ec).string().starts_with("/tmp/vsketch-run-") && !ec;
}

// Empties the scratch directory, so that the files of one run do not pile
// up over millions of keys.
void clearscratch()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(fs::current_path(ec), ec)) fs::remove_all(e.path(), ec);
}

// One run of the editor from its start (past the title box) to Alt-X or to
// the end of the keys.
int run()
{
    clearscratch();
    script_reset();
    script_source(nextkey);
    return script_run(
        [](int, char **) -> int {
            E = EditorState{};
            console_keyboard_lost = editor_abort;
            editinit();
            history_reset();
            for (;;) {
                invariants();
                editstep();
            }
        },
        {});
}

long long arg(int argc, char **argv, int i, const char *env, long long fallback)
{
    const char *s = argc > i ? argv[i] : std::getenv(env);
    return s && *s ? std::atoll(s) : fallback;
}

}  // namespace

int main(int argc, char **argv)
{
    if (!inscratch()) {
        std::fprintf(stderr, "soak: no scratch directory to run in\n");
        return 2;
    }
    budget = arg(argc, argv, 1, "SOAK_KEYS", 10000000);
    unsigned seed = static_cast<unsigned>(arg(argc, argv, 2, "SOAK_SEED", 8));
    rng.seed(seed);
    int restarts = 0;
    while (given < budget) {
        if (run() == 0) restarts++;
    }
    std::printf("soak: %lld keys, seed %u, %d ends by Alt-X: every invariant held\n", given, seed, restarts);
    return 0;
}
