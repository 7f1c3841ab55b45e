// undo.h - taking back what keys did to the canvas, and doing it again.
//
// The history needs no help from the commands. It keeps a copy of the
// canvas (rows 2-25) as the last key left it; after each key of the main
// loop it compares the Cells that the console marks as written (a typed
// character: one Cell) with the copy and records what differs as one step:
// per changed row the span from the first to the last changed column, and
// the cursor before and after the key. A step holds its spans' Cells of
// the other side only: undo and redo swap them with the canvas.
//
// Bounds: the last 1,000 steps; the oldest goes first. A step holds at most
// the 1,920 Cells of the canvas (a run of typed characters holds its row's
// 80). The Cells of all steps share one store of 1,001 canvases (3.84 MB,
// in memory only as far as steps have reached), beside 100 bytes of
// bookkeeping a step (0.1 MB) and the 3,840-byte copy: under 4 MB in all,
// never allocated while the editor runs.
#pragma once

#include <cstddef>

constexpr size_t HISTORY_STEPS = 1000;

// Forgets every step; the canvas and cursor as they are now are where the
// history starts.
void history_reset();

// Said by typechar: the key being run types a character (a key or an
// F-key), which history_record then joins to the typed characters just
// before it when all changed only the same row.
void history_typed();

// After each key of the main loop: records what it changed on the canvas,
// if anything, as one step, and drops the steps that were undone. Any key
// but a typed character ends a run of them, changed or not.
void history_record();

// Puts back the Cells and the cursor as they were before the last step;
// false when there is nothing to undo.
bool history_undo();

// Does the last undone step again, Cells and cursor; false when there is
// nothing to redo.
bool history_redo();

// Steps that undo and redo can take now.
size_t history_undoable();
size_t history_redoable();
