// undo.cpp - the history of the picture: steps found by comparing the
// marked Cells with a copy, kept in a queue of at most HISTORY_STEPS.
#include "editor/undo.h"

#include <algorithm>
#include <utility>

#include "editor/editor.h"

namespace {

History &h() { return E.history; }

Place place_now() { return {E.cursor_x, E.cursor_y, E.view_top, E.pic.height()}; }

RecordState record_now() { return {E.pic.sauce, E.sauce_dated, E.ice}; }

// Without iCE there are 8 backgrounds to draw with.
void put_record(const RecordState &r)
{
    E.pic.sauce = r.sauce;
    E.sauce_dated = r.dated;
    E.ice = r.ice;
    if (!E.ice) E.bg_color &= 7;
}

void clear_marks()
{
    History &hs = h();
    for (int y : hs.marked)
        if (y <= static_cast<int>(hs.marks.size())) hs.marks[y - 1] = {0, 0};
    hs.marked.clear();
    hs.turns.clear();
    hs.record.reset();
}

// The copy and the marks take that many rows; rows added are blank.
void cover_rows(int rows)
{
    History &hs = h();
    hs.copy.resize(static_cast<size_t>(rows), Picture::blankrow());
    hs.marks.resize(static_cast<size_t>(rows), {0, 0});
}

bool turns_rows(const RowTurn &t) { return t.way == RowTurn::Down || t.way == RowTurn::Up; }

// Turns rows of v (the marks) as t says: a column turn leaves them.
template <typename Rows>
void turn(Rows &v, const RowTurn &t, bool back)
{
    if (!turns_rows(t)) return;
    auto first = v.begin() + (t.top - 1), last = v.begin() + t.bottom;
    bool down = (t.way == RowTurn::Down) != back;
    std::rotate(first, down ? last - 1 : first + 1, last);
}

// Where a marked row went when t turned it.
int turned_row(int y, const RowTurn &t)
{
    if (y < t.top || y > t.bottom || !turns_rows(t)) return y;
    if (t.way == RowTurn::Down) return y == t.bottom ? t.top : y + 1;
    return y == t.top ? t.bottom : y - 1;
}

// ----------------------------------------------------------- recording ---

// A gap of unchanged Cells up to this long stays inside a span: a span of
// its own would cost more than its Cells.
constexpr int SPAN_GAP = static_cast<int>(sizeof(RowSpan) / sizeof(Cell));

// The spans of changed columns of row y among x1..x2 (1-based), against the
// copy, appended to found.
void changed(int y, int x1, int x2, std::vector<RowSpan> &found)
{
    const PictureRow &now = E.pic.rows[y - 1], &was = h().copy[y - 1];
    auto differs = [&](int x) { return now[x - 1] != was[x - 1]; };
    for (int a = x1; a <= x2; a++) {
        if (!differs(a)) continue;
        int b = a;
        for (int x = a + 1; x <= x2 && x - b <= SPAN_GAP + 1; x++)
            if (differs(x)) b = x;
        found.push_back({y, static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
        a = b;
    }
}

// The spans of the marked rows that differ from the copy, top row first.
std::vector<RowSpan> find_changes()
{
    History &hs = h();
    std::sort(hs.marked.begin(), hs.marked.end());
    std::vector<RowSpan> found;
    for (int y : hs.marked) changed(y, hs.marks[y - 1][0], hs.marks[y - 1][1], found);
    return found;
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
    int y = spans.empty() ? 0 : spans[0].y;
    hs.run = typed && !spans.empty() && std::all_of(spans.begin(), spans.end(), [y](const RowSpan &s) { return s.y == y; });
    if (hs.run) spans = {{y, 1, SCREEN_W}};
    HistoryStep s;
    s.turns = std::move(hs.turns);
    hs.turns.clear();
    for (const RowSpan &sp : spans) {
        const PictureRow &row = hs.copy[sp.y - 1];
        s.cells.insert(s.cells.end(), &row[sp.x1 - 1], &row[sp.x2 - 1] + 1);
    }
    s.spans = std::move(spans);
    if (hs.record && *hs.record != record_now()) s.record = std::move(hs.record);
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
    if (!typed || !hs.run || !hs.turns.empty()) return false;
    HistoryStep &run = hs.steps[hs.done - 1];
    int y = run.spans[0].y;
    if (std::any_of(hs.marked.begin(), hs.marked.end(), [y](int m) { return m != y; })) return false;
    if (place_now().view_top != run.after.view_top || E.pic.height() != run.after.height) return false;
    if (!hs.marked.empty()) sync({{y, hs.marks[y - 1][0], hs.marks[y - 1][1]}});
    run.after = place_now();
    return true;
}

// Rows beyond the shorter of the heights before and after the key count
// as blank on the side that lacks them: they are compared like any other,
// so that a step holds only those that show something.
void record_change(bool typed)
{
    History &hs = h();
    int was = hs.place.height, now = E.pic.height(), rows = std::max(was, now);
    E.pic.rows.resize(static_cast<size_t>(rows), Picture::blankrow());
    cover_rows(rows);
    for (int y = std::min(was, now) + 1; y <= rows; y++) history_mark(y, 1, SCREEN_W);
    std::vector<RowSpan> found = find_changes();
    bool moved = !hs.turns.empty() || was != now, restated = hs.record && *hs.record != record_now();
    // The view alone scrolling (the cursor walking through a tall picture)
    // changes nothing to take back.
    if (!found.empty() || moved || restated) {
        push(found, typed && !moved && !restated);
        hs.steps.back().after.height = now;
        sync(hs.steps.back().spans);
    } else if (!typed) {
        hs.run = false;
    }
    E.pic.rows.resize(static_cast<size_t>(now));
    cover_rows(now);
}

}  // namespace

void history_mark(int y, int x1, int x2)
{
    History &hs = h();
    if (y > static_cast<int>(hs.marks.size()) && y <= E.pic.height()) cover_rows(E.pic.height());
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

void history_mark_record()
{
    if (!h().record) h().record = record_now();
}

void history_reset()
{
    History &hs = h();
    hs.steps.clear();
    hs.done = 0;
    hs.run = hs.typed = hs.held = false;
    hs.copy = E.pic.rows;
    hs.marks.assign(E.pic.rows.size(), {0, 0});
    hs.marked.clear();
    hs.turns.clear();
    hs.record.reset();
    hs.place = place_now();
}

void turn_cells(std::vector<PictureRow> &rows, const RowTurn &t, bool back)
{
    if (turns_rows(t)) return turn(rows, t, back);
    bool right = (t.way == RowTurn::Right) != back;
    for (int y = t.top; y <= t.bottom; y++) {
        Cell *a = rows[y - 1].data() + (t.left - 1), *b = rows[y - 1].data() + t.right;
        std::rotate(a, right ? b - 1 : a + 1, b);
    }
}

void history_turn(const RowTurn &t)
{
    History &hs = h();
    if (t.bottom > static_cast<int>(hs.copy.size())) cover_rows(t.bottom);
    turn_cells(hs.copy, t, false);
    // Columns marked before on a turned row moved: all it turned counts.
    if (!turns_rows(t))
        for (int y : std::vector<int>(hs.marked))
            if (y >= t.top && y <= t.bottom) history_mark(y, t.left, t.right);
    turn(hs.marks, t, false);
    for (int &y : hs.marked) y = turned_row(y, t);
    hs.turns.push_back(t);
}

void history_typed() { h().typed = true; }

void history_hold(bool on) { h().held = on; }

void history_record()
{
    bool typed = std::exchange(h().typed, false);
    if (h().held) return;
    if (!continue_run(typed)) record_change(typed);
    clear_marks();
    h().place = place_now();
}

// ------------------------------------------------------ undo and redo ---

namespace {

// Both the picture and the copy.
void turn_both(const RowTurn &t, bool back)
{
    turn_cells(E.pic.rows, t, back);
    turn_cells(h().copy, t, back);
}

// Trades the step's Cells with the picture's at the larger of its two
// heights, its row turns done before (redo) or taken back after (undo),
// then gives the picture the height of `to`; the copy, the cursor and the
// view follow.
void swap_cells(HistoryStep &s, const Place &to, bool undoing)
{
    int rows = std::max(s.before.height, s.after.height);
    E.pic.rows.resize(static_cast<size_t>(rows), Picture::blankrow());
    cover_rows(rows);
    if (!undoing)
        for (const RowTurn &t : s.turns) turn_both(t, false);
    Cell *other = s.cells.data();
    for (const RowSpan &sp : s.spans)
        for (int x = sp.x1; x <= sp.x2; x++) std::swap(E.pic.rows[sp.y - 1][x - 1], *other++);
    sync(s.spans);
    if (s.record) {
        RecordState other = record_now();
        put_record(*s.record);
        s.record = std::move(other);
    }
    if (undoing)
        for (auto t = s.turns.rbegin(); t != s.turns.rend(); ++t) turn_both(*t, true);
    E.pic.rows.resize(static_cast<size_t>(to.height));
    cover_rows(to.height);
    clear_marks();
    E.cursor_x = to.x;
    E.cursor_y = to.y;
    E.view_top = to.view_top;
    h().place = to;
}

// A stroke still held is recorded before anything is undone or redone.
void end_hold()
{
    if (!h().held) return;
    h().held = false;
    history_record();
}

}  // namespace

bool history_undo()
{
    end_hold();
    History &hs = h();
    hs.run = false;
    if (hs.done == 0) return false;
    HistoryStep &s = hs.steps[--hs.done];
    swap_cells(s, s.before, true);
    return true;
}

bool history_redo()
{
    end_hold();
    History &hs = h();
    hs.run = false;
    if (hs.done == hs.steps.size()) return false;
    HistoryStep &s = hs.steps[hs.done++];
    swap_cells(s, s.after, false);
    return true;
}

size_t history_undoable() { return h().done; }
size_t history_redoable() { return h().steps.size() - h().done; }
