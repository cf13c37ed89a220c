// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/portal/FileChooserPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QWindow>

namespace pellumo {

// Used only for the info message when the SaveFile call itself fails.
Q_LOGGING_CATEGORY(lcPortal, "pellumo.portal")

namespace {

// The portal's filters: a(sa(us)), a name and (0 = glob, 1 = MIME type, pattern) rules.
struct FilterRule
{
    // Sent as D-Bus `u`, so the struct's signature is (us).
    uint kind = 0;
    QString pattern;
};
struct Filter
{
    QString name;
    QList<FilterRule> rules;
};

// Each operator writes or reads one D-Bus structure; Qt's list marshalling wraps them in arrays,
// giving a(us) and a(sa(us)).
QDBusArgument &operator<<(QDBusArgument &argument, const FilterRule &rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}
const QDBusArgument &operator>>(const QDBusArgument &argument, FilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}
QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}
const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

// The texts of this file, translated under the name of the share sheet it serves.
struct PortalTexts
{
    // Gives tr() the context "ShareSheet", so these texts are translated with that screen's.
    Q_DECLARE_TR_FUNCTIONS(ShareSheet)
};

} // namespace
} // namespace pellumo

// Needed for QVariant::fromValue() and qDBusRegisterMetaType() on these types.
Q_DECLARE_METATYPE(pellumo::FilterRule)
Q_DECLARE_METATYPE(pellumo::Filter)

namespace pellumo {

FileChooserPortal::FileChooserPortal(QObject *parent) : QObject(parent)
{
    // A function-local static: registration runs once per process, however many portals are built,
    // and before saveFile() can marshal a filter.
    static const bool registered = [] {
        qDBusRegisterMetaType<FilterRule>();
        qDBusRegisterMetaType<QList<FilterRule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool FileChooserPortal::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // No session bus, or no bus daemon interface to ask, means no portal.
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(service))
        return true;
    const QDBusMessage activatable = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    // Blocks for up to 5 seconds; ListActivatableNames lists the services the bus can start on
    // demand.
    const QDBusMessage reply = bus.call(activatable, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).toStringList().contains(service);
}

void FileChooserPortal::saveFile(QWindow *parent, const QString &title, const QString &folder,
                                 const QString &suggestedName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The request's object path is known beforehand, so the answer cannot come before we listen.
    const QString token = QStringLiteral("pellumo%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService();
    // A unique name such as ":1.42" becomes "1_42", the sender part of the portal's request path.
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    m_requestPath = path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    // Reset for this request, so one of chosen(), cancelled() or unavailable() can be emitted
    // again.
    m_answered = false;
    // Old-style SLOT syntax: the D-Bus signal is matched to the slot by its argument signature.
    bus.connect(service, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(handleResponse(uint, QVariantMap)));

    // Offered first and preselected through current_filter; the second filter lets any file be
    // chosen.
    const Filter vcards{PortalTexts::tr("vCard files"),
                        {{0, QStringLiteral("*.vcf")}, {0, QStringLiteral("*.vcard")},
                         {1, QStringLiteral("text/vcard")}}};
    const Filter all{PortalTexts::tr("All files"), {{0, QStringLiteral("*")}}};
    QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("modal"), true},
        {QStringLiteral("current_name"), suggestedName},
        // A byte string with its terminating NUL.
        {QStringLiteral("current_folder"), QFile::encodeName(folder) + '\0'},
        {QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{vcards, all})},
        {QStringLiteral("current_filter"), QVariant::fromValue(vcards)},
    };
    QString parentWindow;
    // Only an X11 window can be named to the portal, as "x11:" and its id in hex (id 0x3a00007
    // gives "x11:3a00007"); elsewhere the string stays empty and the dialog has no parent.
    if (parent && QGuiApplication::platformName() == QLatin1String("xcb"))
        parentWindow = QStringLiteral("x11:%1").arg(parent->winId(), 0, 16);

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("SaveFile"));
    call << parentWindow << title << options;
    // Five minutes (300000 ms) for the reply, which is only the request's handle; the user's
    // answer comes later through Response.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5 * 60 * 1000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // A successful reply needs no handling here: handleResponse() gives the result.
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            // No portal after all, or one without a file chooser.
            qCInfo(lcPortal).noquote() << "file chooser portal:" << reply.error().message();
            stopListening();
            // If a Response has already been handled, no second signal is emitted.
            if (!m_answered) {
                m_answered = true;
                emit unavailable();
            }
        }
    });
}

void FileChooserPortal::handleResponse(uint response, const QVariantMap &results)
{
    // Each request is answered once, so the subscription goes before any signal.
    stopListening();
    if (m_answered)
        return;
    m_answered = true;
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    // Response 0 is success; any other code, or a success with no URIs, counts as cancelled, and
    // only the first URI is used.
    if (response == 0 && !uris.isEmpty())
        emit chosen(QUrl(uris.constFirst()));
    else
        emit cancelled();
}

void FileChooserPortal::stopListening()
{
    // Called from both the error path and handleResponse(); an empty path means there is no
    // subscription left to remove.
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(service, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                                             QStringLiteral("Response"), this,
                                             SLOT(handleResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

} // namespace pellumo
