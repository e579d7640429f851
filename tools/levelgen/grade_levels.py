#!/usr/bin/env python3
"""Grades solved challenge layouts and writes the shipped level file in rising difficulty.

    grade_levels.py --layouts CANDIDATES --hard H.tsv --normal N.tsv --easy E.tsv
                    --out LEVELS.txt --report GRADES.tsv --plot DIFFICULTY.png [--min-levels 300]

The TSVs are `quorvel-levelgen solve` reports of the candidate file, one per computer strength.
Only the standard library is used (the plot is a PNG written by hand).

A level's lives depend on its place (levels 1-2 get three extra lives, 3-6 two, 7-13 one), so the
grade uses what does not: the targets, the shots the hard computer needed, the lives it had to
spend, and how often the hard, normal and easy computers won it.
"""
import argparse
import struct
import sys
import zlib


def bonus_lives(level):
    return 3 if level < 3 else 2 if level < 7 else 1 if level < 14 else 0


def read_report(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            cells = dict(zip(header, line.rstrip("\n").split("\t")))
            if not cells.get("level"):
                continue
            won, seeds = cells["seeds_won"].split("/")
            rows[int(cells["level"])] = {
                "targets": int(cells["targets"]),
                "lives": int(cells["lives"]),
                "won": int(won),
                "seeds": int(seeds),
                "shots": int(cells["shots"]),
                "margin": int(cells["margin"]),
            }
    return rows


def layout_lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        return [line.rstrip("\r\n") for line in f if line.strip()]


class Grade:
    def __init__(self, level, hard, normal, easy):
        self.old = level
        self.targets = hard["targets"]
        self.shots = hard["shots"]
        # Lives the hard computer had over the targets' own half: a margin that holds at any place.
        self.spare = hard["margin"] - bonus_lives(level)
        self.base_lives = max(1, self.targets // 2)
        self.hard_won = hard["won"]
        self.normal_won = normal["won"] if normal else 0
        self.easy_won = easy["won"] if easy else 0
        self.normal_spare = normal["margin"] - bonus_lives(level) if normal and normal["won"] else None
        self.easy_spare = easy["margin"] - bonus_lives(level) if easy and easy["won"] else None
        seeds = hard["seeds"]
        used = 1.0 - self.spare / self.base_lives  # share of the base lives spent
        self.difficulty = (0.6 * self.targets + 0.4 * self.shots + 1.5 * used
                           + 0.7 * (seeds - self.hard_won) + 0.8 * (seeds - self.normal_won)
                           + 0.4 * (seeds - self.easy_won))

    def weak_player_wins(self, new_level):
        """The normal or easy computer won it with the lives it gets at `new_level`."""
        bonus = bonus_lives(new_level)
        return any(s is not None and s + bonus >= 1 for s in (self.normal_spare, self.easy_spare))


# A 5x7 font for the plot's labels.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "C": "01110 10001 10000 10000 10000 10001 01110",
    "D": "11110 10001 10001 10001 10001 10001 11110", "E": "11111 10000 10000 11110 10000 10000 11111",
    "F": "11111 10000 10000 11110 10000 10000 10000", "G": "01110 10001 10000 10111 10001 10001 01111",
    "H": "10001 10001 10001 11111 10001 10001 10001", "I": "01110 00100 00100 00100 00100 00100 01110",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "R": "11110 10001 10001 11110 10100 10010 10001", "S": "01111 10000 10000 01110 00001 00001 11110",
    "T": "11111 00100 00100 00100 00100 00100 00100", "U": "10001 10001 10001 10001 10001 10001 01110",
    "V": "10001 10001 10001 10001 10001 01010 00100", "W": "10001 10001 10001 10101 10101 10101 01010",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "B": "11110 10001 10001 11110 10001 10001 11110",
    " ": "00000 00000 00000 00000 00000 00000 00000", "-": "00000 00000 00000 11111 00000 00000 00000",
    ".": "00000 00000 00000 00000 00000 01100 01100", "(": "00010 00100 01000 01000 01000 00100 00010",
    ")": "01000 00100 00010 00010 00010 00100 01000", ",": "00000 00000 00000 00000 01100 00100 01000",
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [list(colour) * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][3 * x:3 * x + 3] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(x - width // 2, y - width // 2, x + (width - 1) // 2, y + (width - 1) // 2, c)

    def text(self, x, y, s, c, scale=2):
        for ch in s.upper():
            rows = FONT.get(ch, FONT[" "]).split()
            for r, bits in enumerate(rows):
                for k, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + k * scale, y + r * scale, x + k * scale + scale - 1,
                                  y + r * scale + scale - 1, c)
            x += 6 * scale

    def save(self, path):
        raw = b"".join(b"\0" + bytes(row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def plot(levels, path):
    """Difficulty (dots) and its mean over ten levels (line), and the shots needed, by level."""
    w, h = 1200, 700
    left, right, top, bottom = 90, 30, 60, 80
    c = Canvas(w, h, (250, 247, 240))
    ink, grid = (40, 40, 40), (220, 214, 200)
    dot_col, mean_col, shot_col = (70, 110, 170), (200, 70, 40), (120, 160, 90)
    n = len(levels)
    top_value = max(max(g.difficulty for g in levels), max(g.shots for g in levels))
    top_value = int(top_value / 5 + 1) * 5

    def px(i):
        return left + (w - left - right) * (i - 1) / max(1, n - 1)

    def py(v):
        return h - bottom - (h - top - bottom) * v / top_value

    for v in range(0, top_value + 1, 5):
        c.line(left, py(v), w - right, py(v), grid)
        c.text(left - 14 - 12 * len(str(v)), py(v) - 7, str(v), ink)
    for i in [1] + list(range(50, n + 1, 50)):
        c.line(px(i), h - bottom, px(i), h - bottom + 6, ink)
        c.text(px(i) - 6 * len(str(i)), h - bottom + 12, str(i), ink)
    c.line(left, top, left, h - bottom, ink, 2)
    c.line(left, h - bottom, w - right, h - bottom, ink, 2)
    for i, g in enumerate(levels, 1):
        c.rect(px(i) - 1, py(g.shots) - 1, px(i) + 1, py(g.shots) + 1, shot_col)
        c.rect(px(i) - 2, py(g.difficulty) - 2, px(i) + 2, py(g.difficulty) + 2, dot_col)
    prev = None
    for i in range(1, n + 1):
        window = levels[max(0, i - 10):i]
        mean = sum(g.difficulty for g in window) / len(window)
        if prev:
            c.line(prev[0], prev[1], px(i), py(mean), mean_col, 3)
        prev = (px(i), py(mean))
    c.text(left, 18, "DIFFICULTY BY LEVEL", ink, 3)
    c.rect(w - 560, 22, w - 552, 30, dot_col)
    c.text(w - 544, 20, "DIFFICULTY", ink)
    c.rect(w - 400, 24, w - 380, 27, mean_col)
    c.text(w - 372, 20, "MEAN OF 10", ink)
    c.rect(w - 220, 23, w - 216, 28, shot_col)
    c.text(w - 206, 20, "SHOTS NEEDED", ink)
    c.text((w - 5 * 12) // 2, h - 36, "LEVEL", ink)
    c.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--layouts", required=True)
    ap.add_argument("--hard", required=True)
    ap.add_argument("--normal", required=True)
    ap.add_argument("--easy", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--plot", required=True)
    ap.add_argument("--min-levels", type=int, default=300)
    ap.add_argument("--step", type=float, default=1.5,
                    help="most a level may be harder than the hardest of the ten before it")
    a = ap.parse_args()

    lines = layout_lines(a.layouts)
    hard, normal, easy = read_report(a.hard), read_report(a.normal), read_report(a.easy)
    grades, dropped = [], {"not won": 0, "no lives to spare": 0, "a step too steep": 0}
    for level in range(1, len(lines)):
        h = hard.get(level)
        if not h or h["won"] == 0:
            dropped["not won"] += 1
            continue
        g = Grade(level, h, normal.get(level), easy.get(level))
        if g.spare < 1:  # won only thanks to the extra lives of its old place, or with none left
            dropped["no lives to spare"] += 1
            continue
        grades.append(g)

    # The easiest first; the first ten only from levels a weaker player wins.
    grades.sort(key=lambda g: (g.difficulty, g.old))
    first = [g for g in grades if g.weak_player_wins(10)][:10]
    if len(first) < 10:
        sys.exit("grade_levels: fewer than ten levels won by the normal or easy computer")
    chosen = {id(g) for g in first}
    ordered = first + [g for g in grades if id(g) not in chosen]
    kept = []
    for g in ordered:
        window = kept[-10:]
        if len(window) == 10 and g.difficulty > max(x.difficulty for x in window) + a.step:
            dropped["a step too steep"] += 1
            continue
        kept.append(g)
    if len(kept) < a.min_levels:
        sys.exit(f"grade_levels: only {len(kept)} levels kept, {a.min_levels} needed")

    with open(a.out, "w", encoding="utf-8", newline="") as f:
        f.write(lines[0] + "\n")  # layout 0, which no level plays
        for g in kept:
            f.write(lines[g.old] + "\n")
    with open(a.report, "w", encoding="utf-8") as f:
        f.write("level\tfrom_level\ttargets\tlives\tshots\tmargin\thard_won\tnormal_won\teasy_won"
                "\tdifficulty\n")
        for i, g in enumerate(kept, 1):
            lives = g.targets // 2 + bonus_lives(i)
            margin = g.spare + bonus_lives(i)
            f.write(f"{i}\t{g.old}\t{g.targets}\t{lives}\t{g.shots}\t{margin}\t{g.hard_won}"
                    f"\t{g.normal_won}\t{g.easy_won}\t{g.difficulty:.2f}\n")
    plot(kept, a.plot)
    print(f"grade_levels: kept {len(kept)} of {len(lines) - 1} levels; dropped "
          + ", ".join(f"{n} {why}" for why, n in dropped.items()))
    steps = [kept[i].difficulty - max(x.difficulty for x in kept[max(0, i - 10):i])
             for i in range(1, len(kept))]
    print(f"grade_levels: difficulty {kept[0].difficulty:.2f} to {kept[-1].difficulty:.2f}; "
          f"largest step over the ten before {max(steps):.2f}; "
          f"mean shots {sum(g.shots for g in kept) / len(kept):.1f}")


if __name__ == "__main__":
    main()
