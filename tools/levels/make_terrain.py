#!/usr/bin/env python3
"""Writes tools/levels/terrain/View_N.txt: which ground each background shows, cell by cell, so
the level generator puts boats on water and trees, houses and kit on land.

Each file is 114 rows of 64 cells, 10 x 10 design points each, the top row first:
  L  land (grass, sand, quays, snow, streets)
  W  water (sea, river, pond)
  ?  a shore or a mixed cell: neither kind of object is put there
Read from the rendered backgrounds of a built asset root, averaged per cell with ImageMagick;
water is where blue leads clearly over red and green follows it (the game's seas, rivers and
ponds), and patches of water smaller than a pond (painted containers, shadows) count as land.
Run again after changing a background, and regenerate the levels:

    python3 tools/levels/make_terrain.py build/assets
    python3 tools/levels/generate_levels.py
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
COLS, ROWS = 64, 114
MIN_WATER = 40  # cells: smaller blue patches are painted things, not water


def classify(r, g, b):
    if b >= 110 and b - r >= 60 and g - r >= 40:
        return "W"
    if b >= 90 and b - r >= 30 and g - r >= 20:
        return "?"
    return "L"


def drop_small_water(grid):
    seen = [[False] * COLS for _ in range(ROWS)]
    for y in range(ROWS):
        for x in range(COLS):
            if grid[y][x] != "W" or seen[y][x]:
                continue
            region, todo = [], [(x, y)]
            seen[y][x] = True
            while todo:
                cx, cy = todo.pop()
                region.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < COLS and 0 <= ny < ROWS and not seen[ny][nx] and grid[ny][nx] in "W?":
                        seen[ny][nx] = True
                        todo.append((nx, ny))
            if sum(1 for cx, cy in region if grid[cy][cx] == "W") < MIN_WATER:
                for cx, cy in region:
                    grid[cy][cx] = "L"


def terrain(png):
    raw = subprocess.run(["convert", png, "-filter", "box", "-resize", "%dx%d!" % (COLS, ROWS), "-depth", "8",
                          "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != COLS * ROWS * 3:
        raise SystemExit("%s: unexpected picture size" % png)
    grid = [[classify(*raw[(y * COLS + x) * 3:(y * COLS + x) * 3 + 3]) for x in range(COLS)] for y in range(ROWS)]
    drop_small_water(grid)
    return "".join("".join(row) + "\n" for row in grid)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    root = sys.argv[1]
    out = os.path.join(HERE, "terrain")
    os.makedirs(out, exist_ok=True)
    for n in range(1, 11):
        png = os.path.join(root, "images", "View_%d_Bg.png" % n)
        with open(os.path.join(out, "View_%d.txt" % n), "w") as f:
            f.write(terrain(png))
    print("wrote %s/View_1..10.txt" % out)


if __name__ == "__main__":
    main()
