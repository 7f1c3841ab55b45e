// block.h - marking a rectangle of the canvas to move, copy, stamp or blank.
// Block rectangles are given row first: top, left, bottom, right.
#pragma once

#include "screen/console.h"

void blockedit();
void blockmove(int top, int left, int bottom, int right, ScreenImage *canvas);
void blockcopy(int top, int left, int bottom, int right, ScreenImage *canvas);
void blockdelete(int top, int left, int bottom, int right);
