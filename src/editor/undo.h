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
// them with the picture. Rows moved up or down a place as a whole (a row
// inserted or deleted), columns moved left or right a place in every row
// (a column deleted or inserted), and every Cell of one colour given
// another (a global recolour) are kept as that move, said by the
// operation, and the copy makes the same move, so that only the Cells that
// differ afterwards are spans. A picture replaced whole (a load, a clear)
// also keeps what the editor held of its file (name, SAUCE record, iCE,
// font, whether it was read whole), swapped in the same way; so does the
// SAUCE dialog, which changes the record and iCE alone.
//
// Bounds: the last 1,000 steps, and HISTORY_BYTES of them; the oldest goes
// first. Memory follows the changes, never the picture's height: a step
// holds the Cells of its spans (a typed character's run its row's 80), its
// moves (a recolour the runs of Cells it changed, not the Cells), beside
// the copy of the picture.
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
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "formats/picture.h"

constexpr size_t HISTORY_STEPS = 1000;
// The most the steps hold together, half of a session's 64 MB: beyond it
// the oldest go, though the newest always stays.
constexpr size_t HISTORY_BYTES = 32u << 20;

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

// Every Cell of attribute from given attribute to: which Cells, counted row
// after row from the picture's first, as the lengths of the stretches
// passed over and taken in turn, each a number of base-128 digits (the low
// ones first, the top bit set on all but the last). Art changes colour
// every few Cells, so that a recolour costs a byte or two a stretch.
struct Recolour {
    uint8_t from, to;
    std::vector<uint8_t> runs;
};

// What an operation says it did to the picture as a whole.
using Move = std::variant<RowTurn, Recolour>;

// Does the move to the rows, or takes it back (the picture's, or the
// history's copy).
void apply_move(std::vector<PictureRow> &rows, const Move &m, bool back);

// What a replaced picture took with it beside its Cells.
struct FileSide {
    Picture meta;      // the picture without its rows: SAUCE record, iCE flag, font, palette...
    std::string name;  // the editor's current file
    bool cut = false;  // ... not read whole
    bool ice = false;  // the editor's iCE switch
    bool dated = false;  // the record's date is the user's (an export writes it, not the day's)
    bool operator==(const FileSide &) const = default;
};

struct HistoryStep {
    std::vector<Move> moves;     // done before the spans changed, in order
    std::vector<RowSpan> spans;  // top row first
    std::vector<Cell> cells;     // the spans' Cells as they are not in the picture
    Place before, after;
    std::unique_ptr<FileSide> file;  // the file side not in the editor, when the step changed it
};

struct History {
    std::deque<HistoryStep> steps;  // the oldest first: done ones, then undone ones
    size_t done = 0;                // steps that can be undone
    size_t bytes = 0;               // what the steps hold, counted as history_bytes does
    std::vector<PictureRow> copy;   // the picture as the last key left it
    Place place{};                  // where the last key left cursor, view and height
    // Marks of the key being run: per picture row the columns written
    // (x1 0: none), and the rows marked, in the order marked.
    std::vector<std::array<uint8_t, 2>> marks;
    std::vector<int> marked;
    std::vector<Move> moves;     // ... and the moves it said, in order
    std::unique_ptr<FileSide> file;  // ... and the file side before it replaced the picture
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

// Said by the picture operations: every Cell of attribute from is to be
// given attribute to; the history finds which in its copy and gives it the
// same change (the picture's own Cells the operation changes).
void history_recolour(uint8_t from, uint8_t to);

// Said by the picture operations when the picture is replaced whole: old
// is the picture that was (its rows are not kept); with it the history
// keeps the file name, the iCE switch and whether the file was read whole
// as they stand, so that a command changes those after this.
void history_replaced(Picture old);

// Said before the file side changes with the picture kept (the SAUCE
// dialog: the record, its date's owner, the iCE switch): the history keeps
// it as it was before the key.
void history_file_changes();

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

// What a step holds, in bytes: its Cells, spans and moves, the file side,
// and the step itself.
size_t history_bytes(const HistoryStep &s);
