// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a vCard file with ical.js and prints, for each card, its property names (upper-case,
// group-qualified, VERSION left out) sorted and joined by spaces, one card per line, like
// tests/export/readback_vobject.py. A card that ical.js refuses gives a line "!" followed by its
// complaint, and the next card is read on.
import ICAL from 'ical.js';
import fs from 'node:fs';

const data = fs.readFileSync(process.argv[2], 'utf8');
const cards = data.split('END:VCARD\r\n').filter((c) => c.trim() !== '').map((c) => c + 'END:VCARD\r\n');
const lines = [];
for (const text of cards) {
  try {
    const card = new ICAL.Component(ICAL.parse(text));
    const names = [];
    for (const property of card.getAllProperties()) {
      const name = property.name.toUpperCase();
      if (name === 'VERSION')
        continue;
      const group = property.getParameter('group');
      names.push(group ? group.toUpperCase() + '.' + name : name);
    }
    lines.push(names.sort().join(' '));
  } catch (e) {
    lines.push('!' + String(e.message).replace(/\n/g, ' '));
  }
}
process.stdout.write(lines.map((l) => l + '\n').join(''));
