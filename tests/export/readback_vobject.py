#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads a vCard file with python3-vobject and prints, for each card, its property names (upper-case,
# group-qualified, VERSION left out) sorted and joined by spaces, one card per line. A card that
# vobject refuses gives a line "!" followed by its complaint, and the next card is read on.
import sys

import vobject

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    data = f.read()
cards = [c + "END:VCARD\r\n" for c in data.split("END:VCARD\r\n") if c.strip()]
for text in cards:
    try:
        card = vobject.readOne(text, allowQP=True)
    except Exception as e:  # vobject raises several unrelated types
        print("!" + str(e).replace("\n", " "))
        continue
    names = []
    for line in card.lines():
        name = line.name.upper()
        if name == "VERSION":
            continue
        if line.group:
            name = line.group.upper() + "." + name
        names.append(name)
    print(" ".join(sorted(names)))
