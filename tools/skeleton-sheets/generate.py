#!/usr/bin/env python3
"""Draws placeholder frame sheets for skeletal figures of the garden map.

Every frame is computed here from simple shapes (boxes, discs, roofs), so the
pictures are our own and the same on every run. Two figures are written,
each as one sheet per animation ("<figure>_<animation>.png") and a data
asset "<figure>_SkeletonData.asset.json" naming them in the frame-sheet
format of content/README.md ("Skeleton figures and their frame sheets"):

    tools/skeleton-sheets/generate.py [--out content/resources/Garden/Skeletons]
                                      [--prefix Garden/Skeletons]
                                      [--building 1] [--character walker]

- A building (named by its id, default "1"): for the states 1 (shabby),
  2 (ordinary) and 3 (first style) the actions 0 idle, 1 click, 2 choose,
  3 select, 4 change, 5 create and 6 destroy, named "<state>_<action>".
  The pivot is the bottom centre.
- A walking character: "walk" and "idle" show its front, "walk_back" and
  "idle_back" its back, "idle_45" and "idle_back_45" the half-turned
  front and back, and "wave" is a one-shot. The art faces right; a figure
  turned about the vertical axis shows it mirrored. Pivot: its feet.

--prefix is the resources path the asset names the sheets by (the folder
--out is, seen from the resources folder).
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from picture_files import png, shade  # noqa: E402


class Frame:
    """One frame, y growing upward from the bottom row."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def put(self, x, y, rgb, a=255):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[(self.h - 1 - y) * self.w + x] = (rgb[0], rgb[1], rgb[2], a)

    def box(self, x0, y0, x1, y1, rgb):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, rgb)

    def disc(self, cx, cy, r, rgb):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, rgb)

    def roof(self, x0, x1, y0, height, rgb):
        for y in range(int(y0), int(y0 + height)):
            t = (y - y0) / height
            inset = (x1 - x0) / 2 * t
            for x in range(int(x0 + inset), int(x1 - inset)):
                self.put(x, y, rgb)


def sheet(frames):
    """Frames side by side in one row: the sheet's pixels, top row first."""
    w, h = frames[0].w, frames[0].h
    out = []
    for y in range(h):
        for f in frames:
            out.extend(f.px[y * w:(y + 1) * w])
    return w * len(frames), h, out


# --- the building -----------------------------------------------------------

BUILDING_W, BUILDING_H = 96, 96
STATE_COLOURS = {1: (150, 120, 95), 2: (225, 200, 150), 3: (120, 170, 220)}
ACTION_FRAMES = {0: 4, 1: 4, 2: 4, 3: 4, 4: 6, 5: 6, 6: 6}


def building_frame(state, action, i, n):
    f = Frame(BUILDING_W, BUILDING_H)
    wall = STATE_COLOURS[state]
    t = i / max(1, n - 1)
    grow = 1.0
    if action == 5:          # create: rises from the ground
        grow = 0.2 + 0.8 * t
    elif action == 6:        # destroy: sinks away
        grow = 1.0 - 0.8 * t
    bob = 0
    if action == 1:          # click: a little hop
        bob = int(4 * math.sin(math.pi * t))
    elif action == 2 or action == 3:  # choose, select: a steady lift
        bob = 3
    height = int(52 * grow)
    if action in (2, 3):     # a glow under the building while it is chosen
        f.box(10, 0, 86, 4, (255, 230, 120) if action == 3 or i % 2 == 0 else (255, 200, 80))
    f.box(16, 4 + bob, 80, 4 + bob + height, wall)
    if height > 20:
        f.box(40, 4 + bob, 56, 4 + bob + min(26, height), shade(wall, 0.55))   # door
        f.box(22, 4 + bob + height - 18, 34, 4 + bob + height - 8, (250, 245, 210))  # windows
        f.box(62, 4 + bob + height - 18, 74, 4 + bob + height - 8, (250, 245, 210))
    roof = shade(wall, 0.6) if state != 1 else (110, 80, 60)
    f.roof(10, 86, 4 + bob + height, int(30 * grow), roof)
    if state == 1:           # shabby: missing planks
        f.box(24, 14 + bob, 30, 20 + bob, (60, 45, 35))
    if state == 3:           # first style: a flag
        f.box(47, 4 + bob + height + int(30 * grow), 49, 4 + bob + height + int(30 * grow) + 10, (80, 80, 80))
        f.box(49, 4 + bob + height + int(30 * grow) + 5, 58, 4 + bob + height + int(30 * grow) + 10, (230, 60, 60))
    if action == 4:          # change: sparkles
        for k in range(3):
            a = 2 * math.pi * (k / 3 + t)
            f.disc(48 + 36 * math.cos(a), 50 + 30 * math.sin(a), 3, (255, 255, 180))
    return f


def building(name):
    animations = {}
    for state in STATE_COLOURS:
        for action, count in ACTION_FRAMES.items():
            frames = [building_frame(state, action, i, count) for i in range(count)]
            animations[f"{state}_{action}"] = frames
    return animations, {"pixelsPerUnit": 1, "pivot": [0.5, 0]}, 8


# --- the walking character --------------------------------------------------

CHAR_W, CHAR_H = 48, 80
SKIN = (240, 200, 170)
HAIR = (110, 70, 40)
SHIRT = (70, 140, 90)
TROUSERS = (60, 70, 120)


def character_frame(view, turn, i, n, walking, waving):
    """view: 'front' or 'back'; turn: 0 straight, 1 half-turned (45 degrees)."""
    f = Frame(CHAR_W, CHAR_H)
    phase = 2 * math.pi * i / n
    swing = int(5 * math.sin(phase)) if walking else 0
    lift = abs(int(2 * math.sin(phase))) if walking else 0
    cx = 24 + (3 if turn else 0)
    f.box(cx - 7 + swing, 2, cx - 2 + swing, 24, TROUSERS)   # legs
    f.box(cx + 2 - swing, 2, cx + 7 - swing, 24, TROUSERS)
    f.box(cx - 10, 24 + lift, cx + 10, 50 + lift, SHIRT)     # body
    arm = int(4 * math.sin(phase + math.pi)) if walking else 0
    f.box(cx - 14, 28 + lift + arm, cx - 10, 48 + lift + arm, SHIRT)
    if waving:
        up = int(10 * abs(math.sin(phase)))
        f.box(cx + 10, 44 + lift, cx + 14, 60 + lift + up, SHIRT)
        f.disc(cx + 12, 61 + lift + up, 3, SKIN)
    else:
        f.box(cx + 10, 28 + lift - arm, cx + 14, 48 + lift - arm, SHIRT)
    head_y = 62 + lift
    f.disc(cx, head_y, 11, SKIN)
    if view == "front":
        f.box(cx - 11, head_y + 5, cx + 12, head_y + 12, HAIR)  # fringe
        eye = 3 if turn else 0
        f.box(cx - 5 + eye, head_y - 1, cx - 3 + eye, head_y + 2, (30, 30, 30))
        f.box(cx + 3 + eye, head_y - 1, cx + 5 + eye, head_y + 2, (30, 30, 30))
        f.box(cx - 2 + eye, head_y - 6, cx + 3 + eye, head_y - 4, (190, 80, 80))
    else:
        f.disc(cx - (3 if turn else 0), head_y + 1, 11, HAIR)  # the back of the head
    return f


def character(name):
    animations = {
        "walk": [character_frame("front", 0, i, 8, True, False) for i in range(8)],
        "walk_back": [character_frame("back", 0, i, 8, True, False) for i in range(8)],
        "idle": [character_frame("front", 0, i, 4, False, False) for i in range(4)],
        "idle_back": [character_frame("back", 0, i, 4, False, False) for i in range(4)],
        "idle_45": [character_frame("front", 1, i, 4, False, False) for i in range(4)],
        "idle_back_45": [character_frame("back", 1, i, 4, False, False) for i in range(4)],
        "wave": [character_frame("front", 0, i, 6, False, True) for i in range(6)],
    }
    return animations, {"pixelsPerUnit": 1, "pivot": [0.5, 0]}, 10


def write_figure(out, prefix, name, animations, layout, rate):
    entries = {}
    for animation, frames in animations.items():
        w, h, pixels = sheet(frames)
        file = f"{name}_{animation}"
        with open(os.path.join(out, file + ".png"), "wb") as f:
            f.write(png(w, h, pixels))
        entries[animation] = {
            "sheet": f"{prefix}/{file}" if prefix else file,
            "frameWidth": frames[0].w,
            "frameHeight": frames[0].h,
            "frameCount": len(frames),
            "frameRate": rate,
        }
    asset = {"$type": "SkeletonDataAsset",
             "skeletonJson": {"skeleton": dict(name=name, **layout), "animations": entries}}
    with open(os.path.join(out, f"{name}_SkeletonData.asset.json"), "w") as f:
        json.dump(asset, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default="content/resources/Garden/Skeletons")
    parser.add_argument("--prefix", default="Garden/Skeletons")
    parser.add_argument("--building", default="1")
    parser.add_argument("--character", default="walker")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_figure(args.out, args.prefix, args.building, *building(args.building))
    write_figure(args.out, args.prefix, args.character, *character(args.character))


if __name__ == "__main__":
    main()
