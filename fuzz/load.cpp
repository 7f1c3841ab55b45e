// load.cpp - fuzzes the editor's load: any bytes as a drawing file loaded
// into the picture as at start-up, then the load undone and done again.
// Nothing may crash or hang; the picture stays within its bounds, the view
// inside it, the cursor on the view, and the screen shows the view.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "commands/load.h"
#include "commands/loop.h"
#include "editor/drawing.h"
#include "memfile.h"
#include "script.h"

static void check()
{
    int h = E.pic.height();
    bool shown = true;
    for (int i = 0; i < VIEW_ROWS && E.view_top - 1 + i < h; i++)
        shown = shown && std::equal(E.pic.rows[E.view_top - 1 + i].begin(), E.pic.rows[E.view_top - 1 + i].end(),
                                    &cell_at(1, VIEW_SCREEN_TOP + i));
    if (h < VIEW_ROWS || h > MAX_PICTURE_ROWS || E.view_top < 1 || view_bottom() > h || E.cursor_y < E.view_top ||
        E.cursor_y > view_bottom() || !shown)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *path;
    path = as_file(data, size);
    script_reset();
    script_run(
        [](int, char **) {
            E = EditorState{};
            history_reset();
            loadfile(path);
            check();
            history_record();
            if (history_undo()) history_redo();
            render_view();
            check();
            return 0;
        },
        {});
    return 0;
}
