// undo.h - taking back what keys did to the picture, and doing it again.
//
// The picture operations (drawing.h) mark the columns they write on each
// row. After each key of the main loop the history compares the marked
// Cells with its copy of the picture as the last key left it and records
// what differs as one step: per changed row the spans of changed columns
// (unchanged gaps too short to pay for a span of their own included), the
// cursor and the view's top row before and after
// the key, and the picture's height before and after (a load changes it).
// A step holds its spans' Cells of the other side only: undo and redo swap
// them with the picture. What the SAUCE dialog, a load or a clear change
// besides the Cells (the record, the iCE switch) a step holds as it was
// before, said by them, in the same way. Rows moved up or down a place as a whole (a row
// inserted or deleted), and columns moved left or right a place in every
// row (a column deleted or inserted), are kept as that move, said by the
// operation, and the copy makes the same move, so that only the Cells that
// differ afterwards are spans.
//
// Bounds: the last 1,000 steps; the oldest goes first. Memory follows the
// changes, never the picture's height: a step holds the Cells of its spans
// (a typed character's run its row's 80) and its moves, beside the copy of
// the picture.
//
// A drawing tool's stroke runs over many keys and is one step: while the
// history is held, the keys' marks gather and nothing is recorded; the
// first record after the hold takes all of it, from where the stroke
// began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "formats/picture.h"

constexpr size_t HISTORY_STEPS = 1000;

// Columns x1..x2 of picture row y.
struct RowSpan {
    int y;
    uint8_t x1, x2;
};

// Where the cursor and the view stood, and how tall the picture was.
struct Place {
    int x, y, view_top, height;
    bool operator==(const Place &) const = default;
};

// What the history keeps of the drawing besides its Cells: its SAUCE
// record, whether the record's date is the user's (exports write it, not
// today's), and the iCE switch, which the SAUCE dialog changes with them.
struct RecordState {
    std::optional<Sauce> sauce;
    bool dated = false;
    bool ice = false;
    bool operator==(const RecordState &) const = default;
};

// Rows top..bottom turned round by one place: Down brings the bottom row to
// the top, Up the top row to the bottom. Left and Right turn the Cells of
// columns left..right within each of those rows instead: Left brings the
// leftmost to the right end, Right the rightmost to the left end.
struct RowTurn {
    enum Way : int8_t { Down, Up, Left, Right };
    int top, bottom;
    Way way;
    int left = 1, right = SCREEN_W;
};

// Turns the rows as t says, or back (the picture's, or the history's copy).
void turn_cells(std::vector<PictureRow> &rows, const RowTurn &t, bool back);

struct HistoryStep {
    std::vector<RowTurn> turns;  // done before the spans changed, in order
    std::vector<RowSpan> spans;  // top row first
    std::vector<Cell> cells;     // the spans' Cells as they are not in the picture
    std::optional<RecordState> record;  // the record as it is not in the editor, when the step changed it
    Place before, after;
};

struct History {
    std::deque<HistoryStep> steps;  // the oldest first: done ones, then undone ones
    size_t done = 0;                // steps that can be undone
    std::vector<PictureRow> copy;   // the picture as the last key left it
    Place place{};                  // where the last key left cursor, view and height
    // Marks of the key being run: per picture row the columns written
    // (x1 0: none), and the rows marked, in the order marked.
    std::vector<std::array<uint8_t, 2>> marks;
    std::vector<int> marked;
    std::vector<RowTurn> turns;  // ... and the rows it turned
    std::optional<RecordState> record;  // ... and the record before it changed that (history_mark_record)
    bool run = false;    // the newest step is an open run of typed characters
    bool typed = false;  // the key being run typed a character
    bool held = false;   // a stroke is open: keys record nothing (history_hold)
};

// Said by the picture operations: columns x1..x2 of picture row y were
// written.
void history_mark(int y, int x1, int x2);

// Said by the picture operations: the rows were turned (already done in
// the picture).
void history_turn(const RowTurn &t);

// Said before the picture's record, its date's owner or the iCE switch
// change as part of the drawing (the SAUCE dialog, a load, a clear): the
// history keeps them as they were before the key.
void history_mark_record();

// Forgets every step; the picture and cursor as they are now are where the
// history starts.
void history_reset();

// Said by typechar: the key being run types a character (a key or an
// F-key), which history_record then joins to the typed characters just
// before it when all changed only the same row.
void history_typed();

// After each key of the main loop: records what it changed in the picture,
// if anything, as one step, and drops the steps that were undone. Any key
// but a typed character ends a run of them, changed or not. Nothing while
// the history is held.
void history_record();

// Holds the history for a stroke (on), or lets it go (off): the next
// history_record records the whole stroke. Nothing else may move rows or
// change the picture's height while it is held; undo, redo and a reset let
// it go first.
void history_hold(bool on);

// Puts back the Cells, the cursor and the view as they were before the last
// step; false when there is nothing to undo.
bool history_undo();

// Does the last undone step again; false when there is nothing to redo.
bool history_redo();

// Steps that undo and redo can take now.
size_t history_undoable();
size_t history_redoable();
