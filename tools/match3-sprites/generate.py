#!/usr/bin/env python3
"""Draws the match-3 board's pictures as small RGBA PNG files.

Every picture is computed here from simple shapes (discs, stripes, rings,
rounded tiles), so the set is our own and the same on every run:

    tools/match3-sprites/generate.py [--out content/resources/Match3/Sprites]

One picture per piece colour and special kind ("item_03",
"item_03_vertical_striped", ..., "item_ingredient"), per square tile
("square_light", "square_dark"), the win finale's trail ("win_trail") and per block layer ("block_WireBlock", ...; goal layers by their kind: "JellyBlock", "SolidBlock", ...),
named as the templates and level files name them.

The same pictures, with the star, check and cross marks of the goal icons and
the score bar, are also packed into the interface atlas the match-3 screen's
goal icons use ("Match3/Atlas/Goals": a picture and its ui.Atlas record);
a goal icon names its picture as the level's goal list does ("JellyBlock",
"INGREDIENT", "star", "item_02", ...):

    tools/match3-sprites/generate.py [--atlas content/resources/Match3/Atlas]
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from picture_files import png, shade  # noqa: E402

SIZE = 48

COLOURS = [
    (230, 57, 70),    # red
    (244, 162, 38),   # orange
    (250, 215, 60),   # yellow
    (72, 187, 92),    # green
    (58, 134, 230),   # blue
    (160, 82, 200),   # purple
]

KINDS = ["horizontal_striped", "vertical_striped", "package", "multicolor", "marmalade", "spiral", "timebomb"]

BLOCKS = {
    "block_BigBlock": ((120, 92, 70), "bricks"),
    "block_CreeperBlock": ((96, 150, 60), "leaf"),
    "block_CreeperVineBlock": ((70, 120, 45), "vine"),
    "JellyBlock": ((240, 140, 190), "jelly"),
    "SolidBlock": ((150, 150, 160), "bricks"),
    "SolidBlock_2": ((110, 110, 125), "bricks"),
    "SugarSquare": ((245, 235, 215), "dots"),
    "block_ThrivingBlock": ((200, 90, 60), "dots"),
    "block_UndestrBlock": ((60, 60, 70), "cross"),
    "block_WireBlock": ((180, 180, 190), "wire"),
}


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    def __init__(self):
        self.px = [(0, 0, 0, 0)] * (SIZE * SIZE)

    def put(self, x, y, rgb, a=255):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y * SIZE + x] = (rgb[0], rgb[1], rgb[2], a)

    def each(self, fn):
        for y in range(SIZE):
            for x in range(SIZE):
                # Centre of the pixel, -1 .. 1 with y up.
                u = (x + 0.5) / SIZE * 2 - 1
                v = 1 - (y + 0.5) / SIZE * 2
                out = fn(u, v, self.px[y * SIZE + x])
                if out is not None:
                    self.px[y * SIZE + x] = out

    def data(self):
        return png(SIZE, SIZE, self.px)


def disc(canvas, colour, radius=0.86):
    def paint(u, v, old):
        r = math.hypot(u, v)
        if r > radius:
            return None
        light = 1.15 - 0.45 * (r / radius) + 0.25 * max(0.0, -u * 0.5 + v * 0.7) * (1 - r / radius)
        rgb = shade(colour, light)
        if r > radius - 0.1:
            rgb = shade(colour, 0.6)
        return rgb + (255,)
    canvas.each(paint)


def piece(index, kind):
    colour = COLOURS[index]
    c = Canvas()
    if kind == "package":
        def tile(u, v, old):
            if max(abs(u), abs(v)) > 0.82:
                return None
            rgb = shade(colour, 1.05 if max(abs(u), abs(v)) < 0.72 else 0.6)
            if abs(u) < 0.12 or abs(v) < 0.12:
                rgb = (250, 250, 250)
            return rgb + (255,)
        c.each(tile)
        return c
    if kind == "marmalade":
        disc(c, colour, 0.6)
        def wings(u, v, old):
            if old[3] == 0 and (math.hypot(u - 0.62, v - 0.35) < 0.3 or math.hypot(u + 0.62, v - 0.35) < 0.3):
                return (245, 245, 250, 230)
            return None
        c.each(wings)
        return c
    disc(c, colour)
    if kind in ("horizontal_striped", "vertical_striped"):
        def stripes(u, v, old):
            if old[3] == 0:
                return None
            w = v if kind == "horizontal_striped" else u
            return (250, 250, 250, 255) if int((w + 1) * 4) % 2 == 0 and abs(w) < 0.7 else None
        c.each(stripes)
    elif kind == "multicolor":
        def rainbow(u, v, old):
            if old[3] == 0 or math.hypot(u, v) > 0.7:
                return None
            sector = int((math.atan2(v, u) + math.pi) / (2 * math.pi) * len(COLOURS)) % len(COLOURS)
            return COLOURS[sector] + (255,)
        c.each(rainbow)
    elif kind == "spiral":
        def swirl(u, v, old):
            r = math.hypot(u, v)
            if old[3] == 0 or r > 0.75:
                return None
            phase = (math.atan2(v, u) / (2 * math.pi) + r * 2.5) % 1.0
            return (255, 255, 255, 255) if phase < 0.25 else None
        c.each(swirl)
    elif kind == "timebomb":
        def ring(u, v, old):
            r = math.hypot(u, v)
            if old[3] == 0:
                return None
            if 0.45 < r < 0.6 or (r < 0.45 and abs(u) < 0.06 and v > 0):
                return (30, 30, 35, 255)
            return None
        c.each(ring)
    return c


def ingredient():
    c = Canvas()
    def acorn(u, v, old):
        if v > 0.25 and abs(u) < 0.75 and v < 0.6:
            return (110, 70, 40, 255)
        if math.hypot(u, (v + 0.05) * 1.2) < 0.7 and v <= 0.25:
            return shade((200, 140, 70), 1.1 - 0.4 * math.hypot(u, v)) + (255,)
        if abs(u) < 0.07 and 0.6 <= v < 0.85:
            return (90, 60, 35, 255)
        return None
    c.each(acorn)
    return c


def glow():
    """A soft warm spark: the trail that flies to a piece in the win finale."""
    c = Canvas()
    def spark(u, v, old):
        r = math.hypot(u, v)
        if r >= 1:
            return None
        return (255, 236, 150, int(255 * (1 - r) ** 1.5))
    c.each(spark)
    return c


def square(light):
    base = (70, 110, 170) if light else (52, 86, 140)
    c = Canvas()
    c.each(lambda u, v, old: base + (215,) if max(abs(u), abs(v)) < 0.96 else shade(base, 0.7) + (215,))
    return c


def block(colour, pattern):
    c = Canvas()
    def paint(u, v, old):
        edge = max(abs(u), abs(v))
        rgb = shade(colour, 1.0 if edge < 0.88 else 0.65)
        a = 255
        if pattern == "bricks":
            row = int((v + 1) * 3)
            shift = 0.33 if row % 2 else 0.0
            if abs(((v + 1) * 3) % 1.0) < 0.08 or abs(((u + 1 + shift) * 1.5) % 1.0) < 0.05:
                rgb = shade(colour, 0.7)
        elif pattern == "jelly":
            a = 170
            rgb = mix(colour, (255, 255, 255), max(0.0, 0.5 - math.hypot(u + 0.4, v - 0.4)))
        elif pattern == "dots":
            if math.hypot(((u + 1) * 2) % 1.0 - 0.5, ((v + 1) * 2) % 1.0 - 0.5) < 0.18:
                rgb = shade(colour, 0.75)
        elif pattern == "cross":
            if abs(u - v) < 0.12 or abs(u + v) < 0.12:
                rgb = (150, 150, 160)
        elif pattern == "wire":
            if abs(((u + v + 2) * 2.5) % 1.0 - 0.5) < 0.12 or abs(((u - v + 2) * 2.5) % 1.0 - 0.5) < 0.12:
                rgb = (200, 200, 210)
            else:
                return None
        elif pattern in ("leaf", "vine"):
            if abs(math.sin(u * 5 + v * 3)) < 0.3:
                rgb = shade(colour, 1.3)
        return rgb + (a,)
    c.each(paint)
    return c


def star(fill, edge):
    """A five-pointed star; the score bar's marker and the star goal's icon."""
    c = Canvas()
    outer, inner = 0.92, 0.4
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / 5
        points.append((r * math.cos(a), r * math.sin(a) - 0.06))

    def inside(u, v):
        hit = False
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            if (y0 > v) != (y1 > v) and u < x0 + (v - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    def edge_distance(u, v):
        best = 9.0
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(u - x0 - t * dx, v - y0 - t * dy))
        return best

    def paint(u, v, old):
        if not inside(u, v):
            return None
        if edge_distance(u, v) < 0.09:
            return edge + (255,)
        return shade(fill, 1.1 - 0.25 * (v + 1) / 2) + (255,)
    c.each(paint)
    return c


def stroke_mark(colour, segments, width=0.17):
    """Thick round-ended strokes with a dark rim: the check and cross marks."""
    c = Canvas()

    def distance(u, v):
        best = 9.0
        for (x0, y0), (x1, y1) in segments:
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(u - x0 - t * dx, v - y0 - t * dy))
        return best

    def paint(u, v, old):
        d = distance(u, v)
        if d < width:
            return colour + (255,)
        if d < width + 0.08:
            return shade(colour, 0.45) + (255,)
        return None
    c.each(paint)
    return c


def atlas(pictures):
    """Packs the pictures in rows (first name at the top left) into one PNG
    and the ui.Atlas record that names each one's place from the bottom left."""
    names = sorted(pictures)
    columns = 8
    rows = (len(names) + columns - 1) // columns
    width, height = columns * SIZE, rows * SIZE
    px = [(0, 0, 0, 0)] * (width * height)
    sprites = []
    for i, name in enumerate(names):
        col, row = i % columns, i // columns
        source = pictures[name].px
        for y in range(SIZE):
            top = (row * SIZE + y) * width + col * SIZE
            px[top:top + SIZE] = source[y * SIZE:(y + 1) * SIZE]
        sprites.append({"name": name, "x": col * SIZE, "y": height - (row + 1) * SIZE, "width": SIZE, "height": SIZE})
    return png(width, height, px), sprites


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "content", "resources", "Match3", "Sprites"))
    parser.add_argument("--atlas", default=os.path.join(here, "..", "..", "content", "resources", "Match3", "Atlas"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    pictures = {}
    for i in range(len(COLOURS)):
        pictures["item_%02d" % (i + 1)] = piece(i, None)
        for kind in KINDS:
            pictures["item_%02d_%s" % (i + 1, kind)] = piece(i, kind)
    pictures["item_ingredient"] = ingredient()
    pictures["win_trail"] = glow()
    pictures["square_light"] = square(True)
    pictures["square_dark"] = square(False)
    for name, (colour, pattern) in BLOCKS.items():
        pictures[name] = block(colour, pattern)
    for name, canvas in sorted(pictures.items()):
        with open(os.path.join(args.out, name + ".png"), "wb") as f:
            f.write(canvas.data())
    print("%d pictures in %s" % (len(pictures), os.path.normpath(args.out)))

    # The goal icons show the board's pictures (the ingredient under its goal
    # name), the marks of a goal that is done or failed, and the stars.
    icons = {name: canvas for name, canvas in pictures.items() if not name.startswith("square_") and name != "win_trail"}
    icons["INGREDIENT"] = pictures["item_ingredient"]
    icons["star"] = star((250, 200, 40), (150, 95, 10))
    icons["star_empty"] = star((95, 105, 135), (55, 60, 85))
    icons["check"] = stroke_mark((80, 200, 90), [((-0.62, 0.02), (-0.2, -0.45)), ((-0.2, -0.45), (0.65, 0.55))])
    icons["cross"] = stroke_mark((225, 60, 60), [((-0.55, -0.55), (0.55, 0.55)), ((-0.55, 0.55), (0.55, -0.55))])
    data, sprites = atlas(icons)
    os.makedirs(args.atlas, exist_ok=True)
    with open(os.path.join(args.atlas, "Goals.png"), "wb") as f:
        f.write(data)
    record = {"$type": "ui.Atlas", "texture": "Match3/Atlas/Goals", "sprites": sprites}
    with open(os.path.join(args.atlas, "Goals.asset.json"), "w") as f:
        json.dump(record, f, indent=1)
        f.write("\n")
    print("%d goal icons in %s" % (len(sprites), os.path.normpath(os.path.join(args.atlas, "Goals.png"))))


if __name__ == "__main__":
    main()
