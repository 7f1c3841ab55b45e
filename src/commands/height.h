// height.h - Alt-H, the picture's height.
#pragma once

// Asks for a new height on the bottom rows, 24 to 10,000; any other answer
// is told of and changes nothing, an empty one gives up. Rows cut off that
// show anything are asked about first. The cursor stays on the picture.
void askheight();
