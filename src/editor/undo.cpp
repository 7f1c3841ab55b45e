// undo.cpp - the history of the picture: steps found by comparing the
// marked Cells with a copy, kept in a queue of at most HISTORY_STEPS and
// HISTORY_BYTES.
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
    for (int y : hs.marked)
        if (y <= static_cast<int>(hs.marks.size())) hs.marks[y - 1] = {0, 0};
    hs.marked.clear();
    hs.moves.clear();
    hs.file.reset();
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

// ------------------------------------------------------------ recolours ---

void put_number(std::vector<uint8_t> &out, size_t n)
{
    for (; n >= 128; n >>= 7) out.push_back(static_cast<uint8_t>((n & 127) | 128));
    out.push_back(static_cast<uint8_t>(n));
}

size_t get_number(const uint8_t *&p)
{
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        n |= static_cast<size_t>(*p & 127) << shift;
        if (!(*p++ & 128)) return n;
    }
}

// The runs of the Cells of attribute from in the first height rows.
std::vector<uint8_t> runs_of(const std::vector<PictureRow> &rows, int height, uint8_t from)
{
    std::vector<uint8_t> runs;
    size_t passed = 0, taken = 0;
    auto stretch = [&] {
        put_number(runs, passed);
        put_number(runs, taken);
        passed = taken = 0;
    };
    for (int y = 0; y < height; y++)
        for (Cell c : rows[y]) {
            if (c.attr == from) {
                taken++;
                continue;
            }
            if (taken) stretch();
            passed++;
        }
    if (taken) stretch();
    runs.shrink_to_fit();
    return runs;
}

void recolour_cells(std::vector<PictureRow> &rows, const Recolour &r, bool back)
{
    uint8_t attr = back ? r.from : r.to;
    const uint8_t *p = r.runs.data(), *end = p + r.runs.size();
    for (size_t at = 0; p < end;) {
        at += get_number(p);
        for (size_t n = get_number(p); n > 0; n--, at++) rows[at / SCREEN_W][at % SCREEN_W].attr = attr;
    }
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

// ------------------------------------------------------------ file side ---

// Trades the editor's file side with f's.
void swap_file_side(FileSide &f)
{
    // The rows first, then the whole pictures: only the rest changes hands.
    std::swap(E.pic.rows, f.meta.rows);
    std::swap(E.pic, f.meta);
    std::swap(E.current_file, f.name);
    std::swap(E.file_cut, f.cut);
    std::swap(E.ice, f.ice);
    std::swap(E.sauce_dated, f.dated);
}

// Whether the editor's file side is f's still (a load of the same file).
bool unchanged(const FileSide &f)
{
    std::vector<PictureRow> rows = std::move(E.pic.rows);  // leaves them empty
    bool same = E.pic == f.meta && E.current_file == f.name && E.file_cut == f.cut && E.ice == f.ice &&
                E.sauce_dated == f.dated;
    E.pic.rows = std::move(rows);
    return same;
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

void drop_oldest()
{
    History &hs = h();
    hs.bytes -= history_bytes(hs.steps.front());
    hs.steps.pop_front();
    hs.done--;
}

void drop_undone()
{
    History &hs = h();
    for (; hs.steps.size() > hs.done; hs.steps.pop_back()) hs.bytes -= history_bytes(hs.steps.back());
}

// A new step with the copy's Cells of the spans, the key's moves and the
// file side it replaced. It drops the undone steps and, beyond the bounds,
// the oldest. A typed character's step opens a run: it takes the whole
// row, so that the run's later characters need not widen it.
void push(std::vector<RowSpan> spans, bool typed)
{
    History &hs = h();
    drop_undone();
    int y = spans.empty() ? 0 : spans[0].y;
    hs.run = typed && !spans.empty() && std::all_of(spans.begin(), spans.end(), [y](const RowSpan &s) { return s.y == y; });
    if (hs.run) spans = {{y, 1, SCREEN_W}};
    HistoryStep s;
    s.moves = std::move(hs.moves);
    hs.moves.clear();
    s.file = std::move(hs.file);
    size_t cells = 0;
    for (const RowSpan &sp : spans) cells += sp.x2 - sp.x1 + 1u;
    s.cells.reserve(cells);
    for (const RowSpan &sp : spans) {
        const PictureRow &row = hs.copy[sp.y - 1];
        s.cells.insert(s.cells.end(), &row[sp.x1 - 1], &row[sp.x2 - 1] + 1);
    }
    s.spans = std::move(spans);
    s.before = hs.place;
    s.after = place_now();
    hs.bytes += history_bytes(s);
    hs.steps.push_back(std::move(s));
    hs.done++;
    while (hs.steps.size() > 1 && (hs.steps.size() > HISTORY_STEPS || hs.bytes > HISTORY_BYTES)) drop_oldest();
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
    if (!typed || !hs.run || !hs.moves.empty()) return false;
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
    if (hs.file && unchanged(*hs.file)) hs.file.reset();
    bool moved = !hs.moves.empty() || was != now || hs.file;
    // The view alone scrolling (the cursor walking through a tall picture)
    // changes nothing to take back.
    if (!found.empty() || moved) {
        push(found, typed && !moved);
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

void history_reset()
{
    History &hs = h();
    hs.steps.clear();
    hs.done = 0;
    hs.bytes = 0;
    hs.run = hs.typed = hs.held = false;
    hs.copy = E.pic.rows;
    hs.marks.assign(E.pic.rows.size(), {0, 0});
    clear_marks();
    hs.place = place_now();
}

void apply_move(std::vector<PictureRow> &rows, const Move &m, bool back)
{
    if (const RowTurn *t = std::get_if<RowTurn>(&m)) turn_cells(rows, *t, back);
    else recolour_cells(rows, std::get<Recolour>(m), back);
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
    hs.moves.push_back(t);
}

void history_recolour(uint8_t from, uint8_t to)
{
    History &hs = h();
    if (static_cast<int>(hs.copy.size()) < E.pic.height()) cover_rows(E.pic.height());
    Recolour r{from, to, runs_of(hs.copy, E.pic.height(), from)};
    if (r.runs.empty()) return;
    recolour_cells(hs.copy, r, false);
    hs.moves.push_back(std::move(r));
}

void history_replaced(Picture old)
{
    History &hs = h();
    if (hs.file) return;  // replaced twice in a key: the first one's is what was
    old.rows = {};
    hs.file = std::make_unique<FileSide>(FileSide{std::move(old), E.current_file, E.file_cut, E.ice, E.sauce_dated});
}

void history_file_changes()
{
    if (h().file) return;
    std::vector<PictureRow> rows = std::move(E.pic.rows);  // the file side alone is copied
    history_replaced(E.pic);
    E.pic.rows = std::move(rows);
}

size_t history_bytes(const HistoryStep &s)
{
    size_t n = sizeof s + s.cells.capacity() * sizeof(Cell) + s.spans.capacity() * sizeof(RowSpan) +
               s.moves.capacity() * sizeof(Move);
    for (const Move &m : s.moves)
        if (const Recolour *r = std::get_if<Recolour>(&m)) n += r->runs.capacity();
    if (const FileSide *f = s.file.get()) {
        const Picture &p = f->meta;
        n += sizeof *f + f->name.capacity() + p.font.capacity() + p.palette.capacity() * sizeof(uint32_t) +
             p.beyond.capacity() * sizeof(Cell);
        if (p.sauce) n += p.sauce->comments.size() * (sizeof(std::string) + SAUCE_COMMENT);
    }
    return n;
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
void move_both(const Move &m, bool back)
{
    apply_move(E.pic.rows, m, back);
    apply_move(h().copy, m, back);
}

// Trades the step's Cells with the picture's at the larger of its two
// heights, its moves done before (redo) or taken back after (undo), then
// gives the picture the height of `to` and trades the file sides; the
// copy, the cursor and the view follow.
void swap_cells(HistoryStep &s, const Place &to, bool undoing)
{
    int rows = std::max(s.before.height, s.after.height);
    E.pic.rows.resize(static_cast<size_t>(rows), Picture::blankrow());
    cover_rows(rows);
    if (!undoing)
        for (const Move &m : s.moves) move_both(m, false);
    Cell *other = s.cells.data();
    for (const RowSpan &sp : s.spans)
        for (int x = sp.x1; x <= sp.x2; x++) std::swap(E.pic.rows[sp.y - 1][x - 1], *other++);
    sync(s.spans);
    if (undoing)
        for (auto m = s.moves.rbegin(); m != s.moves.rend(); ++m) move_both(*m, true);
    E.pic.rows.resize(static_cast<size_t>(to.height));
    cover_rows(to.height);
    if (s.file) {  // the sides differ in size: the count follows
        h().bytes -= history_bytes(s);
        swap_file_side(*s.file);
        h().bytes += history_bytes(s);
    }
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
