// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PellumoApp.h"

#include "core/addressbook/ContactStore.h"
#include "core/settings/UserSettings.h"
#include "linux/device/Device.h"
#include "linux/haptics/Haptics.h"
#include "linux/permission/ContactsPermission.h"
#include "linux/review/ReviewLimiter.h"
#include "linux/urlopener/UrlOpener.h"
#include "ui/common/MainNavigation.h"
#include "ui/common/Notice.h"
#include "ui/contactlist/MenuViewModel.h"
#include "ui/feedback/StoreReview.h"
#include "ui/settings/SettingsViewModel.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cstdio>

namespace pellumo {

Q_LOGGING_CATEGORY(lcApp, "pellumo.app")

namespace {

// The object that instance() returns; each constructor saves the old value in m_previous and
// installs itself, and the destructor puts the old value back, so applications that overlap and
// are destroyed in reverse order restore the outer one.
PellumoApp *s_current = nullptr;
// The dynamic property of a QML engine that names its application.
constexpr char kEngineProperty[] = "_pellumo_application";

// Returns the caller's adapter unchanged and leaves `own` empty when one was given; otherwise it
// builds one with `make`, keeps it in `own` so the application owns it, and returns the raw
// pointer that the rest of the object uses in both cases.
template<typename Interface, typename Linux>
Interface *givenOr(Interface *given, std::unique_ptr<Interface> &own, Linux &&make)
{
    if (given)
        return given;
    own = make();
    return own.get();
}

} // namespace

PellumoApp::PellumoApp(QObject *parent) : PellumoApp(Parts{}, parent) {}

// Members are initialized in the header's declaration order. The m_own… pointers are declared
// before the raw pointers, so they already exist when givenOr assigns into them, and every service
// is built after the adapters it takes by reference.
PellumoApp::PellumoApp(Parts parts, QObject *parent)
    : QObject(parent),
      m_urlOpener(givenOr(parts.urlOpener, m_ownUrlOpener,
                          [] { return std::make_unique<XdgUrlOpener>(&Notice::show); })),
      m_reviewLimiter(givenOr(parts.reviewLimiter, m_ownReviewLimiter,
                              [] { return std::make_unique<StateFileReviewLimiter>(); })),
      m_permissionStore(givenOr(parts.permissionStore, m_ownPermissionStore,
                                [] { return std::make_unique<StateFileContactsPermission>(); })),
      m_haptics(parts.haptics ? parts.haptics : &Haptics::system()),
      m_presenter(std::make_unique<Presenter>()),
      m_navigationBarProxy(std::make_unique<NavigationBarProxy>()),
      m_contactsAccess(
          std::make_unique<ContactsAccess>(*m_permissionStore, *m_presenter, std::move(parts.consentPrompt))),
      m_storeReview(givenOr(parts.storeReview, m_ownStoreReview,
                            [this] {
                                // The lambda reads m_presenter, m_reviewLimiter and m_urlOpener
                                // through `this`; it works only because all three are declared
                                // before m_storeReview.
                                return std::make_unique<StoreReview>(*m_presenter, *m_reviewLimiter,
                                                                     *m_urlOpener);
                            })),
      m_delegate(std::make_unique<AppDelegate>()),
      m_popupCoordinator(std::make_unique<PopupCoordinator>(*m_presenter)),
      m_addressBook(std::move(parts.addressBook)),
      m_previous(s_current)
{
    // Set only after every member is built; until then, instance() still returns the previous
    // application, or fails fatally if there is none.
    s_current = this;
    // A cached copy of the stored flag; setDidShowIntro changes only this copy, not UserSettings.
    m_didShowIntro = UserSettings::shared().didShowIntro();
    MainNavigation::configureAppearance(*m_navigationBarProxy);
}

PellumoApp::~PellumoApp()
{
    // The coordinator and the services it uses go before the adapters they were given.
    m_popupCoordinator.reset();
    m_ownStoreReview.reset();
    m_contactsAccess.reset();
    m_presenter.reset();
    // If a later application is current, s_current is left pointing to it.
    if (s_current == this)
        s_current = m_previous;
}

PellumoApp &PellumoApp::instance()
{
    if (!s_current)
        qFatal("Pellumo's services are used before the application object is built");
    return *s_current;
}

bool PellumoApp::exists()
{
    return s_current != nullptr;
}

void PellumoApp::attach(QQmlEngine &engine)
{
    // Stores this application as a dynamic property, so of() can find it from the engine alone;
    // attaching again overwrites it.
    engine.setProperty(kEngineProperty, QVariant::fromValue<QObject *>(this));
}

PellumoApp *PellumoApp::of(const QQmlEngine *engine)
{
    // qobject_cast gives nullptr when the property is unset or holds another kind of object.
    return engine ? qobject_cast<PellumoApp *>(engine->property(kEngineProperty).value<QObject *>()) : nullptr;
}

void PellumoApp::setDidShowIntro(bool value)
{
    // Emits only on a real change, so setting the same value again does not re-run bindings.
    if (m_didShowIntro == value)
        return;
    m_didShowIntro = value;
    emit didShowIntroChanged();
}

int PellumoApp::idiom() const
{
    return static_cast<int>(Device::idiom());
}

void PellumoApp::openUrl(const QUrl &url)
{
    // Only emits; whatever is connected to urlOpened decides what to do with the URL.
    emit urlOpened(url);
}

void PellumoApp::logOpenedUrl(const QUrl &url) const
{
    // Fully encoded: a URL from another process cannot put control characters on the console.
    const QByteArray line = "GOT URL! " + url.toEncoded() + '\n';
    // Flushed at once, so the line appears even when stdout is a pipe that would otherwise buffer
    // it.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

ImpactFeedbackGenerator *PellumoApp::makeImpactFeedbackGenerator(int style, QObject *owner) const
{
    // Styles from QML are clamped rather than rejected: anything below Light becomes Light, and
    // anything above Heavy becomes Heavy.
    const auto clamped = std::clamp(style, int(ImpactFeedbackGenerator::Style::Light),
                                    int(ImpactFeedbackGenerator::Style::Heavy));
    auto *generator = new ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style(clamped), *m_haptics, owner);
    // CppOwnership keeps the JavaScript collector from deleting the object; it lives as long as
    // its QObject parent `owner`.
    QJSEngine::setObjectOwnership(generator, QJSEngine::CppOwnership);
    return generator;
}

MenuViewModel *PellumoApp::makeMenuViewModel(QObject *owner) const
{
    const QString uri = m_addressBook.isEmpty() ? ContactStore::defaultUri() : m_addressBook;
    QString error;
    std::shared_ptr<ContactStore> store = ContactStore::open(uri, &error);
    // A failed open is logged but is not fatal: the model is still built, with the null store.
    if (!store)
        qCWarning(lcApp).noquote() << error;
    auto *model = new MenuViewModel(std::move(store), *m_haptics, owner);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

SettingsViewModel *PellumoApp::makeSettingsViewModel(QObject *owner) const
{
    // Built on the shared UserSettings, not on a copy owned by this application.
    auto *model = new SettingsViewModel(UserSettings::shared(), *m_urlOpener, owner);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

} // namespace pellumo
