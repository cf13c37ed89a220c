// Fixes to what Qt Quick tells assistive technology.
#pragma once

namespace pellumo {

// Puts Pellumo's accessibility factory in front of Qt Quick's. Qt 6.4 does not report a disabled
// Quick item (`enabled: false`, or inside a disabled parent) as disabled: a screen reader would
// announce the export button with nothing selected as if it could be pressed. Every Quick item that
// has an accessible interface gets it wrapped, with the disabled state added and announced when it
// changes; everything else is Qt Quick's own answer. Call once after the QGuiApplication exists;
// calling again does no harm.
void installAccessibility();

} // namespace pellumo
