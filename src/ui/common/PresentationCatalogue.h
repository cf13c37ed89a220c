// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialogs, sheets and the notice that C++ code shows, as QML components the window declares
// (Presentations.qml). Code asks the Presenter for one by its kind and never names a QML file.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

namespace pellumo {

class PresentationCatalogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *shareSheet READ shareSheet WRITE setShareSheet NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *consentDialog READ consentDialog WRITE setConsentDialog NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *appPermissionsPage READ appPermissionsPage WRITE setAppPermissionsPage
                   NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *reviewPrompt READ reviewPrompt WRITE setReviewPrompt NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *feedbackForm READ feedbackForm WRITE setFeedbackForm NOTIFY componentsChanged)
    Q_PROPERTY(QQmlComponent *notice READ notice WRITE setNotice NOTIFY componentsChanged)
public:
    enum class Kind { ShareSheet, ConsentDialog, AppPermissionsPage, ReviewPrompt, FeedbackForm, Notice };
    Q_ENUM(Kind)

    explicit PresentationCatalogue(QObject *parent = nullptr) : QObject(parent) {}

    // The component declared for `kind`; nullptr when none is.
    [[nodiscard]] QQmlComponent *component(Kind kind) const { return m_components[int(kind)].data(); }

    [[nodiscard]] QQmlComponent *shareSheet() const { return component(Kind::ShareSheet); }
    [[nodiscard]] QQmlComponent *consentDialog() const { return component(Kind::ConsentDialog); }
    [[nodiscard]] QQmlComponent *appPermissionsPage() const { return component(Kind::AppPermissionsPage); }
    [[nodiscard]] QQmlComponent *reviewPrompt() const { return component(Kind::ReviewPrompt); }
    [[nodiscard]] QQmlComponent *feedbackForm() const { return component(Kind::FeedbackForm); }
    [[nodiscard]] QQmlComponent *notice() const { return component(Kind::Notice); }

    void setShareSheet(QQmlComponent *c) { set(Kind::ShareSheet, c); }
    void setConsentDialog(QQmlComponent *c) { set(Kind::ConsentDialog, c); }
    void setAppPermissionsPage(QQmlComponent *c) { set(Kind::AppPermissionsPage, c); }
    void setReviewPrompt(QQmlComponent *c) { set(Kind::ReviewPrompt, c); }
    void setFeedbackForm(QQmlComponent *c) { set(Kind::FeedbackForm, c); }
    void setNotice(QQmlComponent *c) { set(Kind::Notice, c); }

signals:
    void componentsChanged();

private:
    void set(Kind kind, QQmlComponent *content)
    {
        if (m_components[int(kind)] == content)
            return;
        m_components[int(kind)] = content;
        emit componentsChanged();
    }

    QPointer<QQmlComponent> m_components[int(Kind::Notice) + 1];
};

// What the Presenter is asked to show.
using Presentation = PresentationCatalogue::Kind;

} // namespace pellumo
