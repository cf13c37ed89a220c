// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shell's objects as QML types. The long-lived ones are singletons whose instance the
// composition root (or a test) sets before the QML engine first asks for it.
#pragma once

#include "ui/common/NavigationBarProxy.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace pellumo {

// Every engine that loads Pellumo's QML needs this: the module's qmldir lies at qrc:/Pellumo.
inline void prepareQmlEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

struct PellumoAppForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::PellumoApp)
    QML_NAMED_ELEMENT(PellumoApp)
    QML_SINGLETON
public:
    static inline PellumoApp *s_instance = nullptr;
    static PellumoApp *create(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT_X(s_instance, "PellumoApp",
                   "the application object must exist before the QML engine uses it");
        QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
        return s_instance;
    }
};

struct UserSettingsForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::UserSettings)
    QML_NAMED_ELEMENT(UserSettings)
    QML_SINGLETON
public:
    static UserSettings *create(QQmlEngine *, QJSEngine *)
    {
        UserSettings *settings = &UserSettings::shared();
        QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
        return settings;
    }
};

struct NavigationBarProxyForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::NavigationBarProxy)
    QML_NAMED_ELEMENT(NavigationBarProxy)
    QML_SINGLETON
public:
    static NavigationBarProxy *create(QQmlEngine *, QJSEngine *)
    {
        NavigationBarProxy *proxy = &NavigationBarProxy::shared();
        QJSEngine::setObjectOwnership(proxy, QJSEngine::CppOwnership);
        return proxy;
    }
};

struct ImpactFeedbackGeneratorForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::ImpactFeedbackGenerator)
    QML_NAMED_ELEMENT(ImpactFeedbackGenerator)
    QML_UNCREATABLE("made with PellumoApp.makeImpactFeedbackGenerator()")
};

struct PresentationHostForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::PresentationHost)
    QML_NAMED_ELEMENT(PresentationHost)
    QML_UNCREATABLE("made by the Presenter")
};

} // namespace pellumo
