#!/usr/bin/env python3
"""The native command gives the same pixels as the 32-bit filter module run
by psrun under Wine, bit for bit, over a table of pictures and settings.

One psrun call takes one setting of the filter and costs a Wine start, so
the table does not take every combination (4 pictures x 9 styles x 2 depths
x 2 transparencies x 3 softnesses x 3 strengths x 2 luminosities would be
2592 calls). It takes every style with each of the four kinds of colour
picture (8/16-bit, with/without transparency), and steps softness 1/20/1000,
strength 0/50/100 and luminosity off/on so that each style meets every one
of their values and each kind of picture meets every softness and strength;
the four photos take turns. Grey pictures (the psrun modes gray and gray16)
add a few rows. The pictures are small crops, so that softness 1000 still
reaches across them and the run stays short.

Usage: same_pixels_as_psrun.py VELUTINE PSRUN.EXE MODULE.8bf PHOTOS_FOLDER WINEPREFIX ENSURE_PREFIX_SCRIPT
Exits 77 (skipped) when psrun or the module has not been built.
"""
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

PHOTOS = ["astronaut.png", "chelsea.png", "coffee.png", "hubble_deep_field.jpg"]
RADII = [1, 20, 1000]
OPACITIES = [0, 50, 100]
# (name, bits, transparency, grey)
COLOUR_KINDS = [("rgb8", 8, False, False), ("rgb16", 16, False, False),
                ("rgba8", 8, True, False), ("rgba16", 16, True, False)]
GREY_KINDS = [("grey8", 8, False, True), ("grey16", 16, False, True),
              ("greya8", 8, True, True), ("greya16", 16, True, True)]


def table():
    """(picture kind, photo, style, radius, opacity, luminosity) rows."""
    rows = []
    for style in range(9):
        for k, kind in enumerate(COLOUR_KINDS):
            rows.append((kind, PHOTOS[(style + k) % 4], style, RADII[(style + k) % 3],
                         OPACITIES[(style + 2 * k) % 3], (style + k) % 2))
    for k, kind in enumerate(GREY_KINDS):
        style = (2 * k + 1) % 9
        rows.append((kind, PHOTOS[k], style, RADII[k % 3], OPACITIES[(k + 1) % 3], k % 2))
    return rows


def run(args, **kw):
    return subprocess.run(args, check=True, stdin=subprocess.DEVNULL, capture_output=True, text=True, **kw)


def make_picture(photos, photo, kind, folder):
    """A 96 x 64 crop of the photo in the kind's depth, colours and transparency."""
    name, bits, alpha, grey = kind
    out = os.path.join(folder, f"{os.path.splitext(photo)[0]}-{name}.png")
    if os.path.exists(out):
        return out
    args = ["convert", os.path.join(photos, photo), "-crop", "96x64+140+90", "+repage"]
    if bits == 16:
        # a slight blur at 16 bits fills the low bits, as a real 16-bit scan has them
        args += ["-depth", "16", "-blur", "0x0.6"]
    if grey:
        args += ["-colorspace", "Gray"]
    if alpha:
        # an oval, soft at its edge and fully transparent in the corners
        args += ["(", "-size", "96x64", "radial-gradient:white-black", "-level", "30%,60%", ")",
                 "-alpha", "off", "-compose", "CopyOpacity", "-composite"]
    kind_type = ("GrayscaleAlpha" if alpha else "Grayscale") if grey else ("TrueColorAlpha" if alpha else "TrueColor")
    args += ["-type", kind_type, "-depth", str(bits), out]
    run(args)
    return out


def psrun_mode(kind):
    _, bits, alpha, grey = kind
    mode = ("gray16" if bits == 16 else "gray") if grey else ("rgb48" if bits == 16 else "rgb")
    return ["--mode", mode] + (["--alpha"] if alpha else [])


def bands(picture):
    return int(run(["vipsheader", "-f", "bands", picture]).stdout)


def largest_difference(theirs, ours, scratch):
    """The largest sample difference between psrun's picture and ours, or why they cannot be compared."""
    if bands(theirs) == 4 and bands(ours) == 2:
        # psrun writes grey with transparency as RGBA: our grey three times, then our alpha
        grey, alpha = scratch + ".grey.v", scratch + ".alpha.v"
        run(["vips", "extract_band", ours, grey, "0"])
        run(["vips", "extract_band", ours, alpha, "1"])
        ours = scratch + ".ours.v"
        run(["vips", "bandjoin", f"{grey} {grey} {grey} {alpha}", ours])
    shapes = [run(["vipsheader", "-f", "bands", f]).stdout.strip() + " bands of " +
              run(["vipsheader", "-f", "format", f]).stdout.strip() for f in (theirs, ours)]
    if shapes[0] != shapes[1]:
        return f"psrun's {shapes[0]} against {shapes[1]}"
    diff = scratch + ".diff.v"
    run(["vips", "subtract", theirs, ours, diff])
    run(["vips", "abs", diff, diff + ".abs.v"])
    return float(run(["vips", "max", diff + ".abs.v"]).stdout)


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    velutine, psrun, module, photos, prefix, ensure_prefix = sys.argv[1:]
    for built in (psrun, module):
        if not os.path.exists(built):
            print(f"{built} is not built (make build-win32): nothing to compare with", file=sys.stderr)
            return 77
    run([ensure_prefix, prefix])
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    rows = table()
    failures = []
    with tempfile.TemporaryDirectory(prefix="same-pixels-") as folder:
        def one(index_row):
            index, (kind, photo, style, radius, opacity, lum) = index_row
            picture = make_picture(photos, photo, kind, folder)
            label = f"{kind[0]} {photo} style {style} softness {radius} strength {opacity} luminosity {lum}"
            settings = ["--set", f"0={radius}", "--set", f"1={opacity}", "--set", f"2={style}", "--set", f"3={lum}"]
            theirs = os.path.join(folder, f"psrun-{index}.png")
            ours = os.path.join(folder, f"velutine-{index}.png")
            ps = subprocess.run(["wine", psrun, "--plugin", module, *psrun_mode(kind), *settings, picture, theirs],
                                env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=240)
            if ps.returncode != 0:
                return f"{label}: psrun failed: {ps.stderr.strip()}"
            ve = subprocess.run([velutine, *settings, picture, ours], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=240)
            if ve.returncode != 0:
                return f"{label}: velutine failed: {ve.stderr.strip()}"
            difference = largest_difference(theirs, ours, os.path.join(folder, f"d{index}"))
            if difference != 0:
                return f"{label}: pixels differ ({difference})"
            return None

        # Make the pictures first, one at a time: two rows may share one.
        for kind, photo, *_ in rows:
            make_picture(photos, photo, kind, folder)
        with ThreadPoolExecutor(max_workers=2) as pool:
            for row, failure in zip(rows, pool.map(one, enumerate(rows))):
                if failure:
                    failures.append(failure)
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    print(f"{len(rows) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
