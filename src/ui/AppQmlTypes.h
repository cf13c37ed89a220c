// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shell's objects as QML types. The long-lived ones are singletons: each engine's instance is
// the one of the application the engine was attached to (PellumoApp::attach()).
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

// Every engine that loads Pellumo's QML needs this: the module's qmldir lies at qrc:/Pellumo. An
// engine that builds Pellumo's objects is also attached to the application whose services they use.
inline void prepareQmlEngine(QQmlEngine &engine, PellumoApp *app = nullptr)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (app)
        app->attach(engine);
}

inline PellumoApp &applicationOf(QQmlEngine *engine)
{
    PellumoApp *app = PellumoApp::of(engine);
    Q_ASSERT_X(app, "Pellumo", "the QML engine was not attached to an application (prepareQmlEngine)");
    return *app;
}

struct PellumoAppForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::PellumoApp)
    QML_NAMED_ELEMENT(PellumoApp)
    QML_SINGLETON
public:
    static PellumoApp *create(QQmlEngine *engine, QJSEngine *)
    {
        PellumoApp *app = &applicationOf(engine);
        QJSEngine::setObjectOwnership(app, QJSEngine::CppOwnership);
        return app;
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
    static NavigationBarProxy *create(QQmlEngine *engine, QJSEngine *)
    {
        NavigationBarProxy *proxy = &applicationOf(engine).navigationBarProxy();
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
