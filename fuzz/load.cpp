// load.cpp - fuzzes the editor's load: any bytes as a drawing file loaded
// into the picture as at start-up, then the load undone and done again,
// then the drawing tools' keys and mouse reports run over it through the
// editor's loop, and everything undone and done again.
//
// An input is a first byte n, n bytes of keys, then the file. Each key
// byte picks one of the tools' keys, or a mouse report whose button,
// place and half take the next bytes.
//
// Nothing may crash or hang; the picture stays within its bounds, the view
// inside it, the cursor on the view, and the screen shows the view (but
// for a shape being drawn over it); the history is held only for a stroke.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "commands/load.h"
#include "commands/loop.h"
#include "commands/tools.h"
#include "editor/drawing.h"
#include "memfile.h"
#include "script.h"

namespace {

void check()
{
    int h = E.pic.height();
    bool shown = true;
    for (int i = 0; i < VIEW_ROWS && E.view_top - 1 + i < h && !T.anchored; i++)
        shown = shown && std::equal(E.pic.rows[E.view_top - 1 + i].begin(), E.pic.rows[E.view_top - 1 + i].end(),
                                    &cell_at(1, VIEW_SCREEN_TOP + i));
    bool stroke = T.pen_down || (T.button && tool_paints(T.tool));
    if (h < VIEW_ROWS || h > MAX_PICTURE_ROWS || E.view_top < 1 || view_bottom() > h || E.cursor_y < E.view_top ||
        E.cursor_y > view_bottom() || !shown || E.history.held != stroke)
        std::abort();
}

constexpr int X = KEY_EXTENDED;
constexpr int TOOL_KEYS[] = {
    ' ', ' ', ' ', keych::Enter, keych::Esc, 'F', X + scan::AltD, 'p', 'c', 'h', 's', 'l', 'r', 'b', 'e', 'o', 'f', 'k',
    X + scan::Up, X + scan::Down, X + scan::Left, X + scan::Right, X + scan::PgUp, X + scan::PgDn, X + scan::Home,
    X + scan::End, X + scan::CtrlHome, X + scan::CtrlEnd, X + scan::F1, X + scan::F1 + 4, X + scan::F10,
    X + scan::AltF1, X + scan::AltF1 + 5, X + scan::Alt5, X + scan::CtrlUp, X + scan::CtrlRight, X + scan::AltN,
    X + scan::AltBackspace, X + scan::AltR, X + scan::AltY, X + scan::WheelUp, X + scan::WheelDown,
};
constexpr int MOUSE[] = {scan::MouseLeft, scan::MouseRight, scan::MouseDrag, scan::MouseDrag, scan::MouseRelease};

const uint8_t *keys;
size_t nkeys, at;

uint8_t next_byte() { return at < nkeys ? keys[at++] : 0; }

// The next key of the input; a few Esc once it is used up, which close the
// tool list should the last key have opened it, and then no more keys.
int nextkey()
{
    static int escapes;
    if (at == 0) escapes = 0;
    if (at >= nkeys) return escapes++ < 4 ? keych::Esc : -1;
    size_t k = next_byte();
    if (k < std::size(TOOL_KEYS)) return TOOL_KEYS[k];
    int scan = MOUSE[k % std::size(MOUSE)];
    int x = next_byte() % 90, y = next_byte() % 30;
    return script_mouse(scan, x, y, static_cast<Half>(next_byte() % 3));
}

// Every step undone, then done again, each state checked; a stroke still
// under way is the last step, and no tool holds anything meanwhile.
void undo_redo_all()
{
    toolinit();
    while (history_undo()) {
        render_view();
        check();
    }
    while (history_redo()) {
        render_view();
        check();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *path;
    nkeys = size ? std::min<size_t>(data[0], size - 1) : 0;
    keys = data + (size ? 1 : 0);
    at = 0;
    path = as_file(keys + nkeys, size - static_cast<size_t>(keys - data) - nkeys);
    script_reset();
    script_source(nextkey);
    script_run(
        [](int, char **) {
            E = EditorState{};
            toolinit();
            history_reset();
            loadfile(path);
            check();
            history_record();
            if (history_undo()) history_redo();
            render_view();
            check();
            while (at < nkeys) {
                editstep();
                check();
            }
            undo_redo_all();
            return 0;
        },
        {});
    return 0;
}
