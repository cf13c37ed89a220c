// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/permission/ContactsAccess.h"

#include "app/PellumoApp.h"
#include "core/system/Dispatch.h"
#include "linux/permission/ContactsPermission.h"
#include "ui/common/Presenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QThread>

#include <utility>

namespace pellumo {

namespace {

// The stored status and this enum name the same values.
static_assert(int(ContactsAccess::AuthorizationStatus::NotDetermined) == int(ContactsPermission::Status::NotDetermined) &&
              int(ContactsAccess::AuthorizationStatus::Restricted) == int(ContactsPermission::Status::Restricted) &&
              int(ContactsAccess::AuthorizationStatus::Denied) == int(ContactsPermission::Status::Denied) &&
              int(ContactsAccess::AuthorizationStatus::Authorized) == int(ContactsPermission::Status::Authorized) &&
              int(ContactsAccess::AuthorizationStatus::Limited) == int(ContactsPermission::Status::Limited));

// True only when an application object exists and the calling thread is the one that object lives
// on. Without a QCoreApplication it answers false, so callers take the dispatchMain path.
bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// The store and presenter are held by reference, so the caller must keep both alive as long as
// this object. An empty prompt makes ask() fall back to askWithDialog().
ContactsAccess::ContactsAccess(ContactsPermissionStore &store, Presenter &presenter, ConsentPrompt prompt,
                               QObject *parent)
    : QObject(parent), m_store(store), m_presenter(presenter), m_prompt(std::move(prompt))
{
}

ContactsAccess::~ContactsAccess() = default;

ContactsAccess &ContactsAccess::shared()
{
    // Every static member reaches its store, presenter and signals through this instance.
    return PellumoApp::instance().contactsAccess();
}

QString ContactsAccess::stateFilePath()
{
    return shared().m_store.location();
}

ContactsAccess::AuthorizationStatus ContactsAccess::authorizationStatus()
{
    // The conversion goes by integer value, which the static_assert above ties to the stored
    // enum's values.
    return AuthorizationStatus(int(shared().m_store.status()));
}

void ContactsAccess::setAuthorizationStatus(AuthorizationStatus status)
{
    ContactsAccess &access = shared();
    // The store is written first, so a handler of statusChanged already reads the new status.
    access.m_store.setStatus(ContactsPermission::Status(int(status)));
    if (onMainThread())
        emit access.statusChanged();
    else
        dispatchMain([access = QPointer<ContactsAccess>(&access)] {
            if (access)
                emit access->statusChanged();
        });
}

QString ContactsAccess::usageDescription()
{
    return QCoreApplication::translate(
        "ContactsAccess", "Pellumo lists your contacts so that you can pick the ones to export to a vCard "
                          "file. They stay on this device unless you share that file.");
}

void ContactsAccess::requestAccess(Completion completion)
{
    // Wraps the completion so that every answer, whether immediate or after the dialog, goes out
    // through dispatchBackground and never on the caller's thread. Each copy of this lambda
    // carries its own copy of the completion.
    auto answerOffMain = [completion = std::move(completion)](bool granted, const QString &error) {
        dispatchBackground([completion, granted, error] { completion(granted, error); });
    };
    // Decided statuses answer without touching the main thread. Only NotDetermined goes on to ask.
    switch (authorizationStatus()) {
    case AuthorizationStatus::Restricted:
    case AuthorizationStatus::Denied:
        answerOffMain(false, {});
        return;
    case AuthorizationStatus::Authorized:
    case AuthorizationStatus::Limited:
        answerOffMain(true, {});
        return;
    case AuthorizationStatus::NotDetermined:
        break;
    }
    // The dialog lives on the main thread: ask from there.
    dispatchMain([access = QPointer<ContactsAccess>(&shared()), answerOffMain] {
        if (!access) {
            answerOffMain(false, QCoreApplication::translate("ContactsAccess",
                                                             "There is no window to ask for access in"));
            return;
        }
        access->ask(answerOffMain);
    });
}

void ContactsAccess::ask(std::function<void(bool granted, const QString &error)> answerOffMain)
{
    // Someone may have decided while this waited in the queue.
    const AuthorizationStatus now = authorizationStatus();
    if (now != AuthorizationStatus::NotDetermined) {
        // Limited counts as granted here, just as in requestAccess().
        answerOffMain(now == AuthorizationStatus::Authorized || now == AuthorizationStatus::Limited, {});
        return;
    }
    // Reached only with a real yes or no. It stores Authorized or Denied and then answers, so a
    // later request takes the immediate path.
    auto store = [answerOffMain](bool granted) {
        setAuthorizationStatus(granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
        answerOffMain(granted, {});
    };
    // A custom prompt replaces the dialog entirely, and its answer goes straight to store.
    if (m_prompt) {
        m_prompt(store);
        return;
    }
    // 1 allowed, 0 refused, -1 closed without an answer (nothing is stored then).
    auto settle = [store, answerOffMain](int choice) {
        if (choice < 0) {
            answerOffMain(false, QCoreApplication::translate("ContactsAccess",
                                                             "The question was closed without an answer"));
            return;
        }
        store(choice == 1);
    };
    if (!askWithDialog(settle)) {
        // Nothing decided: no answer is stored, the next request asks again.
        answerOffMain(false,
                      QCoreApplication::translate("ContactsAccess", "There is no window to ask for access in"));
    }
}

bool ContactsAccess::askWithDialog(std::function<void(int choice)> answer)
{
    ContactsAccess &access = *this;
    // A second request while the dialog is up is chained behind the first. For example, with two
    // waiting, one tap calls both with the same choice, and each stores the same status, so
    // statusChanged is emitted twice.
    if (access.m_pendingAnswer) {
        // A dialog is already up: this request gets the same answer.
        access.m_pendingAnswer = [first = std::move(access.m_pendingAnswer), answer](int choice) {
            first(choice);
            answer(choice);
        };
        return true;
    }
    // The dialog calls answerConsent() on `access` and shows the app name and usageDescription().
    const QVariantMap properties = {
        {QStringLiteral("access"), QVariant::fromValue<QObject *>(&access)},
        {QStringLiteral("appName"), QStringLiteral("Pellumo")},
        {QStringLiteral("explanation"), usageDescription()},
    };
    if (!m_presenter.present(Presentation::ConsentDialog, properties)) {
        qWarning("Cannot ask for access to the contacts: no window, or something else is shown");
        return false;
    }
    // Set only after present() succeeds, so a failed presentation leaves no pending answer.
    access.m_pendingAnswer = std::move(answer);
    // Closed by someone else before the user answered: the requests waiting for it get a no.
    connect(m_presenter.presentedItem(), &QObject::destroyed, &access, [&access] {
        if (auto pending = std::exchange(access.m_pendingAnswer, nullptr))
            pending(-1);
    });
    return true;
}

void ContactsAccess::answerConsent(bool granted)
{
    if (!m_pendingAnswer)
        return;
    // The answer is taken out before dismiss(). If dismissing destroys the dialog item, the
    // destroyed handler then finds no pending answer and sends no -1 on top of the real one.
    auto answer = std::exchange(m_pendingAnswer, nullptr);
    m_presenter.dismiss();
    answer(granted ? 1 : 0);
}

bool ContactsAccess::openAppPermissionsPage(std::function<void()> whenLeft)
{
    ContactsAccess &access = shared();
    const QVariantMap properties = {
        {QStringLiteral("access"), QVariant::fromValue<QObject *>(&access)},
        {QStringLiteral("appName"), QStringLiteral("Pellumo")},
        {QStringLiteral("status"), int(authorizationStatus())},
    };
    // whenLeft is stored only when the page is shown, and it replaces any earlier one.
    if (!access.m_presenter.present(Presentation::AppPermissionsPage, properties))
        return false;
    access.m_whenLeft = std::move(whenLeft);
    return true;
}

void ContactsAccess::chooseStatus(int status)
{
    // Accepts only 0 to 4. Choosing 0 (NotDetermined) makes the next requestAccess() show the
    // consent dialog again.
    if (status < 0 || status > int(AuthorizationStatus::Limited))
        return;
    if (authorizationStatus() == AuthorizationStatus::Restricted)
        return; // only the system changes a restriction
    // Choosing 1 (Restricted) is accepted, after which the check above keeps this page from
    // changing it.
    setAuthorizationStatus(AuthorizationStatus(status));
}

void ContactsAccess::leavePermissionsPage()
{
    // whenLeft is moved out and cleared before dismissing, so a second leave call has nothing to
    // run. The copy runs in dismiss's callback, after the page is gone.
    auto whenLeft = std::move(m_whenLeft);
    m_whenLeft = nullptr;
    m_presenter.dismiss([whenLeft] {
        if (whenLeft)
            whenLeft();
    });
}

} // namespace pellumo
