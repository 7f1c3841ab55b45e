// tools.h - the drawing tools: pen, colour, half-block, shade, line,
// rectangle, box, ellipse, filled ellipse and fill, by keys and by mouse.
//
// Alt-D chooses the tool. K (keys) is today's typing, and the tool after
// start-up and Alt-C; with any other tool the keys that type draw instead
// (Space paints, fills or marks a shape's corner, Enter puts the pen down
// or lifts it, an F-key chooses the pen's glyph, Esc cancels a shape or goes
// back to K), and the left and right mouse buttons draw. Every other key
// works as with K; those that change more than the view and the colours
// first lift the pen and drop a shape half drawn.
//
// The tools change the picture through drawing.h's operations; what the
// picture would become while a shape is dragged is shown on the view only.
// A stroke (from press to release, or from pen down to up), a shape and a
// fill are each one undo step.
#pragma once

#include <array>
#include <cstdint>

#include "editor/shapes.h"
#include "screen/backend.h"
#include "screen/console.h"

// The shapes, Line to FilledEllipse, stand together.
enum class Tool : uint8_t { Keys, Pen, Colour, HalfBlock, Shade, Line, Rect, Box, Ellipse, FilledEllipse, Fill };

// The tool's field on the status line while it is not K: columns 18-26.
constexpr int TOOL_FIELD_LEFT = 18, TOOL_FIELD_W = 9;

struct ToolState {
    Tool tool = Tool::Keys;    // the current tool
    uint8_t glyph = 0xDB;      // the pen's glyph: the full block, or the F-key's last pressed with a tool
    Half half = Half::Upper;   // half-block: the half of its Cell the cursor stands on
    bool pen_down = false;     // Enter put the pen down: every move paints where it arrives
    bool anchored = false;     // a shape's first point is marked (Space, or a press)
    Point anchor{};            // ... there
    int button = 0;            // the mouse button held since a press on the view (its key), 0 none
    Point last{};              // where the stroke painted last (its row in half rows in half-block)
    // The status field: what lies under it on row 1, what it drew, and
    // whether it shows; K shows none and puts back what lay under it.
    std::array<Cell, TOOL_FIELD_W> under{}, drawn{};
    bool field_shown = false;
};

extern ToolState T;

// The tools as a run starts (and after Alt-C): K, the full block, nothing
// held.
void toolinit();

// Alt-D: the list of tools on the bottom rows; a tool's letter chooses it,
// Esc keeps the current one.
void choosetool();

// The current tool's way with a key (keys and mouse reports alike): true
// when it took the key; false for a key it leaves to typing and the
// dispatcher, after lifting the pen and dropping a shape where the key
// changes more than the view and the colours.
bool toolkey(const KeyEvent &k);

// After the view is rendered: the shape being drawn over it, and the
// tool's field on the status line (the tool's letter, the pen's glyph or
// in half-block the half the cursor stands on, "Down" while the pen is).
void showtool();

// ------------------------------------------ what the tools draw (strokes.cpp)

// Whether the tool paints where it goes (pen, colour, half-block, shade),
// draws a shape between two points, or fills.
bool tool_paints(Tool t);
bool tool_shapes(Tool t);

// Paints once at p (a Cell; in half-block a pixel, its row in half rows),
// with the drawing background in the foreground's place when `other` (the
// right button): the pen's glyph, the colours, a pixel, a shade step
// (back, when other).
void paint_at(Point p, bool other);
// Paints every point of the line from T.last to p but T.last itself, and
// makes p the last.
void paint_to(Point p, bool other);

// The shape from a to b drawn into the picture, or shown over the view.
void draw_shape(Point a, Point b);
void preview_shape(Point a, Point b);

// Fills from the Cell at p with the pen's glyph and colours; or from the
// pixel at p (its row in half rows) with the drawing foreground.
void fill_at(Point p);
void fill_pixels_at(Point p);
