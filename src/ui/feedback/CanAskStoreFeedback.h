// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace pellumo {

// For anything that may ask the platform for a store review. The operation is the same for every
// adopter and uses nothing of it.
class CanAskStoreFeedback
{
public:
    virtual ~CanAskStoreFeedback() = default;

    // Asks the platform for a review prompt in the application's first window. Without a window the
    // request is skipped; whether a prompt really shows is up to the platform, and nothing comes back.
    void requestStoreReview();
};

} // namespace pellumo
