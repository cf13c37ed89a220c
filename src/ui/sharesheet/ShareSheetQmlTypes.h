// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The share sheet as a QML type, for the sheet's own QML.
#pragma once

#include "ui/sharesheet/ShareSheet.h"

#include <QtQml/qqmlregistration.h>

namespace pellumo {

struct ShareSheetForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::ShareSheet)
    QML_NAMED_ELEMENT(ShareSheet)
    QML_UNCREATABLE("presented by ShareSheet::present()")
};

} // namespace pellumo
