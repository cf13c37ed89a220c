// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform's permission to read the address book. The decision is kept in the platform's state
// file ($XDG_STATE_HOME/pellumo/platform.ini, group [Contacts]), not in the application's settings:
// it belongs to the platform, which asks the user once with its consent dialog and afterwards only
// changes it on its app-permissions page.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pellumo {

class ContactsPermissionStore;
class Presenter;

// The application builds the one instance with the store that keeps the decision and the presenter
// that shows the consent dialog; shared() and the static members below reach that instance.

class ContactsAccess : public QObject
{
    Q_OBJECT
public:
    enum class AuthorizationStatus {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        Authorized = 3,
        Limited = 4
    };
    Q_ENUM(AuthorizationStatus)

    // Answers (granted, error); error is empty unless the question could not be asked.
    using Completion = std::function<void(bool granted, const QString &error)>;
    // Asks the user; must call `answer` once, on the main thread. An empty one: the consent dialog.
    using ConsentPrompt = std::function<void(std::function<void(bool granted)> answer)>;

    ContactsAccess(ContactsPermissionStore &store, Presenter &presenter, ConsentPrompt prompt = {},
                   QObject *parent = nullptr);
    ~ContactsAccess() override;

    // The application's instance (PellumoApp::contactsAccess()).
    static ContactsAccess &shared();

    [[nodiscard]] static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);
    [[nodiscard]] static QString stateFilePath();

    // While the status is not determined, presents the consent dialog over the application's window
    // and stores the answer. Denied and restricted answer no at once, authorized and limited yes.
    // The completion runs on a background thread, never on the caller's. Without a window to ask
    // in (or while something else is presented) the answer is no with an error, and the status
    // stays not determined so that the next request asks again.
    static void requestAccess(Completion completion);

    // Presents the app-permissions page with its Contacts switch; `whenLeft` runs on the main
    // thread after the page is gone. Returns false when it cannot be presented.
    static bool openAppPermissionsPage(std::function<void()> whenLeft = {});

    // The explanation the consent dialog shows.
    [[nodiscard]] static QString usageDescription();

    // Called by the consent dialog and the app-permissions page.
    Q_INVOKABLE void answerConsent(bool granted);
    Q_INVOKABLE void chooseStatus(int status);
    Q_INVOKABLE void leavePermissionsPage();

signals:
    void statusChanged();

private:
    bool askWithDialog(std::function<void(int choice)> answer);
    void ask(std::function<void(bool granted, const QString &error)> answerOffMain);

    ContactsPermissionStore &m_store;
    Presenter &m_presenter;
    const ConsentPrompt m_prompt;
    std::function<void(int choice)> m_pendingAnswer;
    std::function<void()> m_whenLeft;
};

} // namespace pellumo
