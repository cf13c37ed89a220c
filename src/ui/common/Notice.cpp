// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Notice.h"

#include "ui/common/Presenter.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

namespace pellumo {

Q_LOGGING_CATEGORY(lcNotice, "pellumo.notice")

namespace {

// Above presented sheets and dialogs.
constexpr qreal kNoticeZ = 2e6;

// One notice for the whole application. The QPointer reads null once the item is destroyed with
// the content item that owns it, and the next show() builds a new one.
QPointer<QQuickItem> s_notice;

} // namespace

void Notice::show(const QString &text)
{
    QQuickWindow *window = Presenter::window();
    if (!window)
        return;
    // A notice already on screen is reused: its QML show() gets the new text instead of a second
    // item being made.
    if (s_notice) {
        QMetaObject::invokeMethod(s_notice, "show", Q_ARG(QVariant, text));
        return;
    }
    QQmlComponent *component = Presenter::component(window, Presentation::Notice);
    if (!component)
        return;
    // The display time goes in as an initial property, set at creation from kShownMs (3000 ms), in
    // the component's own creation context.
    QObject *created = component->createWithInitialProperties({{QStringLiteral("shownMs"), kShownMs}},
                                                              component->creationContext());
    auto *item = qobject_cast<QQuickItem *>(created);
    // Creation failed or the root is not an Item: log the component's errors and delete whatever
    // was made.
    if (!item) {
        qCWarning(lcNotice).noquote() << component->errorString();
        delete created;
        return;
    }
    // The parent item puts the notice in the visual tree, the QObject parent makes the content
    // item own it, and the high z keeps it above presented sheets and dialogs.
    item->setParentItem(window->contentItem());
    item->setParent(window->contentItem());
    item->setZ(kNoticeZ);
    s_notice = item;
    QMetaObject::invokeMethod(item, "show", Q_ARG(QVariant, text));
}

QQuickItem *Notice::current()
{
    return s_notice.data();
}

} // namespace pellumo
