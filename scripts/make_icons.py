#!/usr/bin/python3
"""Draws the desktop icon of Crumbala at the hicolor theme's sizes and checks them.

Outputs (relative to the repository root):
  packaging/icons/<N>x<N>/crumbala.png   for N in 16 22 24 32 48 64 128 256 512

Usage:
  /usr/bin/python3 scripts/make_icons.py            write every icon
  /usr/bin/python3 scripts/make_icons.py --verify   exit 1 unless the icons on disk have the pixels
                                                    this script draws

The icon is the game's own emblem (the cracking glass tiles and the falling ball of the promotion
pictures, drawn by scripts/make_promos.py) on a rounded tile of the lobby's blue, so the menu shows
what the game's own pictures show. It is drawn once large and box-filtered down to each size.
Needs Debian's Pillow (python3-pil).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_promos  # noqa: E402  (the emblem, the encoder and the pixel check are shared)
from make_promos import Image, ImageDraw  # noqa: E402

ROOT = make_promos.ROOT
ICONS = os.path.join(ROOT, "packaging", "icons")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
MASTER = 1024
TILE_TOP = (96, 150, 220)
TILE_BOTTOM = (40, 80, 150)


def draw_master():
    """The icon at MASTER pixels: a rounded tile with a soft top-to-bottom shade and the emblem."""
    s = MASTER
    shade = Image.new("RGB", (1, s))
    for y in range(s):
        shade.putpixel((0, y), make_promos.mix(TILE_TOP, TILE_BOTTOM, y / (s - 1)))
    tile = shade.resize((s, s))
    d = ImageDraw.Draw(tile)
    make_promos.emblem_crumbala(d, round(s * 0.10), round(s * 0.06), round(s * 0.80))
    mask = Image.new("L", (s, s), 0)
    margin = round(s * 0.03)
    ImageDraw.Draw(mask).rounded_rectangle((margin, margin, s - 1 - margin, s - 1 - margin), radius=s * 0.18,
                                           fill=255)
    out = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    out.paste(tile, (0, 0), mask)
    return out


def outputs():
    """(path, image, format) for every icon, smallest first."""
    master = draw_master()
    for n in SIZES:
        yield os.path.join(ICONS, f"{n}x{n}", "crumbala.png"), master.resize((n, n), Image.BOX), "PNG"


def write(path, img, fmt):
    """Writes one icon; its size in bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = make_promos.encode(img, fmt)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="only check the committed icons")
    verify = parser.parse_args().verify
    icons = list(outputs())
    if not verify:
        print(f"make_icons: {len(icons)} icons, {sum(write(*icon) for icon in icons) // 1024} KB in all")
        return 0
    problems = [p for p in map(lambda icon: make_promos.differs(*icon), icons) if p]
    for p in problems:
        print(f"make_icons: {p}; run scripts/make_icons.py to redraw", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
