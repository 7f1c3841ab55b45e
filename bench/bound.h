// bound.h - the fewest bytes any painter could bring a terminal up to date
// with, for the benchmarks to measure the painter against.
#pragma once

#include <cstddef>

#include "screen/console.h"
#include "screen/present.h"

// The bound for painting c over what p knows the terminal shows (see
// bound.cpp for what it counts).
size_t lower_bound(const Painter &p, const Console &c);

// The terminal the benchmarks paint for: xterm, 80x25, 16 colours.
TermCaps xterm_80x25();
