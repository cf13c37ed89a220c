// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The requests that the popup coordinator accepts.
#pragma once

#include "ui/feedback/FeedbackFormDependencies.h"

#include <variant>

namespace pellumo {

class Popup
{
public:
    struct FeedbackForm
    {
        FeedbackFormDependencies dependencies;
    };
    struct Dismiss
    {
    };
    using Request = std::variant<FeedbackForm, Dismiss>;

    // Shows the feedback form built from `dependencies`.
    static Popup feedbackForm(FeedbackFormDependencies dependencies)
    {
        return Popup(FeedbackForm{std::move(dependencies)});
    }
    // Dismisses what is presented.
    static Popup dismiss() { return Popup(Dismiss{}); }

    [[nodiscard]] const Request &request() const { return m_request; }
    [[nodiscard]] bool isDismiss() const { return std::holds_alternative<Dismiss>(m_request); }

private:
    explicit Popup(Request request) : m_request(std::move(request)) {}

    Request m_request;
};

} // namespace pellumo
