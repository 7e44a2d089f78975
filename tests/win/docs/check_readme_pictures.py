#!/usr/bin/env python3
"""Holds the README's pictures and the docs folder to each other: every
picture the README shows is a committed PNG or JPEG file of that folder, and
every file there is shown, so that a picture renamed or dropped by
`make docs` leaves neither a broken image nor a stale file behind.

Usage: check_readme_pictures.py README.md DOCS_FOLDER
"""
import os
import re
import sys

PICTURE = re.compile(r"!\[[^\]]*\]\(([^)\s]+)\)")
SIGNATURES = {".png": b"\x89PNG\r\n\x1a\n", ".jpg": b"\xff\xd8\xff", ".jpeg": b"\xff\xd8\xff"}


def problems(readme, docs):
    root = os.path.dirname(os.path.abspath(readme))
    docs = os.path.abspath(docs)
    shown, found = set(), []
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for target in PICTURE.findall(line):
                path = os.path.normpath(os.path.join(root, target))
                shown.add(path)
                signature = SIGNATURES.get(os.path.splitext(path)[1].lower())
                if os.path.dirname(path) != docs:
                    found.append(f"README.md:{number}: {target} is not in {docs}")
                elif signature is None:
                    found.append(f"README.md:{number}: {target} is neither PNG nor JPEG")
                elif not os.path.isfile(path):
                    found.append(f"README.md:{number}: {target} does not exist")
                else:
                    with open(path, "rb") as picture:
                        if picture.read(len(signature)) != signature:
                            found.append(f"README.md:{number}: {target} is no {os.path.splitext(path)[1]} file")
    for name in sorted(os.listdir(docs)):
        if os.path.join(docs, name) not in shown:
            found.append(f"{os.path.join(docs, name)} is not shown by the README")
    if not shown:
        found.append("README.md shows no picture")
    return found


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    found = problems(*sys.argv[1:])
    for problem in found:
        print("FAILED " + problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
