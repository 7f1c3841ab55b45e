// block.cpp - marking a rectangle of the canvas to move, copy, stamp or blank.
//
// Everything happens on the screen itself: the block, the background it
// slides over and the state to go back to on Esc are images copied from the
// canvas, and the canvas changes only by copying them back. Row 1 serves as
// the command's prompt line; the dispatcher puts it back afterwards.
#include "commands/block.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/editor.h"
#include "screen/backend.h"

namespace {

constexpr int CANVAS_TOP = 2;

// Block rectangle, screen coordinates, inclusive.
struct Rect {
    int top, left, bottom, right;
};

// ------------------------------------------------------- status texts ---
// Keys are named in brackets; the brackets take the phase's colour and
// everything else is white on black.

constexpr std::string_view MARK_TEXT = "MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts";
constexpr std::string_view CHOOSE_TEXT = "BLOCK: [M]ove, [C]opy, [D]elete, [Q]uit. ";
constexpr std::string_view MOVE_TEXT = "MOVE BLOCK: [ENTER], [ESC]. ";
constexpr std::string_view COPY_TEXT = "COPY BLOCK: [S]tamp, [ENTER], [ESC]. ";

void status(std::string_view text, int bracket_colour)
{
    cursorto(1, 1);
    textcolor(color::White);
    textbackground(color::Black);
    cleartoeol();
    for (size_t i = 0, n; i < text.size(); i += n) {
        bool bracket = text[i] == '[' || text[i] == ']';
        n = bracket ? 1 : std::min(text.find_first_of("[]", i), text.size()) - i;
        textcolor(bracket ? bracket_colour : color::White);
        cprintf("%.*s", static_cast<int>(n), text.data() + i);
    }
}

// ----------------------------------------------------------- marking ---

// Moves the cursor for a movement key or to a click on the canvas, keeping
// it on the canvas; cursorto itself refuses the steps off the screen's
// other three edges.
void markstep(int key)
{
    int x = wherex(), y = wherey();
    switch (key) {
    case ext(scan::Up): if (y > CANVAS_TOP) cursorto(x, y - 1); break;
    case ext(scan::Down): cursorto(x, y + 1); break;
    case ext(scan::Left): cursorto(x - 1, y); break;
    case ext(scan::Right): cursorto(x + 1, y); break;
    case ext(scan::PgUp): cursorto(x, CANVAS_TOP); break;
    case ext(scan::PgDn): cursorto(x, SCREEN_H); break;
    case ext(scan::Home): cursorto(1, y); break;
    case ext(scan::End): cursorto(SCREEN_W, y); break;
    case ext(scan::MouseLeft): clickcursor(); break;
    }
}

// Lets the user walk to the corner; true once Space fixes it there under
// the cursor, false on Esc, the cursor left where the walk ended. Whole keys,
// so that an arrow is never taken for the letter of its scan code (Right is
// 77, "M").
bool markcorner()
{
    for (;;) {
        int key = wholekey();
        if (key == keych::Esc) return false;
        if (key == ' ') return true;
        markstep(key);
    }
}

// ------------------------------------------------------------ moving ---

// Slides r for a movement key. Arrows stop at the canvas edges without a
// redraw; the jumps to an edge always redraw. False for any other key.
bool slide(Rect &r, int key)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    switch (key) {
    case ext(scan::Up):
        if (r.top == CANVAS_TOP) return false;
        r.top--, r.bottom--;
        return true;
    case ext(scan::Down):
        if (r.bottom == SCREEN_H) return false;
        r.top++, r.bottom++;
        return true;
    case ext(scan::Left):
        if (r.left == 1) return false;
        r.left--, r.right--;
        return true;
    case ext(scan::Right):
        if (r.right == SCREEN_W) return false;
        r.left++, r.right++;
        return true;
    case ext(scan::Home): r.left = 1, r.right = 1 + w; return true;
    case ext(scan::End): r.right = SCREEN_W, r.left = SCREEN_W - w; return true;
    case ext(scan::PgUp): r.top = CANVAS_TOP, r.bottom = CANVAS_TOP + h; return true;
    case ext(scan::PgDn): r.bottom = SCREEN_H, r.top = SCREEN_H - h; return true;
    }
    return false;
}

void putblock(const Rect &r, const CanvasImage &block) { writerect(r.left, r.top, r.right, r.bottom, block.bytes()); }

// The screen as it was when a move or copy began: Esc puts its canvas back.
// Should the keyboard go away meanwhile, the editor keeps this drawing, not
// one with a block left half-way.
struct UndoImage {
    CoveredScreen covered;
    void restore() const { writerect(1, CANVAS_TOP, SCREEN_W, SCREEN_H, covered.image.row(CANVAS_TOP)); }
};

// Shows the phase's prompt and lets the user slide the block over the
// background until Enter keeps it where it is or Esc puts back the canvas
// that undo holds. When copying, S stamps the block into the background so
// that it stays behind as the copy moves on.
void drag(Rect r, CanvasImage &background, const CanvasImage &block, bool copying, const UndoImage &undo)
{
    setcursorshape(0);
    status(copying ? COPY_TEXT : MOVE_TEXT, copying ? color::LightBlue : color::Red);
    cursorto(r.right, r.bottom);
    for (int key; (key = wholekey()) != keych::Enter;) {
        if (key == keych::Esc) {
            undo.restore();
            break;
        }
        if (copying && (key == 'S' || key == 's')) {
            putblock(r, block);
            background.take();
        } else if (slide(r, key)) {
            background.show();
            putblock(r, block);
        }
    }
    modecursor();
}

// Blanks the rectangle white on black, whatever the drawing colours.
void blockdelete(int top, int left, int bottom, int right)
{
    textcolor(color::White);
    textbackground(color::Black);
    setcursorshape(0);
    for (int y = top; y <= bottom; y++) {
        cursorto(left, y);
        cprintf("%*s", right - left + 1, "");
    }
    modecursor();
}

// Slide the block over `canvas` (the canvas as it was, used as the
// background) until Enter keeps it or Esc undoes everything. A move leaves
// the old place blank; a copy can be stamped with S as often as wanted.
void blockmove(int top, int left, int bottom, int right, CanvasImage &canvas)
{
    UndoImage undo;
    CanvasImage block;
    readrect(left, top, right, bottom, block.bytes());
    blockdelete(top, left, bottom, right);
    canvas.take();
    writerect(left, top, right, bottom, block.bytes());
    drag({top, left, bottom, right}, canvas, block, false, undo);
}

void blockcopy(int top, int left, int bottom, int right, CanvasImage &canvas)
{
    UndoImage undo;
    CanvasImage block;
    readrect(left, top, right, bottom, block.bytes());
    drag({top, left, bottom, right}, canvas, block, true, undo);
}

// Waits for M, C, D or Q and does it; any other key, arrows included, is
// ignored.
void choose(const Rect &r, CanvasImage &canvas)
{
    for (;;) {
        switch (wholekey()) {
        case 'M': case 'm': return blockmove(r.top, r.left, r.bottom, r.right, canvas);
        case 'C': case 'c': return blockcopy(r.top, r.left, r.bottom, r.right, canvas);
        case 'D': case 'd': return blockdelete(r.top, r.left, r.bottom, r.right);
        case 'Q': case 'q': return;
        }
    }
}

}  // namespace

// ---------------------------------------------------------- commands ---

void blockedit()
{
    CanvasImage canvas;
    canvas.take();
    int x = wherex(), y = wherey();
    status(MARK_TEXT, color::LightBlue);
    cursorto(x, y);
    if (!markcorner()) return;

    int cx = wherex(), cy = wherey();
    setcursorshape(0);
    status(CHOOSE_TEXT, color::Red);
    cursorto(cx, cy);
    // A corner left of or above the start still means the rectangle between
    // the two: the prompt asks for the lower right, but a user who walked the
    // other way wants the same block, not an empty one.
    Rect r{std::min(y, cy), std::min(x, cx), std::max(y, cy), std::max(x, cx)};
    choose(r, canvas);
    modecursor();
    cursorto(cx, cy);
}
