#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads a zip with Python's zipfile and prints, for each entry in order, its name, a tab and the
# SHA-256 of its bytes; the archive's CRCs are checked first (testzip), and a bad entry is an
# error on standard error with exit status 1.
import hashlib
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    bad = archive.testzip()
    if bad is not None:
        print("bad entry: " + bad, file=sys.stderr)
        sys.exit(1)
    for info in archive.infolist():
        data = archive.read(info)
        print(info.filename + "\t" + hashlib.sha256(data).hexdigest())
