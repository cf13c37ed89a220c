// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fixes to what Qt Quick tells assistive technology.
#pragma once

namespace pellumo {

// Puts Pellumo's accessibility factory in front of Qt Quick's. Every Quick item and window that has
// an accessible interface gets it wrapped with what Qt 6.4 leaves out and screen readers need: the
// disabled state of a disabled item (else the export button with nothing selected is announced as
// if it could be pressed), hidden items out of the tree, dialogs and alerts modal with the screen
// beneath them out of the tree, a list's rows all listed at their positions, and each action once;
// everything else is Qt Quick's own answer. Call once after the QGuiApplication exists; calling
// again does no harm.
void installAccessibility();

} // namespace pellumo
