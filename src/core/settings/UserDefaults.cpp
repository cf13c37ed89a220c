// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/UserDefaults.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QStandardPaths>

#include <limits>

namespace pellumo {

namespace {

bool toBool(const QVariant &value)
{
    // Invalid or null means false. A Bool is taken as it is. Text is compared without case or
    // surrounding spaces: "TRUE" and " yes" are true, "no" and "0.0" are false, "2" is true.
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    // Covers text values, such as those read back from the INI file.
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && number != 0;
    }
    }
}

// Conversions are tried in turn: a Bool becomes 0 or 1, then an integer conversion, then a double
// in range, truncated ("2.9" gives 2, "-1.5" gives -1), then the boolean reading ("yes" gives 1,
// "abc" gives 0).
qint64 toInteger(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const qint64 integer = value.toLongLong(&ok);
    if (ok)
        return integer;
    // Out-of-range doubles such as "1e30" skip the cast and go to the boolean reading, which gives
    // 1.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok && number >= double(std::numeric_limits<qint64>::min()) &&
        number <= double(std::numeric_limits<qint64>::max()))
        return qint64(number);
    return toBool(value) ? 1 : 0;
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    // Never destroyed: every write is already on disk, and callers may run during shutdown.
    static UserDefaults *const instance = new UserDefaults(standardPath());
    // The function-local static is initialised once, even with concurrent first callers.
    return *instance;
}

QString UserDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pellumo/pellumo.conf");
}

UserDefaults::UserDefaults(const QString &iniPath) : m_settings(iniPath, QSettings::IniFormat)
{
    // QSettings drops the lines it cannot parse when it next writes the file. Keep the file as
    // it was, so that nothing a person wrote into it by hand is lost.
    (void)m_settings.allKeys(); // parses the file
    if (m_settings.status() == QSettings::FormatError) {
        const QString copy = iniPath + QStringLiteral(".unreadable-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        // QFile::copy does not overwrite, so a second start within the same second keeps the
        // earlier copy and logs the shorter warning.
        if (QFile::copy(iniPath, copy))
            qWarning().noquote()
                << "Settings file" << iniPath
                << "has lines that cannot be read; they are ignored. The file as it was is kept in" << copy;
        else
            qWarning().noquote() << "Settings file" << iniPath
                                 << "has lines that cannot be read; they are ignored";
    }
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    // Insert replaces an earlier registration of the same key; registrations never reach the file.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // Any stored value wins, even "" or "0"; only a key absent from the file falls back to the
    // registered default.
    const QVariant stored = m_settings.value(key);
    if (stored.isValid())
        return stored;
    // A key in neither place gives an invalid QVariant, which toBool and toInteger read as false
    // and 0.
    return m_registered.value(key);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return toBool(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return toInteger(objectForKey(key));
}

void UserDefaults::setBool(bool value, const QString &key)
{
    store(key, value);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    store(key, value);
}

void UserDefaults::setValue(const QVariant &value, const QString &key)
{
    // Storing a null or invalid value removes the key instead, so the registered default answers
    // again.
    if (!value.isValid() || value.isNull())
        removeObjectForKey(key);
    else
        store(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings.remove(key);
    // Synced at once so the removal is on disk when this returns; a failure is only logged, not
    // returned.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qWarning().noquote() << "Could not write the settings file" << m_settings.fileName();
}

QString UserDefaults::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings.fileName();
}

void UserDefaults::store(const QString &key, const QVariant &value)
{
    // The lock covers both setValue and sync, so two writers cannot interleave. Every write costs
    // a file write.
    QMutexLocker lock(&m_mutex);
    m_settings.setValue(key, value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qWarning().noquote() << "Could not write the settings file" << m_settings.fileName();
}

} // namespace pellumo
