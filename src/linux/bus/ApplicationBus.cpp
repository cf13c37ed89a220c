// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/bus/ApplicationBus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QVariantMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pellumo {

Q_LOGGING_CATEGORY(lcBus, "pellumo.bus")

namespace {
// The interface name that forward() calls into; it has to match the D-Bus interface named in the
// adaptor's class info.
constexpr auto kInterface = "org.freedesktop.Application";
// forward() waits at most five seconds for the running instance to reply.
constexpr int kForwardTimeoutMs = 5000;
} // namespace

// The freedesktop application interface that desktop launchers and a second launch call.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // The adaptor is parented to the bus object, so registering that object on the session bus
    // exports these slots. The slots answer calls by emitting the ApplicationBus signals through
    // m_bus.
    explicit ApplicationAdaptor(ApplicationBus *bus) : QDBusAbstractAdaptor(bus), m_bus(bus) {}

public slots:
    void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData)
        emit m_bus->activationRequested();
    }

    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData)
        QList<QUrl> urls;
        for (const QString &uri : uris) {
            const QUrl url(uri, QUrl::StrictMode);
            // StrictMode makes a malformed URI invalid, and the scheme test ignores case, so
            // "PELLUMO:..." passes. Any other scheme is dropped.
            if (url.isValid() && url.scheme().compare(QStringLiteral("pellumo"), Qt::CaseInsensitive) == 0)
                urls.append(url);
            else
                qCWarning(lcBus) << "ignored a URL that is not a pellumo: URL";
        }
        // Activation is emitted first and always, so a launch whose URLs were all dropped still
        // brings the window forward.
        emit m_bus->activationRequested();
        if (!urls.isEmpty())
            emit m_bus->urlsOpened(urls);
    }

    void ActivateAction(const QString &actionName, const QVariantList &parameter,
                        const QVariantMap &platformData)
    {
        Q_UNUSED(actionName)
        Q_UNUSED(parameter)
        Q_UNUSED(platformData)
        emit m_bus->activationRequested();
    }

private:
    ApplicationBus *m_bus;
};

ApplicationBus::ApplicationBus(const QString &appId, QObject *parent) : QObject(parent), m_appId(appId) {}

ApplicationBus::~ApplicationBus()
{
    // Closing the descriptor releases the flock, which lets the next launch take the lock.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    // Only the process that took the name unregisters it. A process that found another instance
    // running already withdrew its object in registerInstance().
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(m_appId);
        bus.unregisterObject(objectPath(m_appId));
    }
}

QString ApplicationBus::lockFilePath() const
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime directory is used only when it is an absolute path to an existing directory.
    // Otherwise the lock goes under the state directory, which defaults to ~/.local/state.
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + m_appId + QStringLiteral(".lock");
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pellumo/instance.lock");
}

bool ApplicationBus::lockInstance()
{
    // Repeated calls while the lock is held return true without opening the file again.
    if (m_lockFd >= 0)
        return true;
    const QString path = lockFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_NOFOLLOW refuses a symlink at the lock path, and O_CLOEXEC keeps child processes from
    // inheriting the locked descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No place for a lock: run as before rather than not at all.
        qCWarning(lcBus) << "cannot create the instance lock" << path << ":" << std::strerror(errno);
        return true;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking. The descriptor is closed so that
    // nothing stays open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open, and the lock stays held, until the destructor closes it.
    m_lockFd = fd;
    return true;
}

// For example, "org.pellumo.Pellumo" becomes "/org/pellumo/Pellumo". '-' becomes '_' because D-Bus
// object path elements may not contain '-'.
QString ApplicationBus::objectPath(const QString &appId)
{
    QString path = QLatin1Char('/') + appId;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

ApplicationBus::Registration ApplicationBus::registerInstance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcBus) << "no session bus; running without single-instance handling";
        return Registration::NoBus;
    }
    // The adaptor is created once; later calls reuse it.
    if (!findChild<ApplicationAdaptor *>())
        new ApplicationAdaptor(this);
    // The object is published before the name is taken, so a launch that sees the name can also
    // reach the object.
    if (!bus.registerObject(objectPath(m_appId), this)) {
        qCWarning(lcBus) << "could not publish" << objectPath(m_appId) << bus.lastError().message();
        return Registration::NoBus;
    }
    // DontQueueService fails at once instead of waiting in line for the name. DontAllowReplacement
    // keeps a later process from taking the name away.
    const auto reply = bus.interface()->registerService(m_appId, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Registration::Registered;
    }
    // Every outcome except Registered withdraws the object. An invalid reply is a bus failure
    // (NoBus), while a valid refusal means another owner holds the name.
    bus.unregisterObject(objectPath(m_appId));
    if (!reply.isValid()) {
        qCWarning(lcBus) << "could not take the bus name" << m_appId << reply.error().message();
        return Registration::NoBus;
    }
    return Registration::AlreadyRunning;
}

bool ApplicationBus::forward(const QList<QUrl> &urls) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call;
    // With no URLs the call is Activate with empty platform data. Otherwise it is Open with the
    // URLs in their encoded form.
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(m_appId, objectPath(m_appId), QLatin1String(kInterface),
                                              QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        QStringList uris;
        for (const QUrl &url : urls)
            uris.append(QString::fromUtf8(url.toEncoded()));
        call = QDBusMessage::createMethodCall(m_appId, objectPath(m_appId), QLatin1String(kInterface),
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // A timeout also comes back as an error message, so an instance that does not answer in time
    // yields false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kForwardTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcBus) << "the running Pellumo did not answer:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace pellumo

#include "ApplicationBus.moc"
