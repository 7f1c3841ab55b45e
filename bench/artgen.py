#!/usr/bin/env python3
"""artgen - seeded ANSI art in the style of the scene, for the benchmarks.

Real pieces are mostly block and shade glyphs (0xB0-0xDF) with a colour
change every few glyphs, blank stretches skipped with ESC[nC, spaces, some
plain text (a logo's caption, a menu's entries) and line-drawing frames.
About a fifth of their bytes are at 0x80 or above. Uniform random bytes look
nothing like that, and a reader tuned on them is tuned for nothing.

The same pieces come as Vorel drawings too: the colour changes as {B and {F
codes (only the half that changes, as the editor writes them), skipped
stretches as spaces, 79 columns, every line ended.

    artgen.py SEED ROWS > piece.ans      one piece of ROWS rows
    artgen.py --stream SEED ROWS > s.ans pieces of 25-600 rows, ROWS in all
    artgen.py --vorel ...                either of them as a Vorel drawing
    artgen.py --stats FILE               the figures above, of any file
"""
import random
import re
import sys

ESC = b"\x1b["
SHADES = bytes([0xB0, 0xB1, 0xB2, 0xDB])
HALVES = bytes([0xDC, 0xDD, 0xDE, 0xDF, 0xDB])
FRAME = bytes([0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xBF, 0xC0, 0xD9, 0xC9, 0xBB, 0xC8, 0xBC])
WORDS = (b"the", b"files", b"message", b"bases", b"sysop", b"node", b"online", b"door",
         b"games", b"news", b"mail", b"upload", b"download", b"chat", b"logoff", b"call",
         b"ratio", b"welcome", b"to", b"of", b"and", b"[", b"]", b"-", b":", b"(c)", b"1996")


DOTS = bytes([0xF9, 0xFA, 0xFE, 0xF7, 0x9A, 0x8E, 0xAF, 0xAE])
# Vorel's values: background 1-8, foreground 1-9 then A-G.
VOREL_FG = b"123456789ABCDEFG"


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
    if style == "dots":
        return bytes(rng.choice(DOTS) for _ in range(width))
    words = b""
    while len(words) < width:
        words += rng.choice(WORDS) + b" "
    return words[:width]


def events(rng, art):
    """One row of 80 columns as what a viewer meets: ("skip", n) for a gap
    jumped with cursor-forward, ("text", bytes) for spaces and glyphs in the
    colours in force, ("colour", fg, bg, sgr) for a change."""
    out = []
    x = 0
    fg, bg = rng.randrange(16), rng.randrange(8)
    while x < 80:
        r = rng.random()
        if r < 0.12 and x < 70:
            n = rng.randint(2, min(30, 79 - x))
            out.append(("skip", n))
            x += n
            continue
        if r < 0.28:
            n = min(80 - x, rng.randint(1, 8))
            out.append(("text", b" " * n))
            x += n
            continue
        fg = rng.randrange(16) if rng.random() < 0.8 else fg
        if rng.random() < 0.25:
            bg = rng.randrange(8)
        out.append(("colour", fg, bg, sgr(rng, fg, bg)))
        style = rng.choices(("shade", "half", "frame", "text", "dots"), weights=art)[0]
        n = min(80 - x, rng.randint(1, 7) if style != "text" else rng.randint(4, 20))
        out.append(("text", segment(rng, n, style)))
        x += n
    return out


def ansi_row(row):
    """A row as ANSI: a full row wraps by itself, a shorter one ends with a
    reset and a line end."""
    out = bytearray()
    for e in row:
        if e[0] == "skip":
            out += ESC + b"%dC" % e[1]
        elif e[0] == "text":
            out += e[1]
        else:
            out += e[3]
    return bytes(out)


class Vorel:
    """Rows as the editor writes them: codes for the half of the colours
    that changed, 79 columns, trailing blanks trimmed, CR LF."""

    def __init__(self):
        self.fg, self.bg = None, None

    def row(self, row):
        out = bytearray()
        fg, bg = 7, 0
        for e in row:
            if e[0] == "skip":
                fg, bg = 7, 0  # ESC[nC leaves the colours; spaces show the default
                out += self.codes(fg, bg) + b" " * e[1]
            elif e[0] == "text":
                out += self.codes(fg, bg) + e[1]
            else:
                fg, bg = e[1], e[2]
        del out[79 + out.count(b"{") * 3:]
        return bytes(out).rstrip(b" ") + b"\r\n"

    def codes(self, fg, bg):
        out = b""
        if bg != self.bg:
            out += b"{B" + bytes([ord("1") + bg])
        if fg != self.fg:
            out += b"{F" + bytes([VOREL_FG[fg]])
        self.fg, self.bg = fg, bg
        return out


def piece(seed, rows, vorel=False):
    rng = random.Random(seed)
    # Each piece leans its own way: a logo of shades, a menu of frames and text.
    art = (rng.uniform(2, 6), rng.uniform(1, 4), rng.uniform(0.5, 2), rng.uniform(1, 3), rng.uniform(0, 0.4))
    lines = [events(rng, art) for _ in range(rows)]
    if vorel:
        v = Vorel()
        return b"".join(v.row(r) for r in lines)
    out = ESC + b"0m"
    for r in lines:
        # A row that ends in blanks ends early with a line end; a full one wraps.
        short = False
        while r and (r[-1][0] == "skip" or (r[-1][0] == "text" and not r[-1][1].strip(b" "))):
            r, short = r[:-1], True
        out += ansi_row(r) + (ESC + b"0m\r\n" if short else b"")
    return out + ESC + b"0m"


def stream(seed, rows, vorel=False):
    """Pieces one after the other, as a viewer shows a pack, with rows rows
    in all (the programs read at most 10,000 rows of one file)."""
    rng = random.Random(seed)
    out = bytearray()
    while rows > 0:
        n = min(rows, rng.choice((25, 34, 50, 80, 120, 187, 250, 400, 596)))
        out += piece(rng.randrange(1 << 30), n, vorel)
        rows -= n
    return bytes(out)


def stats(data):
    """What makes art art, in figures."""
    high = sum(b >= 0x80 for b in data)
    blocks = sum(0xB0 <= b <= 0xDF for b in data)
    changes = len(re.findall(rb"\x1b\[[0-9;]*m", data)) + len(re.findall(rb"\{[BF]", data))
    glyphs = len(re.sub(rb"\x1b\[[0-9;]*[A-Za-z]|\{[BF].|\r\n", b"", data))
    skips = len(re.findall(rb"\x1b\[[0-9]*C", data))
    return (f"{len(data)} bytes, {100 * high / max(len(data), 1):.1f}% at 0x80 or above "
            f"({100 * blocks / max(high, 1):.0f}% of them 0xB0-0xDF), a colour change every "
            f"{glyphs / max(changes, 1):.1f} glyphs, {skips} cursor-forward runs")


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[0] == "--stats":
        print(stats(open(args[1], "rb").read()))
        sys.exit(0)
    vorel = args[0] == "--vorel"
    args = args[vorel:]
    if args[0] == "--stream":
        sys.stdout.buffer.write(stream(int(args[1]), int(args[2]), vorel))
    else:
        sys.stdout.buffer.write(piece(int(args[0]), int(args[1]), vorel))
