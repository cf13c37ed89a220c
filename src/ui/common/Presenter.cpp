// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Presenter.h"

#include "app/PellumoApp.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace pellumo {

Q_LOGGING_CATEGORY(lcPresenter, "pellumo.presenter")

namespace {

// Presented items sit above everything else of the window's content.
constexpr qreal kHostZ = 1e6;

} // namespace

PresentationHost::PresentationHost(StatusBarStyle style, QQuickItem *parent)
    : QQuickItem(parent), m_style(style)
{
    // Accepting every button and touch lets the host take presses that the content does not
    // handle, so they never reach the screen beneath.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
}

void PresentationHost::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted and nothing else is done, so it is swallowed here.
    event->accept();
}

void PresentationHost::touchEvent(QTouchEvent *event)
{
    event->accept();
}

void PresentationHost::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

Presenter &Presenter::shared()
{
    return PellumoApp::instance().presenter();
}

Presenter::Presenter(QObject *parent) : QObject(parent) {}

Presenter::~Presenter()
{
    // A running fade is stopped so that it no longer writes the host's opacity. DeleteWhenStopped
    // then frees it.
    if (m_animation)
        m_animation->stop();
}

QQuickWindow *Presenter::window()
{
    // Nothing is cached. A window created or closed since the last call is seen at once, and the
    // first QQuickWindow in topLevelWindows() order wins.
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *candidate : windows) {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(candidate))
            return quickWindow;
    }
    return nullptr;
}

bool Presenter::isPresenting() const
{
    return !m_host.isNull();
}

PresentationHost *Presenter::host() const
{
    return m_host.data();
}

QQuickItem *Presenter::presentedItem() const
{
    return m_content.data();
}

QQmlComponent *Presenter::component(QQuickWindow *window, Presentation kind)
{
    if (!window)
        return nullptr;
    // Declared in the window, its objects go to the content item's data; look from the window down.
    auto *catalogue = window->findChild<PresentationCatalogue *>();
    // A catalogue declared inside the window's QML becomes part of the content item's data, so a
    // search from the window alone can miss it. The content item is searched as a second place.
    if (!catalogue && window->contentItem())
        catalogue = window->contentItem()->findChild<PresentationCatalogue *>();
    QQmlComponent *content = catalogue ? catalogue->component(kind) : nullptr;
    if (!content)
        qCWarning(lcPresenter) << "the window declares no" << kind << "in its Presentations";
    return content;
}

bool Presenter::present(Presentation kind, const QVariantMap &initialProperties,
                        std::function<void()> completion, StatusBarStyle style)
{
    QQuickWindow *target = window();
    // The window and busy checks come before the lookup, so a presenter that is already busy logs
    // no missing-component warning.
    if (!target || isPresenting())
        return false;
    QQmlComponent *content = component(target, kind);
    if (!content)
        return false;
    return present(content, initialProperties, std::move(completion), style);
}

bool Presenter::present(QQmlComponent *content, const QVariantMap &initialProperties,
                        std::function<void()> completion, StatusBarStyle style)
{
    QQuickWindow *target = window();
    // This overload is public, so it repeats the checks the kind overload already made.
    if (!target || !content || isPresenting())
        return false;
    if (content->isError()) {
        qCWarning(lcPresenter).noquote() << content->errorString();
        return false;
    }

    // Where the keyboard focus goes back to when the presentation has gone.
    QPointer<QQuickItem> focusBefore = target->activeFocusItem();
    // How it got there (a control's focusReason changes once it loses the focus).
    const QVariant reasonBefore = focusBefore ? focusBefore->property("focusReason") : QVariant();
    // Until the release below, the unique_ptr owns the host. Every early return deletes it, along
    // with any content already parented to it.
    auto host = std::make_unique<PresentationHost>(style, target->contentItem());
    host->setParent(target->contentItem());
    host->setObjectName(QStringLiteral("presentationHost"));
    host->setZ(kHostZ);
    host->setSize(target->contentItem()->size());
    // The host tracks the content item's size. Both lambdas use the host as context, so the
    // connections end when the host is deleted.
    connect(target->contentItem(), &QQuickItem::widthChanged, host.get(),
            [item = host.get(), root = target->contentItem()] { item->setWidth(root->width()); });
    connect(target->contentItem(), &QQuickItem::heightChanged, host.get(),
            [item = host.get(), root = target->contentItem()] { item->setHeight(root->height()); });
    // The host starts fully transparent; the fade below raises its opacity from 0 to 1.
    host->setOpacity(0);

    // The component's own creation context comes first, so its QML resolves names where it was
    // declared. The window engine's root context is next, and the component engine's root context
    // is last.
    QQmlContext *context = content->creationContext();
    if (!context)
        context = qmlEngine(target) ? qmlEngine(target)->rootContext() : nullptr;
    QObject *created = content->beginCreate(context ? context : content->engine()->rootContext());
    auto *item = qobject_cast<QQuickItem *>(created);
    if (!item) {
        if (created) {
            qCWarning(lcPresenter) << "presented content is not an Item:" << content->url();
            // An object started with beginCreate must have completeCreate called before it is
            // deleted.
            content->completeCreate();
            delete created;
        } else {
            qCWarning(lcPresenter).noquote() << content->errorString();
        }
        return false;
    }
    content->setInitialProperties(item, initialProperties);
    // The visual and QObject parents are both set before completeCreate, so the content is already
    // inside the host while its creation completes.
    item->setParentItem(host.get());
    item->setParent(host.get());
    content->completeCreate();
    if (content->isError()) {
        qCWarning(lcPresenter).noquote() << content->errorString();
        // Deleting the item removes it from the host. The host itself is freed by the unique_ptr
        // on return.
        delete item;
        return false;
    }
    item->setSize(host->size());
    connect(host.get(), &QQuickItem::widthChanged, item,
            [item, h = host.get()] { item->setWidth(h->width()); });
    connect(host.get(), &QQuickItem::heightChanged, item,
            [item, h = host.get()] { item->setHeight(h->height()); });
    // The presented item takes the keyboard focus, unless it already gave it to one of its own.
    QQuickItem *focused = target->activeFocusItem();
    // Suppose the content's completion handler focused one of its own text fields. Then `focused`
    // lies inside `item` and keeps the focus; in every other case the item takes it.
    if (!focused || !item->isAncestorOf(focused))
        item->forceActiveFocus();

    // Ownership passes to the content item's QObject tree. The QPointer becomes null if the host
    // is deleted anywhere else.
    m_host = host.release();
    m_content = item;
    m_focusBefore = focusBefore;
    // Focus holders without a focusReason property give an invalid QVariant. They fall back to
    // OtherFocusReason.
    m_focusReasonBefore = reasonBefore.isValid() ? Qt::FocusReason(reasonBefore.toInt()) : Qt::OtherFocusReason;
    m_dismissing = false;

    // The fade-in is a child of the host, so it dies with the host. m_animation, a QPointer, then
    // reads null.
    auto *fade = new QPropertyAnimation(m_host.data(), "opacity", m_host.data());
    fade->setDuration(kTransitionMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The completion is moved into the lambda. Because the lambda's context is `this`, the
    // disconnect(this) in dismiss() can stop it from ever running.
    connect(fade, &QPropertyAnimation::finished, this, [this, completion = std::move(completion)] {
        emit presentationFinished();
        if (completion)
            completion();
    });
    m_animation = fade;
    // DeleteWhenStopped frees the fade once it finishes or is stopped, and m_animation clears
    // itself.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

void Presenter::dismiss(std::function<void()> completion)
{
    if (!window())
        return;
    if (!isPresenting()) {
        if (completion)
            QTimer::singleShot(0, this, std::move(completion));
        return;
    }
    // A second dismiss during the fade-out starts no new fade. Its completion joins the pending
    // dismissalFinished.
    if (m_dismissing) {
        // Already fading out: this completion runs when that dismissal has finished.
        if (completion)
            connect(this, &Presenter::dismissalFinished, this, std::move(completion),
                    Qt::SingleShotConnection);
        return;
    }
    m_dismissing = true;
    if (m_animation) {
        // A fade-in still running is cut short; its completion never runs.
        m_animation->disconnect(this);
        m_animation->stop();
    }
    // The fade-out is a child of the presenter, not of the host, because clear() deletes the host
    // from inside this fade's finished handler.
    auto *fade = new QPropertyAnimation(m_host.data(), "opacity", this);
    fade->setDuration(kTransitionMs);
    // The fade starts from the current opacity. Dismissing at 0.4 during a fade-in fades from 0.4
    // to 0 over the full kTransitionMs.
    fade->setStartValue(m_host->opacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    if (completion)
        connect(this, &Presenter::dismissalFinished, this, std::move(completion), Qt::SingleShotConnection);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        // clear() runs before the signal, so completions already see isPresenting() false and the
        // focus given back.
        clear();
        emit dismissalFinished();
    });
    m_animation = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Presenter::clear()
{
    if (m_host) {
        // Hiding and unparenting remove the host from the scene at once. deleteLater frees it and
        // its content afterwards.
        m_host->setVisible(false);
        m_host->setParentItem(nullptr);
        m_host->deleteLater();
    }
    // The QPointers are cleared explicitly because deleteLater has not yet deleted the host.
    m_host = nullptr;
    m_content = nullptr;
    m_dismissing = false;
    // The control that had the focus before gets it back, shown as it was (a focus ring after
    // Tab, none after a click).
    if (QQuickItem *previous = m_focusBefore.data(); previous && previous->isVisible() && previous->isEnabled())
        previous->forceActiveFocus(m_focusReasonBefore);
    // The pointer is dropped whether or not focus was restored: a hidden or disabled item gets
    // nothing back.
    m_focusBefore = nullptr;
}

} // namespace pellumo
