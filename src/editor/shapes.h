// shapes.h - the drawing tools' geometry: lines, rectangles and ellipses
// as the Cells they cover, the region a flood fill reaches, and a Cell
// read and written as two half-block pixels.
//
// Pure functions: a picture is only read. The tools (commands/tools.h)
// write what these give through the picture operations of drawing.h.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/picture.h"
#include "screen/backend.h"

// A Cell of the picture, column and row from 1. Where pixels are meant the
// row counts half rows: 1 is the upper half of row 1, 2 its lower half.
struct Point {
    int x, y;
    bool operator==(const Point &) const = default;
};

// ------------------------------------------------------------- shapes ---

// The Cells of a straight line from a to b, a first and b last, each
// touching the one before by a side or a corner.
std::vector<Point> line_points(Point a, Point b);

// The rectangle between two opposite corners: its outline (every Cell
// once), or all of it.
std::vector<Point> rect_points(Point a, Point b, bool filled);

// The ellipse that fills the rectangle between two opposite corners: its
// outline, the same mirrored left to right and top to bottom, each Cell
// touching the next by a side or a corner; or filled, each row from its
// leftmost to its rightmost outline Cell.
std::vector<Point> ellipse_points(Point a, Point b, bool filled);

// ---------------------------------------------------------- flood fill ---

// The Cells reachable from start through their sides that have the same
// glyph and colours as it, start among them; none when start lies outside
// the picture.
std::vector<Point> flood_cells(const Picture &pic, Point start);

// The same for pixels (start's row in half rows): those of start's colour.
std::vector<Point> flood_pixels(const Picture &pic, Point start, bool ice);

// ---------------------------------------------------------- half blocks ---
// A Cell as two pixels, each one of the 16 colours: 0xDF shows (foreground,
// background), 0xDC (background, foreground), 0xDB (foreground, foreground);
// any other glyph, the blanks among them, (background, background). With
// ice the backgrounds are 0-15, else 0-7.

struct Pixels {
    int upper, lower;
    bool operator==(const Pixels &) const = default;
};

Pixels cell_pixels(Cell c, bool ice);
// The pixel of a Cell at a row of half rows.
int pixel_at(const Picture &pic, Point p, bool ice);

// The Cell that shows the pixels, where `was` stood (kept when it shows
// them already). The half drawn shows its colour exactly; the other keeps
// its colour where some glyph can show the pair with the backgrounds there
// are (always with ice), else it takes the nearest colour that can.
// Both halves alike are a blank on that background, or 0xDB where it is
// none; two colours 0xDF or 0xDC, the half drawn in the foreground where
// the other can be the background.
Cell pixels_cell(Pixels p, Half drawn, Cell was, bool ice);
