// undo.cpp - the history of the picture: steps found by comparing the
// marked Cells with a copy, kept in a queue of at most HISTORY_STEPS.
#include "editor/undo.h"

#include <algorithm>
#include <utility>

#include "editor/editor.h"

namespace {

History &h() { return E.history; }

Place place_now() { return {E.cursor_x, E.cursor_y, E.view_top, E.pic.height()}; }

void clear_marks()
{
    History &hs = h();
    for (int y : hs.marked) hs.marks[y - 1] = {0, 0};
    hs.marked.clear();
}

// The copy and the marks take the picture's height.
void follow_height()
{
    History &hs = h();
    hs.copy.resize(E.pic.rows.size(), Picture::blankrow());
    hs.marks.resize(E.pic.rows.size(), {0, 0});
}

// ----------------------------------------------------------- recording ---

// The changed columns of row y among x1..x2 (1-based), against the copy.
bool changed(int y, int x1, int x2, RowSpan &s)
{
    const PictureRow &now = E.pic.rows[y - 1], &was = h().copy[y - 1];
    int a = x1, b = x2;
    while (a <= b && now[a - 1] == was[a - 1]) a++;
    if (a > b) return false;
    while (now[b - 1] == was[b - 1]) b--;
    s = {y, static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    return true;
}

// The spans of the marked rows that differ from the copy, top row first.
std::vector<RowSpan> find_changes()
{
    History &hs = h();
    std::sort(hs.marked.begin(), hs.marked.end());
    std::vector<RowSpan> found;
    for (int y : hs.marked) {
        RowSpan s;
        if (changed(y, hs.marks[y - 1][0], hs.marks[y - 1][1], s)) found.push_back(s);
    }
    return found;
}

// Every row of both heights whole: what a step that changes the height
// holds. Rows beyond a height count as blank.
std::vector<RowSpan> whole_rows(int rows)
{
    std::vector<RowSpan> all;
    for (int y = 1; y <= rows; y++) all.push_back({y, 1, SCREEN_W});
    return all;
}

// A new step with the copy's Cells of the spans. It drops the undone steps
// and, with a full queue, the oldest. A typed character's step opens a run:
// it takes the whole row, so that the run's later characters need not
// widen it.
void push(std::vector<RowSpan> spans, bool typed)
{
    History &hs = h();
    hs.steps.resize(hs.done);
    if (hs.done == HISTORY_STEPS) {
        hs.steps.pop_front();
        hs.done--;
    }
    hs.run = typed && spans.size() == 1;
    if (hs.run) spans[0] = {spans[0].y, 1, SCREEN_W};
    HistoryStep s;
    for (const RowSpan &sp : spans) {
        const PictureRow &row = hs.copy[sp.y - 1];
        s.cells.insert(s.cells.end(), &row[sp.x1 - 1], &row[sp.x2 - 1] + 1);
    }
    s.spans = std::move(spans);
    s.before = hs.place;
    s.after = place_now();
    hs.steps.push_back(std::move(s));
    hs.done++;
}

// Brings the spans' columns of the copy up to the picture.
void sync(const std::vector<RowSpan> &spans)
{
    for (const RowSpan &sp : spans) {
        const PictureRow &row = E.pic.rows[sp.y - 1];
        std::copy(&row[sp.x1 - 1], &row[sp.x2 - 1] + 1, &h().copy[sp.y - 1][sp.x1 - 1]);
    }
}

// Another typed character of the open run, which wrote nothing or only
// the run's row: the run's step already holds that row as it was before.
bool continue_run(bool typed)
{
    History &hs = h();
    if (!typed || !hs.run) return false;
    HistoryStep &run = hs.steps[hs.done - 1];
    int y = run.spans[0].y;
    if (std::any_of(hs.marked.begin(), hs.marked.end(), [y](int m) { return m != y; })) return false;
    if (place_now().view_top != run.after.view_top || E.pic.height() != run.after.height) return false;
    if (!hs.marked.empty()) sync({{y, hs.marks[y - 1][0], hs.marks[y - 1][1]}});
    run.after = place_now();
    return true;
}

// A key that changed the picture's height: every row is held whole, rows
// beyond the shorter height as blank ones.
void record_resize()
{
    History &hs = h();
    int height = E.pic.height(), rows = std::max(hs.place.height, height);
    E.pic.rows.resize(rows, Picture::blankrow());
    follow_height();
    push(whole_rows(rows), false);
    HistoryStep &s = hs.steps.back();
    s.after.height = height;
    sync(s.spans);
    E.pic.rows.resize(height);
    follow_height();
}

void record_change(bool typed)
{
    History &hs = h();
    if (E.pic.height() != hs.place.height) return record_resize();
    std::vector<RowSpan> found = find_changes();
    if (!found.empty() || E.view_top != hs.place.view_top) {
        push(found, typed);
        sync(hs.steps.back().spans);
    } else if (!typed) {
        hs.run = false;
    }
}

}  // namespace

void history_mark(int y, int x1, int x2)
{
    History &hs = h();
    if (y < 1 || y > static_cast<int>(hs.marks.size())) return;
    std::array<uint8_t, 2> &m = hs.marks[y - 1];
    if (m[0] == 0) {
        hs.marked.push_back(y);
        m = {static_cast<uint8_t>(x1), static_cast<uint8_t>(x2)};
        return;
    }
    m[0] = static_cast<uint8_t>(std::min<int>(m[0], x1));
    m[1] = static_cast<uint8_t>(std::max<int>(m[1], x2));
}

void history_reset()
{
    History &hs = h();
    hs.steps.clear();
    hs.done = 0;
    hs.run = hs.typed = false;
    hs.copy = E.pic.rows;
    hs.marks.assign(E.pic.rows.size(), {0, 0});
    hs.marked.clear();
    hs.place = place_now();
}

void history_typed() { h().typed = true; }

void history_record()
{
    bool typed = std::exchange(h().typed, false);
    if (!continue_run(typed)) record_change(typed);
    clear_marks();
    h().place = place_now();
}

// ------------------------------------------------------ undo and redo ---

namespace {

// Trades the step's Cells with the picture's at the larger of its two
// heights, then gives the picture the height of `to`; the copy, the cursor
// and the view follow.
void swap_cells(HistoryStep &s, const Place &to)
{
    E.pic.rows.resize(std::max(s.before.height, s.after.height), Picture::blankrow());
    follow_height();
    Cell *other = s.cells.data();
    for (const RowSpan &sp : s.spans)
        for (int x = sp.x1; x <= sp.x2; x++) std::swap(E.pic.rows[sp.y - 1][x - 1], *other++);
    sync(s.spans);
    E.pic.rows.resize(to.height);
    follow_height();
    clear_marks();
    E.cursor_x = to.x;
    E.cursor_y = to.y;
    E.view_top = to.view_top;
    h().place = to;
}

}  // namespace

bool history_undo()
{
    History &hs = h();
    hs.run = false;
    if (hs.done == 0) return false;
    HistoryStep &s = hs.steps[--hs.done];
    swap_cells(s, s.before);
    return true;
}

bool history_redo()
{
    History &hs = h();
    hs.run = false;
    if (hs.done == hs.steps.size()) return false;
    HistoryStep &s = hs.steps[hs.done++];
    swap_cells(s, s.after);
    return true;
}

size_t history_undoable() { return h().done; }
size_t history_redoable() { return h().steps.size() - h().done; }
