#!/usr/bin/env python3
"""The native command run as a user runs it: the formats and depths it
writes, the metadata it carries, and a table of bad inputs, each of which
must give one line naming the file and the right exit status while every
other file is still written.

Usage: files_and_errors_test.py VELUTINE PHOTOS_FOLDER
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

VELUTINE = PHOTOS = None
ARTIST = "velutine metadata check"


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)


def header(path, field):
    return subprocess.run(["vipsheader", "-f", field, path], capture_output=True, text=True, check=True).stdout.strip()


def all_fields(path):
    return subprocess.run(["vipsheader", "-a", path], capture_output=True, text=True, check=True).stdout


def exif_segment(artist):
    """A JPEG APP1 segment holding EXIF with one IFD0 entry: the Artist."""
    text = artist.encode() + b"\0"
    # little-endian TIFF header, IFD0 at offset 8 with one entry, no next IFD, the string after it
    ifd = struct.pack("<2sHI", b"II", 42, 8) + struct.pack("<H", 1)
    ifd += struct.pack("<HHII", 0x013B, 2, len(text), 8 + 2 + 12 + 4) + struct.pack("<I", 0) + text
    body = b"Exif\0\0" + ifd
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="velutine-test-")
        # small crops of a real photo, 8-bit and 16-bit, with transparency
        self.crop = os.path.join(self.folder, "cat.png")
        subprocess.run(["vips", "crop", os.path.join(PHOTOS, "chelsea.png"), self.crop, "100", "40", "80", "60"],
                       check=True)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.folder])

    def path(self, name):
        return os.path.join(self.folder, name)

    def velutine(self, *args):
        return run([VELUTINE, *args], self.folder)

    def assert_one_line(self, result, *parts):
        """One line besides those of files written, and it holds every part."""
        lines = [line for line in result.stderr.splitlines() if line.strip() and " -> " not in line]
        self.assertEqual(len(lines), 1, result.stderr)
        for part in parts:
            self.assertIn(part, lines[0])


class Formats(Fixture):
    def test_formats_depths_and_transparency_by_extension(self):
        subprocess.run(["convert", self.crop, "-depth", "16", "-alpha", "set", "-channel", "A", "-evaluate", "set",
                        "60%", "+channel", "PNG64:" + self.path("deep.png")], check=True)
        cases = [  # input, output, bands, format
            ("cat.png", "a.jpg", "3", "uchar"),
            ("cat.png", "a.tif", "3", "uchar"),
            ("cat.png", "a.webp", "3", "uchar"),
            ("deep.png", "b.png", "4", "ushort"),
            ("deep.png", "b.tiff", "4", "ushort"),
            ("deep.png", "b.webp", "4", "uchar"),   # WebP has 8 bits only
            ("deep.png", "b.jpg", "3", "uchar"),    # JPEG has no transparency
        ]
        for source, target, bands, sample in cases:
            with self.subTest(f"{source} -> {target}"):
                result = self.velutine(source, target)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual((header(self.path(target), "bands"), header(self.path(target), "format")),
                                 (bands, f"((VipsBandFormat) VIPS_FORMAT_{sample.upper()})"))

    def test_icc_profile_and_exif_are_carried(self):
        subprocess.run(["vips", "icc_transform", self.crop, self.path("tagged.v"), "srgb", "--input-profile", "srgb",
                        "--depth", "8"], check=True)
        subprocess.run(["vips", "jpegsave", self.path("tagged.v"), self.path("plain.jpg")], check=True)
        with open(self.path("plain.jpg"), "rb") as f:
            jpeg = f.read()
        with open(self.path("tagged.jpg"), "wb") as f:
            f.write(jpeg[:2] + exif_segment(ARTIST) + jpeg[2:])
        fields = all_fields(self.path("tagged.jpg"))
        self.assertIn(ARTIST, fields)
        profile = header(self.path("tagged.jpg"), "icc-profile-data")
        self.assertGreater(len(profile), 100, "the input has no colour profile")
        for target in ("tagged.jpg", "tagged.png", "tagged.tif", "tagged.webp"):
            with self.subTest(target):
                result = self.velutine("tagged.jpg", "-o", "out", "--format", target.split(".")[1])
                self.assertEqual(result.returncode, 0, result.stderr)
                written = self.path(os.path.join("out", target))
                self.assertTrue(header(written, "icc-profile-data") == profile, "the colour profile is lost or changed")
                if not target.endswith(".tif"):  # libvips keeps EXIF in TIFF tags of its own
                    self.assertTrue(ARTIST in all_fields(written), "the EXIF Artist is lost")


class Errors(Fixture):
    def bad_input(self, name):
        """Makes the bad file `name` in the folder, answers its name on the command line."""
        if name == "truncated.png":
            with open(self.crop, "rb") as f:
                data = f.read()
            with open(self.path(name), "wb") as f:
                f.write(data[: len(data) // 2])
        elif name == "notes.jpg":
            with open(self.path(name), "w") as f:
                f.write("this is a text file, not a picture\n")
        return name

    def test_a_bad_file_is_one_line_and_the_others_are_still_written(self):
        cases = [  # bad file, what its line says
            ("missing.png", "not found"),
            ("truncated.png", "cannot read it"),
            ("notes.jpg", "it is no PNG, JPEG, TIFF or WebP picture"),
        ]
        for bad, message in cases:
            with self.subTest(bad):
                out = f"out-{bad}"
                result = self.velutine(self.bad_input(bad), "cat.png", "-o", out)
                self.assertEqual(result.returncode, 1)
                self.assert_one_line(result, f"velutine: {bad}: ", message)
                self.assertEqual(sorted(os.listdir(self.path(out))), ["cat.png"])

    def test_an_unwritable_output_folder(self):
        # As root no permission bit stops a write; a folder below a file cannot be made by anyone.
        with open(self.path("plain-file"), "w") as f:
            f.write("x")
        result = self.velutine("cat.png", "-o", "plain-file/soft")
        self.assertEqual(result.returncode, 1)
        self.assert_one_line(result, "velutine: cat.png: cannot write plain-file/soft/cat.png")

    def test_command_line_mistakes_read_and_write_nothing(self):
        for args, message in [
            (["--style", "Sepia"], "unknown style \"Sepia\""),
            (["--set", "2=12"], "style 12 is none of 0-8"),
        ]:
            with self.subTest(args):
                result = self.velutine(*args, "cat.png", "out.png")
                self.assertEqual(result.returncode, 2)
                self.assert_one_line(result, "velutine: ", message)
                self.assertFalse(os.path.exists(self.path("out.png")))

    def test_a_value_out_of_range_is_clamped_and_said(self):
        result = self.velutine("--softness", "5000", "cat.png", "out.png")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("velutine: note: Softness 5000 is outside 1-1000; using 1000", result.stderr)
        self.assertTrue(os.path.exists(self.path("out.png")))

    def test_an_existing_output_is_kept_without_overwrite(self):
        with open(self.path("out.png"), "w") as f:
            f.write("keep me")
        result = self.velutine("cat.png", "out.png")
        self.assertEqual(result.returncode, 1)
        self.assert_one_line(result, "velutine: cat.png: out.png exists (give --overwrite to replace it)")
        with open(self.path("out.png")) as f:
            self.assertEqual(f.read(), "keep me")
        result = self.velutine("--overwrite", "cat.png", "out.png")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(header(self.path("out.png"), "width"), "80")
        # nothing left under a temporary name
        self.assertEqual(sorted(os.listdir(self.folder)), ["cat.png", "out.png"])

    def test_dry_run_and_many_files_at_once(self):
        names = []
        for i in range(5):
            names.append(f"cat{i}.png")
            os.link(self.crop, self.path(names[-1]))
        result = self.velutine("--dry-run", *names, "-o", "soft", "--format", "jpg")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("cat3.png -> soft/cat3.jpg", result.stdout.splitlines())
        self.assertFalse(os.path.exists(self.path("soft")))
        result = self.velutine("-j", "2", *names, "-o", "soft")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), 5)  # a line per file when not on a terminal
        self.assertEqual(sorted(os.listdir(self.path("soft"))), sorted(names))

    def test_an_interrupted_run_leaves_no_half_file(self):
        # large enough that the run is still busy when the interrupt comes
        subprocess.run(["vips", "resize", self.crop, self.path("big.v"), "30"], check=True)
        subprocess.run(["vips", "cast", self.path("big.v"), self.path("big.tif"), "ushort"], check=True)
        names = []
        for i in range(4):
            names.append(f"big{i}.tif")
            os.link(self.path("big.tif"), self.path(names[-1]))
        with subprocess.Popen([VELUTINE, *names, "-o", "soft", "--format", "png"], cwd=self.folder,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True) as run:
            first = run.stderr.readline()  # the first file is written: the second is under way
            run.send_signal(signal.SIGINT)
            rest = run.stderr.read()
            self.assertEqual(run.wait(timeout=120), 130, first + rest)
        self.assertIn("interrupted", rest)
        written = os.listdir(self.path("soft"))
        self.assertTrue(0 < len(written) < 4, written)
        for name in written:  # only whole pictures under their own names
            self.assertIn(name, ["big0.png", "big1.png", "big2.png", "big3.png"])
            self.assertEqual(header(self.path(os.path.join("soft", name)), "width"), "2400")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    VELUTINE, PHOTOS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
