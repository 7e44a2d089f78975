#!/usr/bin/env python3
"""Runs every velutine example of the README as written, with this tree's
velutine on the PATH, and holds each to what the README shows.

The examples are the README's ```shell-session blocks: lines "$ COMMAND"
run in one shell session, in order, with the output lines under a command
to be found among the lines it printed. The rules are psrun's examples'
(tests/win/docs/run_readme_commands.py), whose reading and checking this
script calls. Each block runs in a fresh folder holding the pictures the
examples name; a block of another kind that runs velutine is an error.

Usage: run_readme_examples.py README.md VELUTINE
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "win", "docs"))
import run_readme_commands as readme  # noqa: E402

KIND = "shell-session"


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    path, velutine = sys.argv[1], os.path.abspath(sys.argv[2])
    env = dict(os.environ, PATH=os.path.dirname(velutine) + os.pathsep + os.environ.get("PATH", ""))
    failures, ran = [], 0
    for kind, first_line, lines in readme.read_blocks(path):
        if kind != KIND:
            if any(line.startswith("$ velutine") for line in lines):
                failures.append(f"README.md:{first_line}: a ```{kind} block runs velutine but is not checked: "
                                f"write it as ```{KIND}")
            continue
        commands = readme.parse_commands("console", first_line, lines)
        with tempfile.TemporaryDirectory(prefix="readme-velutine-") as folder:
            readme.make_example_pictures(folder)
            failures += readme.check(commands, readme.run_shell_block(folder, commands, env))
        ran += len(commands)
        print(f"README.md:{first_line}: {len(commands)} commands run")
    return readme.report(failures, ran, "velutine")


if __name__ == "__main__":
    sys.exit(main())
