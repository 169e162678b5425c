#!/usr/bin/env python3
"""Pixel checks of the Windows smoke test. Reads a binary PPM of the screen on stdin.

  probe                  exit 0 once three tile colours are on screen
  collapsed              checks the collapsed dock; prints "cx cy coral_w cyan_w amber_w"
  expanded CX CY W W W   checks that every tile grew from the collapsed widths
"""
import colorsys
import sys

SCREEN_W, SCREEN_H = 1280, 800


def read_ppm(data):
    parts = []
    i = 0
    while len(parts) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        parts.append(data[i:j])
        i = j
    i += 1
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[i:i + w * h * 3]


def classify(r, g, b):
    h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    hue = h * 360
    if s < 0.45 or v < 0.35:
        return None
    if (hue >= 345 or hue <= 20) and v > 0.7:
        return "coral"
    if 185 <= hue <= 200 and v > 0.6:
        return "cyan"
    if 30 <= hue <= 48 and s > 0.5:
        return "amber"
    return None


def clusters(w, h, px):
    """Per colour, the bounding box and size of its largest group of columns: stray pixels of a
    similar hue elsewhere (an icon's inner colours, anti-aliased edges) do not widen it."""
    points = {}
    for y in range(h - 160, h):
        row = y * w * 3
        for x in range(w):
            o = row + x * 3
            c = classify(px[o], px[o + 1], px[o + 2])
            if c is not None:
                points.setdefault(c, []).append((x, y))
    found = {}
    for c, pts in points.items():
        columns = {}
        for x, _ in pts:
            columns[x] = columns.get(x, 0) + 1
        runs, start, prev = [], None, None
        for x in sorted(columns):
            if start is None or x > prev + 2:
                if start is not None:
                    runs.append((start, prev))
                start = x
            prev = x
        runs.append((start, prev))
        best = max(runs, key=lambda r: sum(n for x, n in columns.items() if r[0] <= x <= r[1]))
        mine = [(x, y) for x, y in pts if best[0] <= x <= best[1]]
        # Rows with only a few pixels are edges of other shapes; the tile's rows are dense.
        found[c] = [min(x for x, _ in mine), min(y for _, y in mine), max(x for x, _ in mine),
                    max(y for _, y in mine), len(mine)]
    return found


def fail(msg):
    print("win32-smoke: " + msg, file=sys.stderr)
    sys.exit(1)


def distinct_colours(w, px, x0, y0, size):
    seen = set()
    for y in range(y0, y0 + size):
        for x in range(x0, x0 + size):
            o = (y * w + x) * 3
            seen.add(bytes(px[o:o + 3]))
    return len(seen)


def main():
    stage = sys.argv[1].split()
    w, h, px = read_ppm(sys.stdin.buffer.read())
    if (w, h) != (SCREEN_W, SCREEN_H):
        fail(f"screen is {w}x{h}, expected {SCREEN_W}x{SCREEN_H}")
    found = clusters(w, h, px)
    missing = [c for c in ("coral", "cyan", "amber") if c not in found or found[c][4] < 40]
    if missing:
        fail("no tile in " + ", ".join(missing) + " near the bottom of the screen")
    if stage[0] == "probe":
        return
    centres = {c: ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2) for c, b in found.items()}
    widths = {c: b[2] - b[0] + 1 for c, b in found.items()}
    order = sorted(("coral", "cyan", "amber"), key=lambda c: centres[c][0])
    if order != ["coral", "cyan", "amber"]:
        fail("tiles are in the order " + ", ".join(order))
    mid = (centres["coral"][0] + centres["amber"][0]) / 2
    if abs(mid - SCREEN_W / 2) > 4 or abs(centres["cyan"][0] - SCREEN_W / 2) > 4:
        fail(f"tiles are not centred: middle at {mid:.1f}, cyan at {centres['cyan'][0]:.1f}")
    gap_l = centres["cyan"][0] - centres["coral"][0]
    gap_r = centres["amber"][0] - centres["cyan"][0]
    if abs(gap_l - gap_r) > 2:
        fail(f"tiles are unevenly spaced: {gap_l:.1f} and {gap_r:.1f} px apart")
    for c in ("coral", "cyan", "amber"):
        bottom = found[c][3]
        if not (SCREEN_H - 40 <= bottom < SCREEN_H):
            fail(f"{c} tile ends at row {bottom}, not at the bottom edge")
    if stage[0] == "collapsed":
        b = found["coral"]
        # Rounded: the tile's colour spans less of its top row than of its middle row.
        def run(y):
            xs = [x for x in range(b[0], b[2] + 1)
                  if classify(*px[(y * w + x) * 3:(y * w + x) * 3 + 3]) == "coral"]
            return max(xs) - min(xs) + 1 if xs else 0
        if not run(b[1]) + 4 <= run((b[1] + b[3]) // 2):
            fail("the coral tile has square corners")
        # Anti-aliased: a corner holds blends, not just tile and background.
        if distinct_colours(w, px, b[0], b[1], 6) < 4:
            fail("the coral tile's corner is not anti-aliased")
        cy = int(centres["cyan"][1])
        print(int(centres["cyan"][0]), cy, widths["coral"], widths["cyan"], widths["amber"])
        return
    before = [int(v) for v in stage[3:6]]
    after = [widths["coral"], widths["cyan"], widths["amber"]]
    for name, a, b in zip(("coral", "cyan", "amber"), before, after):
        if not (b >= a + 6 and 40 <= b <= 48):
            fail(f"{name} tile is {b} px wide after hovering (was {a}); expected about 44")
    print(" ".join(str(v) for v in after))


if __name__ == "__main__":
    main()
