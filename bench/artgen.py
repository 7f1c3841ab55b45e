#!/usr/bin/env python3
"""artgen - seeded ANSI art in the style of the scene, for the benchmarks.

Real pieces are mostly block and shade glyphs (0xB0-0xDF) with a colour
change every few glyphs, blank stretches skipped with ESC[nC, spaces, some
plain text (a logo's caption, a menu's entries) and line-drawing frames.
About a fifth of their bytes are at 0x80 or above. Uniform random bytes look
nothing like that, and a reader tuned on them is tuned for nothing.

    artgen.py SEED ROWS > piece.ans      one piece of ROWS rows
    artgen.py --stream SEED ROWS > s.ans pieces of 25-600 rows, ROWS in all
"""
import random
import sys

ESC = b"\x1b["
SHADES = bytes([0xB0, 0xB1, 0xB2, 0xDB])
HALVES = bytes([0xDC, 0xDD, 0xDE, 0xDF, 0xDB])
FRAME = bytes([0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xBF, 0xC0, 0xD9, 0xC9, 0xBB, 0xC8, 0xBC])
WORDS = (b"the", b"files", b"message", b"bases", b"sysop", b"node", b"online", b"door",
         b"games", b"news", b"mail", b"upload", b"download", b"chat", b"logoff", b"call",
         b"ratio", b"welcome", b"to", b"of", b"and", b"[", b"]", b"-", b":", b"(c)", b"1996")


def sgr(rng, fg, bg):
    """A colour change as art editors write them: often only the part that
    changes, sometimes a full reset."""
    kind = rng.random()
    if kind < 0.15:
        return ESC + b"0;%d;%d%sm" % (30 + fg % 8, 40 + bg, b";1" if fg >= 8 else b"")
    if kind < 0.6:
        return ESC + b"%s%dm" % (b"1;" if fg >= 8 else b"0;", 30 + fg % 8)
    return ESC + b"%d;%dm" % (30 + fg % 8, 40 + bg)


def segment(rng, width, style):
    """Glyphs for one run between colour changes."""
    if style == "shade":
        base = rng.choice(SHADES)
        return bytes(base if rng.random() < 0.7 else rng.choice(SHADES) for _ in range(width))
    if style == "half":
        return bytes(rng.choice(HALVES) for _ in range(width))
    if style == "frame":
        return bytes([rng.choice(FRAME)]) * width
    words = b""
    while len(words) < width:
        words += rng.choice(WORDS) + b" "
    return words[:width]


def row(rng, art):
    """One row of 80 columns: runs of styles, gaps skipped by cursor-forward."""
    out = bytearray()
    x = 0
    fg, bg = rng.randrange(16), rng.randrange(8)
    while x < 80:
        r = rng.random()
        if r < 0.12 and x < 70:
            n = rng.randint(2, min(30, 79 - x))
            out += ESC + b"%dC" % n
            x += n
            continue
        if r < 0.2:
            n = min(80 - x, rng.randint(1, 6))
            out += b" " * n
            x += n
            continue
        fg = rng.randrange(16) if rng.random() < 0.8 else fg
        if rng.random() < 0.25:
            bg = rng.randrange(8)
        out += sgr(rng, fg, bg)
        style = rng.choices(("shade", "half", "frame", "text"), weights=art)[0]
        n = min(80 - x, rng.randint(1, 7) if style != "text" else rng.randint(4, 20))
        out += segment(rng, n, style)
        x += n
    if x < 80 or rng.random() < 0.5:
        out += ESC + b"0m\r\n"
    return bytes(out)


def piece(seed, rows):
    rng = random.Random(seed)
    # Each piece leans its own way: a logo of shades, a menu of frames and text.
    art = (rng.uniform(2, 6), rng.uniform(1, 4), rng.uniform(0.5, 2), rng.uniform(0.3, 1.5))
    return ESC + b"0m" + b"".join(row(rng, art) for _ in range(rows)) + ESC + b"0m"


def stream(seed, rows):
    """Pieces one after the other, as a viewer shows a pack, with rows rows
    in all (the programs read at most 10,000 rows of one file)."""
    rng = random.Random(seed)
    out = bytearray()
    while rows > 0:
        n = min(rows, rng.choice((25, 34, 50, 80, 120, 187, 250, 400, 596)))
        out += piece(rng.randrange(1 << 30), n)
        rows -= n
    return bytes(out)


if __name__ == "__main__":
    if sys.argv[1] == "--stream":
        sys.stdout.buffer.write(stream(int(sys.argv[2]), int(sys.argv[3])))
    else:
        sys.stdout.buffer.write(piece(int(sys.argv[1]), int(sys.argv[2])))
