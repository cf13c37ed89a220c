// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For models that offer files in the share sheet. Implemented once for every adopter.
#pragma once

#include "ui/sharesheet/ShareSheet.h"

#include <QList>
#include <QUrl>

namespace pellumo {

class CanShareFiles
{
public:
    // Presents the share sheet for `urls` over the first window (a popover at the centre of the root
    // view on a tablet). The completion gets the sheet's outcome (activity type, completed, returned
    // items, error) once the sheet has gone, for a share and a cancel alike. With no window, or while
    // something else is presented, nothing is shown and the completion never runs. `note`, when
    // given, is shown under the sheet's title, and `noteDetail` when the note is tapped; `summary`
    // says what the files hold.
    bool shareFiles(const QList<QUrl> &urls, ShareSheet::Completion completion, const QString &note = {},
                    const QString &summary = {}, const QString &noteDetail = {})
    {
        return ShareSheet::present(urls, std::move(completion), note, summary, noteDetail);
    }

    // The same for an export's file, with the format and photo choices (see ShareSheet).
    bool shareExport(const ShareSheet::ExportContent &content, ShareSheet::ExportChoice choose,
                     ShareSheet::Completion completion)
    {
        return ShareSheet::presentExport(content, std::move(choose), std::move(completion));
    }

protected:
    ~CanShareFiles() = default;
};

} // namespace pellumo
