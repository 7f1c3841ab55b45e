// session.h - the real editor run headless over a picture, for the
// benchmarks that time or count what its keys cost.
#pragma once

#include <utility>

#include "commands/loop.h"
#include "editor/undo.h"
#include "script.h"

// The editor in its start state over the picture, as after a load.
inline void start_editor(Picture pic)
{
    script_reset();
    E = EditorState{};
    E.ice = pic.ice;
    E.pic = std::move(pic);
    editinit();
    history_reset();
}

// Runs the keys (keynames.h notation) through the editor's loop.
inline void run(const char *keys)
{
    script_keys(keys);
    while (script_left()) editstep();
}
