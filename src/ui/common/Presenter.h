// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Modal presentation over the application's window: one item at a time, covering the whole window
// with a transparent background, faded in and out (cross-dissolve).
//
// The dialogs and sheets themselves are QML: the window declares them once in its
// `Presentations { }` (Presentations.qml), and C++ asks for one by its kind (Presentation).
#pragma once

#include "ui/common/PresentationCatalogue.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <functional>

class QQmlComponent;
class QQuickWindow;
class QPropertyAnimation;

namespace pellumo {

// The item that holds presented content. It covers the window, takes every pointer event that
// the content lets through (the screen beneath stays visible but cannot be used while something
// is presented) and keeps the status-bar style requested for the presentation. Linux gives an
// application no status bar to style, so the style is only recorded.
class PresentationHost : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(StatusBarStyle statusBarStyle READ statusBarStyle CONSTANT)
public:
    enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };
    Q_ENUM(StatusBarStyle)

    PresentationHost(StatusBarStyle style, QQuickItem *parent);

    [[nodiscard]] StatusBarStyle statusBarStyle() const { return m_style; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    StatusBarStyle m_style;
};

class Presenter : public QObject
{
    Q_OBJECT
public:
    using StatusBarStyle = PresentationHost::StatusBarStyle;

    static constexpr int kTransitionMs = 300;

    // The application's presenter (PellumoApp::presenter()).
    static Presenter &shared();

    explicit Presenter(QObject *parent = nullptr);
    ~Presenter() override;

    // The first QQuickWindow among the application's top-level windows, looked up at every call.
    [[nodiscard]] static QQuickWindow *window();
    // The component `window` declares for `kind` in its Presentations; nullptr (logged) when the
    // window declares none.
    [[nodiscard]] static QQmlComponent *component(QQuickWindow *window, Presentation kind);

    // Creates `content` with `initialProperties` inside a new host over the window's content and
    // fades it in; `completion` runs once the fade-in has finished. Returns false and does
    // nothing (the completion never runs) when there is no window, when something is already
    // presented or when the content cannot be created (the QML errors are logged).
    bool present(QQmlComponent *content, const QVariantMap &initialProperties,
                 std::function<void()> completion = {}, StatusBarStyle style = StatusBarStyle::Default);
    // The same with the window's own component for `kind`; false as well when the window declares
    // none.
    bool present(Presentation kind, const QVariantMap &initialProperties,
                 std::function<void()> completion = {}, StatusBarStyle style = StatusBarStyle::Default);

    // Fades the presented item out, destroys it, gives the keyboard focus back to the item that had
    // it before the presentation, and then runs `completion`. With nothing
    // presented the completion runs on the next turn of the event loop. With no window at all
    // nothing happens and the completion never runs.
    void dismiss(std::function<void()> completion = {});

    [[nodiscard]] bool isPresenting() const;
    // The host of the current presentation (nullptr when none); the content is its only child.
    [[nodiscard]] PresentationHost *host() const;
    [[nodiscard]] QQuickItem *presentedItem() const;

signals:
    void presentationFinished();
    void dismissalFinished();

private:
    void clear();

    QPointer<PresentationHost> m_host;
    QPointer<QQuickItem> m_content;
    QPointer<QPropertyAnimation> m_animation;
    QPointer<QQuickItem> m_focusBefore;
    Qt::FocusReason m_focusReasonBefore = Qt::OtherFocusReason;
    bool m_dismissing = false;
};

} // namespace pellumo
