#!/usr/bin/env python3
"""Runs every psrun example of the README as written, under Wine, and holds
each to what the README shows, so that the documentation cannot drift from
the program.

The README's examples are fenced blocks of two kinds:
  ```doscon   lines "C:\\folder>COMMAND" run in the Windows command prompt
              (wine cmd /c COMMAND), one prompt each;
  ```console  lines "$ COMMAND" run in one shell session, in order.
The lines under a command are output it must print (each must appear as a
line of its output, in any order). A command must succeed unless the next
command shown is "echo $?", which then prints its exit status.

Each block runs in a fresh folder holding psrun.exe, the module and the
example files the README names. Any other fenced block that mentions psrun
is an error: an example nobody runs can drift unnoticed.

Usage: run_readme_commands.py README.md PSRUN.EXE MODULE.8bf
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCK_START = re.compile(r"^```(\S*)\s*$")
DOS_PROMPT = re.compile(r"^[A-Za-z]:\\[^>]*>(.+)$")
MARK = "@@@readme-command-status"
TIMEOUT_SECONDS = 240


def read_blocks(readme):
    """(info string, first line number, lines) of every fenced block."""
    blocks, current = [], None
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            match = BLOCK_START.match(line)
            if current is None and match:
                current = (match.group(1), number + 1, [])
            elif current is not None and line.startswith("```"):
                blocks.append(current)
                current = None
            elif current is not None:
                current[2].append(line)
    if current is not None:
        raise SystemExit(f"{readme}:{current[1]}: fenced block never closed")
    return blocks


def parse_commands(kind, first_line, lines):
    """[(line number, command, expected output lines)] of one block."""
    commands = []
    for offset, line in enumerate(lines):
        if kind == "doscon":
            match = DOS_PROMPT.match(line)
            command = match.group(1) if match else None
        else:
            command = line[2:] if line.startswith("$ ") else None
        if command is not None:
            commands.append((first_line + offset, command, []))
        elif commands:
            commands[-1][2].append(line.strip())
        elif line.strip():
            raise SystemExit(f"README.md:{first_line + offset}: output before any command")
    return commands


def make_example_files(folder, psrun, module):
    """The files the README's examples name, small so the run stays quick."""
    shutil.copy(psrun, os.path.join(folder, "psrun.exe"))
    shutil.copy(module, os.path.join(folder, "cv-velutine2.8bf"))
    make_example_pictures(folder)


def make_example_pictures(folder):
    """The pictures the README's examples name, psrun's and the native command's."""
    os.mkdir(os.path.join(folder, "photos"))

    def convert(*args):
        subprocess.run(["convert", *args], cwd=folder, check=True)

    convert("rose:", "-resize", "120x", "photo.jpg")
    convert("wizard:", "-resize", "80x", "photos/cat.jpg")
    convert("granite:", "-resize", "80x", "photos/coffee.jpg")
    convert("rose:", "-resize", "120x", "-depth", "16", "-compress", "none", "scan16.tif")
    convert("-size", "96x96", "xc:none", "-fill", "#2050c0", "-draw", "circle 48,48 48,16", "logo.png")


def output_lines(text):
    # psrun redraws its progress with carriage returns
    return {part.strip() for part in re.split(r"[\r\n]", text)}


def run_dos_block(folder, commands, env):
    results = []
    for _, command, _ in commands:
        with tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace") as out:
            status = subprocess.run(["wine", "cmd", "/c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT, timeout=TIMEOUT_SECONDS).returncode
            out.seek(0)
            results.append((status, out.read()))
    return results


def run_shell_block(folder, commands, env):
    # One session, so that "echo $?" sees the command before it; a marker
    # after each command separates the outputs and records the status.
    script = []
    for _, command, _ in commands:
        script.append(command)
        script.append(f'__status=$?; printf "\\n{MARK} %d\\n" "$__status"; (exit "$__status")')
    with tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace") as out:
        subprocess.run(["bash", "-c", "\n".join(script)], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                       stdout=out, stderr=subprocess.STDOUT, timeout=TIMEOUT_SECONDS)
        out.seek(0)
        text = out.read()
    results, pending = [], []
    for line in text.split("\n"):
        if line.startswith(MARK):
            results.append((int(line.split()[1]), "\n".join(pending)))
            pending = []
        else:
            pending.append(line)
    if len(results) != len(commands):
        results.append((-1, "\n".join(pending)))
    return results


def check(commands, results):
    failures = []
    for i, (line, command, expected) in enumerate(commands):
        if i >= len(results):
            failures.append(f"README.md:{line}: `{command}` never ran (the session ended early)")
            continue
        status, text = results[i]
        followed_by_status = i + 1 < len(commands) and commands[i + 1][1].strip() == "echo $?"
        if status != 0 and not followed_by_status:
            failures.append(f"README.md:{line}: `{command}` exited with {status}:\n{text.strip()}")
        missing = [e for e in expected if e and e not in output_lines(text)]
        if missing:
            failures.append(f"README.md:{line}: `{command}` did not print {missing}; it printed:\n{text.strip()}")
    return failures


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    readme, psrun, module = sys.argv[1:]
    env = dict(os.environ, WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
    failures, ran = [], 0
    for kind, first_line, lines in read_blocks(readme):
        if kind not in ("doscon", "console"):
            if any("psrun" in line for line in lines):
                failures.append(f"README.md:{first_line}: a ```{kind} block shows psrun but is not checked: "
                                "write it as ```doscon or ```console")
            continue
        commands = parse_commands(kind, first_line, lines)
        if not commands:
            failures.append(f"README.md:{first_line}: a ```{kind} block without a command")
            continue
        with tempfile.TemporaryDirectory(prefix="readme-") as folder:
            make_example_files(folder, psrun, module)
            runner = run_dos_block if kind == "doscon" else run_shell_block
            failures += check(commands, runner(folder, commands, env))
        ran += len(commands)
        print(f"README.md:{first_line}: {len(commands)} {kind} commands run")
    return report(failures, ran, "psrun")


def report(failures, ran, program):
    """Prints every failure; answers the exit status of the whole run."""
    if ran == 0:
        failures.append(f"README.md shows no {program} example to run")
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
