// drawing.h - what every command does to the picture, and the view of it.
//
// Commands change E.pic only through these, in picture coordinates (column
// 1-80, row 1 up); each marks what it writes for the history (undo.h). None
// of them touches the screen: the main loop renders the view after every
// key (render_view), and so does a command that shows the picture while it
// works.
#pragma once

#include <cstdint>

#include "editor/editor.h"

// The Cell at (x, y) of the picture.
inline Cell cell(int x, int y) { return E.pic.rows[y - 1][x - 1]; }

// Writes one Cell.
void put_cell(int x, int y, Cell c);

// Copies the rectangle left..right, top..bottom so that its top-left Cell
// lands on (destleft, desttop); overlapping rectangles are copied as a whole.
// A rectangle that is empty or reaches outside the picture, at either end,
// is refused (false) and nothing changes.
bool move_cells(int left, int top, int right, int bottom, int destleft, int desttop);

// Blanks the rectangle with spaces in the attribute.
void blank_cells(int left, int top, int right, int bottom, uint8_t attr);

// Rows y..bottom move down one; row y becomes blank in the attribute and
// what was on row bottom is gone. The history keeps the move, not the rows.
void insert_row(int y, int bottom, uint8_t attr);
// Rows y+1..bottom move up one; row bottom becomes blank in the attribute.
void delete_row(int y, int bottom, uint8_t attr);

// Columns left..right of every row turn round by one, RowTurn::Left (the
// leftmost comes to the right end) or Right. The history keeps the move,
// not the Cells.
void turn_columns(int left, int right, RowTurn::Way way);

// The picture becomes rows tall (1 to MAX_PICTURE_ROWS): rows below are
// dropped, new ones are blank.
void set_height(int rows);
// Whether a picture row shows anything: a glyph, or a background.
bool row_used(int y);

// Every Cell of attribute from takes attribute to. The history keeps the
// two and which Cells, not the Cells.
void recolour(uint8_t from, uint8_t to);

// The picture is replaced whole, shown from view row top; every row counts
// as written. The history keeps the picture's file side as it was, with
// the editor's file name, iCE switch and file_cut as they stand: a load
// changes those after this.
void replace_picture(Picture pic, int top);

// The drawing colours as an attribute.
uint8_t drawing_attr();

// Shows the picture's rows E.view_top on in the view's screen rows (rows the
// picture lacks blank, and a screen row the terminal does not show), with its bright-background switch. Nothing else on
// the screen changes; the painter sends only the Cells that differ.
void render_view();
// The same for another picture shown in the view's place: a command's work
// in progress that is not the drawing yet.
void render(const Picture &pic);

// Moves the cursor for a movement key (a scan code): the arrows, Home and
// End; PgUp and PgDn to the view's top or bottom row, and from there a
// screen further; Ctrl-Home and Ctrl-End to the first and last row. The
// view follows the cursor. False for any other key.
bool move_cursor(int code);
// Scrolls the view by rows (up when negative) as far as the picture goes;
// the cursor keeps its row while the view shows it, else it goes to the
// view's nearest row.
void scroll_view(int rows);
