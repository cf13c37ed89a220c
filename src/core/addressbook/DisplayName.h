// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The name under which a contact is shown, sorted and searched.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pellumo {

// noNameText() when the given name is empty; otherwise the given name, one space and the family
// name (so a contact without a family name ends in a space).
[[nodiscard]] std::string displayName(std::string_view givenName, std::string_view familyName);
[[nodiscard]] QString displayName(const QString &givenName, const QString &familyName);
// "No name" in the user's language: the name shown for a contact without a given name.
[[nodiscard]] QString noNameText();

// Whether a contact counts as nameless for the list's order: no given name, or names whose display
// name is the placeholder ("No" and "name"). Decided on the names, so that a translated placeholder
// changes the text alone.
[[nodiscard]] bool isNameless(const QString &givenName, const QString &familyName);

// UTF-8 text made safe for one line of a terminal or a log: line breaks, tabs and the other
// control characters (C0, DEL, C1, U+2028 and U+2029) are shown as escapes ("\n", "\t", "\x1b",
// "\u009b"); everything else is kept.
[[nodiscard]] std::string visibleControls(std::string_view text);
[[nodiscard]] QString visibleControls(const QString &text);

} // namespace pellumo
