// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: it builds every service once, hands each what it uses, and owns them for
// as long as it lives. The program, `--self-test`, the screenshot tool and the tests all start
// through it; a test passes its stand-ins for the Linux adapters in PellumoApp::Parts.
//
// What it builds, in this order:
//   1. the Linux adapters it was not given: the URL opener (xdg-open, reporting in the window's
//      notice), the review limiter and the contacts-permission store (both in the platform's state
//      file), the haptics (feedbackd);
//   2. the Presenter (modal presentation over the window) and the NavigationBarProxy;
//   3. ContactsAccess (permission store, presenter, consent prompt) and StoreReview (presenter,
//      limiter, URL opener), unless a stand-in for it was given;
//   4. the AppDelegate, the one PopupCoordinator (presenter), didShowIntro from
//      UserSettings::shared(), the navigation-bar appearance.
// The QML engine that shows its window reaches it through attach(); the engine's singletons
// (PellumoApp, NavigationBarProxy, ContactsAccess) are this object's.
#pragma once

#include "app/AppDelegate.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/NavigationBarProxy.h"
#include "ui/common/PopupCoordinator.h"
#include "ui/common/Presenter.h"
#include "ui/permission/ContactsAccess.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;

namespace pellumo {

class ContactsPermissionStore;
class Haptics;
class MenuViewModel;
class ReviewLimiter;
class SettingsViewModel;
class StoreReview;
class UrlOpener;

class PellumoApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(pellumo::PopupCoordinator *popupCoordinator READ popupCoordinator CONSTANT)
    Q_PROPERTY(bool didShowIntro READ didShowIntro WRITE setDidShowIntro NOTIFY didShowIntroChanged)
    Q_PROPERTY(int idiom READ idiom CONSTANT)
    Q_PROPERTY(Qt::ScreenOrientation contentOrientation READ contentOrientation CONSTANT)
public:
    // What the application is built from. Every adapter left null is built with its Linux
    // implementation; one given is not owned and must outlive the application.
    struct Parts
    {
        // The address book the contact list reads (a ContactStore URI); empty: ContactStore::defaultUri().
        QString addressBook;
        UrlOpener *urlOpener = nullptr;
        ReviewLimiter *reviewLimiter = nullptr;
        ContactsPermissionStore *permissionStore = nullptr;
        // A stand-in for the store-review request (it then owns no prompt of its own).
        StoreReview *storeReview = nullptr;
        // Asks for access to the contacts instead of the consent dialog.
        ContactsAccess::ConsentPrompt consentPrompt;
        // Plays the screens' taps; null: Haptics::system() (feedbackd, silent without it).
        Haptics *haptics = nullptr;
    };

    explicit PellumoApp(QObject *parent = nullptr);
    explicit PellumoApp(Parts parts, QObject *parent = nullptr);
    ~PellumoApp() override;

    // The application object that lives now (the last one built, while two overlap). The thin
    // handles Presenter::shared(), NavigationBarProxy::shared(), ContactsAccess::shared() and
    // StoreReview::shared() reach its services through it; it is a fatal error without one.
    [[nodiscard]] static PellumoApp &instance();
    [[nodiscard]] static bool exists();

    // Lets `engine` reach this application: its QML singletons are this object's.
    void attach(QQmlEngine &engine);
    // The application `engine` was attached to; nullptr when none.
    [[nodiscard]] static PellumoApp *of(const QQmlEngine *engine);

    [[nodiscard]] AppDelegate &delegate() { return *m_delegate; }
    [[nodiscard]] PopupCoordinator *popupCoordinator() const { return m_popupCoordinator.get(); }
    [[nodiscard]] UrlOpener &urlOpener() const { return *m_urlOpener; }
    [[nodiscard]] Haptics &haptics() const { return *m_haptics; }
    [[nodiscard]] ReviewLimiter &reviewLimiter() const { return *m_reviewLimiter; }
    [[nodiscard]] ContactsPermissionStore &permissionStore() const { return *m_permissionStore; }
    [[nodiscard]] Presenter &presenter() const { return *m_presenter; }
    [[nodiscard]] NavigationBarProxy &navigationBarProxy() const { return *m_navigationBarProxy; }
    [[nodiscard]] ContactsAccess &contactsAccess() const { return *m_contactsAccess; }
    [[nodiscard]] StoreReview &storeReview() const { return *m_storeReview; }
    // The URI given in Parts (empty: the default book, chosen when the list opens it).
    [[nodiscard]] QString addressBook() const { return m_addressBook; }

    // True while the window shows the contact list. Starts from the stored flag; the
    // introduction sets it once it has stored the flag; nothing sets it back.
    [[nodiscard]] bool didShowIntro() const { return m_didShowIntro; }
    void setDidShowIntro(bool value);

    // Device::Idiom of this run, for the screens.
    [[nodiscard]] int idiom() const;
    // The one orientation the delegate supports, for the window to declare.
    [[nodiscard]] Qt::ScreenOrientation contentOrientation() const
    {
        return Qt::ScreenOrientation(int(AppDelegate::supportedInterfaceOrientations()));
    }

    // A URL opened into the application (command line or a second launch). Emitted as
    // urlOpened; the contact-list branch handles it, the introduction ignores it.
    void openUrl(const QUrl &url);

    // The contact-list branch's open-URL handler: writes "GOT URL! <url>" to stdout.
    Q_INVOKABLE void logOpenedUrl(const QUrl &url) const;

    // A haptic generator of `style` (ImpactFeedbackGenerator::Style) owned by `owner`, for screens.
    Q_INVOKABLE pellumo::ImpactFeedbackGenerator *makeImpactFeedbackGenerator(int style,
                                                                              QObject *owner) const;
    // The contact-list branch's model, reading this application's address book, owned by `owner`.
    Q_INVOKABLE pellumo::MenuViewModel *makeMenuViewModel(QObject *owner) const;
    // A settings visit's model, opening links with this application's URL opener, owned by `owner`.
    Q_INVOKABLE pellumo::SettingsViewModel *makeSettingsViewModel(QObject *owner) const;

signals:
    void didShowIntroChanged();
    void urlOpened(const QUrl &url);

private:
    std::unique_ptr<UrlOpener> m_ownUrlOpener;
    std::unique_ptr<ReviewLimiter> m_ownReviewLimiter;
    std::unique_ptr<ContactsPermissionStore> m_ownPermissionStore;
    UrlOpener *m_urlOpener;
    ReviewLimiter *m_reviewLimiter;
    ContactsPermissionStore *m_permissionStore;
    Haptics *m_haptics;
    std::unique_ptr<Presenter> m_presenter;
    std::unique_ptr<NavigationBarProxy> m_navigationBarProxy;
    std::unique_ptr<ContactsAccess> m_contactsAccess;
    std::unique_ptr<StoreReview> m_ownStoreReview;
    StoreReview *m_storeReview;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<PopupCoordinator> m_popupCoordinator;
    QString m_addressBook;
    bool m_didShowIntro = false;
    PellumoApp *m_previous = nullptr;
};

} // namespace pellumo
