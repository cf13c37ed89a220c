#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Times `pellumo list` and `pellumo export` on one generated vCard book, next to a peer build.

    bench/cli/compare.py PELLUMO PEER_PELLUMO [CONTACTS]   (run it through tests/run-isolated.sh)

Writes a book of CONTACTS cards (default 100,000; names in several scripts, a few nameless), then
runs each command on it five times with each program, alternately, and prints the median wall time
of each. The two programs must list the same names and write the same
cards; a difference is printed and the exit status is 1.
"""

import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

GIVEN = ["Ann", "Bo", "Zoë", "Émile", "さくら", "Юлия", "Σοφία", "", "Ola", "Kwame"]
FAMILY = ["Lee", "Smith", "佐藤", "Иванова", "", "Nkosi", "García", "Öz", "Brown", "Dubois"]


def write_book(path: pathlib.Path, count: int) -> None:
    with open(path, "w", encoding="utf-8", newline="") as out:
        for i in range(count):
            given = GIVEN[i % len(GIVEN)]
            family = FAMILY[(i // len(GIVEN)) % len(FAMILY)]
            out.write(
                "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                f"UID:bench-{i}\r\nN:{family};{given};;;\r\nFN:{(given + ' ' + family).strip() or 'x'}\r\n"
                f"TEL;TYPE=CELL:+1 555 {i:07d}\r\nEMAIL:person{i}@example.org\r\nEND:VCARD\r\n"
            )


def run(program: str, args: list[str]) -> tuple[float, bytes]:
    start = time.perf_counter()
    done = subprocess.run([program, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{program} {' '.join(args)} exited with {done.returncode}")
    return elapsed, done.stdout


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    programs = {"this build": sys.argv[1], "peer": sys.argv[2]}
    count = int(sys.argv[3]) if len(sys.argv) == 4 else 100_000
    status = 0
    with tempfile.TemporaryDirectory() as scratch:
        book = pathlib.Path(scratch) / "book.vcf"
        write_book(book, count)
        print(f"{count} contacts, {book.stat().st_size / 1048576:.1f} MiB")
        for command in ("list", "export"):
            times = {name: [] for name in programs}
            outputs = {}
            for _ in range(5):
                for name, program in programs.items():
                    args = [command, "--address-book", f"file:{book}"]
                    if command == "export":
                        target = pathlib.Path(scratch) / f"out-{name.replace(' ', '-')}.vcf"
                        args += ["--output", str(target)]
                    elapsed, stdout = run(program, args)
                    times[name].append(elapsed)
                    outputs[name] = stdout if command == "list" else target.read_bytes()
            for name in programs:
                print(f"pellumo {command:6} {name:10}  median {statistics.median(times[name]):.3f} s"
                      f"  (min {min(times[name]):.3f}, max {max(times[name]):.3f})")
            if len(set(outputs.values())) != 1:
                print(f"pellumo {command}: the two programs' outputs differ")
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
