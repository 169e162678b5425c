"""Where the program's docks, tiles and cards are on the screen, worked out from the dock geometry
rules (scale 1, 96 dpi) independently of the program's own layout code, and what colour a tile of
each state shows."""

# Gradient top and bottom of a tile by state.
STATE_GRADIENTS = {
    "video": ((0xFF, 0x84, 0x67), (0xC0, 0x3C, 0x26)),   # coral
    "audio": ((0x24, 0xC1, 0xEA), (0x0A, 0x6A, 0x96)),   # cyan
    "paused": ((0x9C, 0x7F, 0x45), (0x5A, 0x45, 0x23)),  # amber
    "nonmedia": ((0x6B, 0x78, 0x90), (0x39, 0x42, 0x4F)),  # slate
}

# Where a tile's own colour shows: left of the icon square, below the gloss.
SAMPLE_X = 0.09
SAMPLE_Y = 0.66


def sizes(expand):
    s = 28 + 16 * expand
    g = 4 + 4 * expand
    p = 7 + 5 * expand
    return s, g, p, s + 2 * p


def dock_length(n, expand, vertical=False):
    s, g, p, _ = sizes(expand)
    if n == 0:
        return (64 + 26 * expand if vertical else 108 + 24 * expand) + 2 * p
    return n * s + (n - 1) * g + 2 * p


class Dock:
    """A dock body on the screen with its tile slots (x, y, size), in device pixels."""

    def __init__(self, x, y, width, height, slots, expand, vertical):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.slots = slots
        self.expand = expand
        self.vertical = vertical

    def slot_centre(self, i):
        x, y, s = self.slots[i]
        return (x + s / 2, y + s / 2)

    def sample_point(self, i):
        x, y, s = self.slots[i]
        return (x + SAMPLE_X * s, y + SAMPLE_Y * s)


def bottom_dock(n, expand, work=(0, 0, 1280, 800)):
    """A horizontal dock at the bottom edge, centred (the placement of a display without a record)."""
    left, top, right, bottom = work
    s, g, p, t = sizes(expand)
    length = dock_length(n, expand)
    bw, bh = max(1, round(length)), max(1, round(t))
    x = left + int((max(right - left, 1) - bw) / 2)
    y = bottom - bh
    slots = [(x + p + i * (s + g), y + p, s) for i in range(n)]
    return Dock(x, y, bw, bh, slots, expand, False)


def left_dock(n, expand, anchor_y, work=(0, 0, 1280, 800)):
    """A vertical dock docked to the left edge with its body's top at `anchor_y`."""
    left, top, right, bottom = work
    s, g, p, t = sizes(expand)
    length = dock_length(n, expand, vertical=True)
    bw, bh = max(1, round(t)), max(1, round(length))
    y = min(max(anchor_y, top), max(top, bottom - bh))
    slots = [(left + p, y + p + i * (s + g), s) for i in range(n)]
    return Dock(left, y, bw, bh, slots, expand, True)


def tile_colour(state, fraction=SAMPLE_Y):
    top, bottom = STATE_GRADIENTS[state]
    return tuple(round(a + (b - a) * fraction) for a, b in zip(top, bottom))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def classify_tile(rgb):
    """The state whose tile colour is nearest, or None when the pixel is no tile colour at all.
    Dimmed (idle opacity) and lit (hover veil) tiles are scaled or brightened versions, so the
    comparison is made on the colour's direction and, loosely, its brightness."""
    best, best_d = None, None
    for state in STATE_GRADIENTS:
        ref = tile_colour(state)
        for factor in (0.85, 0.92, 1.0, 1.08):
            d = distance(rgb, tuple(min(255, c * factor) for c in ref))
            if best_d is None or d < best_d:
                best, best_d = state, d
    return best if best_d is not None and best_d < 40 else None


# The dark card behind tooltips, notices, menus and panels.
def is_card(rgb):
    r, g, b = rgb
    return 8 <= r <= 40 and 10 <= g <= 44 and 16 <= b <= 56 and b >= r


def is_light_text(rgb):
    return min(rgb) >= 120
