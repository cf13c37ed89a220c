// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo
import "../sharesheet" as Sheets

// The dialogs and sheets of the window, and its notice, for the code that shows them (through the
// Presenter, by kind). A window declares one of these; each is created only when it is shown.
PresentationCatalogue {
    shareSheet: Component { Sheets.ShareSheet {} }
    consentDialog: Component { ConsentDialog {} }
    appPermissionsPage: Component { AppPermissionsPage {} }
    reviewPrompt: Component { ReviewPrompt {} }
    feedbackForm: Component { FeedbackForm {} }
    notice: Component { Notice {} }
}
