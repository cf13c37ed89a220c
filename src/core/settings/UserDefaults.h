// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The per-user key-value store of Pellumo: values written here survive relaunches. Despite the name
// it holds the user's stored values, not only defaults: a thread-safe wrapper over a QSettings INI
// file, whose "registered defaults" answer for keys never written.
#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pellumo {

// Values live in an INI file (QSettings) and are written to disk at every write. Registered
// defaults live in memory, in this instance only: they answer reads of keys that have no stored
// value and never overwrite or get written into the file. Safe to use from any thread.
// A file with lines that cannot be parsed is copied aside (<file>.unreadable-<time>) with a
// warning before anything rewrites it.
class UserDefaults
{
public:
    // The store of the application: $XDG_CONFIG_HOME/pellumo/pellumo.conf. Created on first use.
    static UserDefaults &standard();
    // Path of the file behind standard().
    [[nodiscard]] static QString standardPath();

    explicit UserDefaults(const QString &iniPath);
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Adds to the registered defaults of this instance (a key registered again takes the new value).
    void registerDefaults(const QVariantMap &defaults);

    // Stored value, else registered default, else false. Strings "true"/"yes" and non-zero
    // numbers read as true.
    [[nodiscard]] bool boolForKey(const QString &key) const;
    void setBool(bool value, const QString &key);

    // Stored value, else registered default, else 0.
    [[nodiscard]] qint64 integerForKey(const QString &key) const;
    void setInteger(qint64 value, const QString &key);

    // Stored value, else registered default, else an invalid QVariant.
    [[nodiscard]] QVariant objectForKey(const QString &key) const;
    void setValue(const QVariant &value, const QString &key);

    // Removes the stored value; a registered default for the key applies again.
    void removeObjectForKey(const QString &key);

    [[nodiscard]] QString fileName() const;

private:
    void store(const QString &key, const QVariant &value);

    mutable QMutex m_mutex;
    QSettings m_settings;
    QVariantMap m_registered;
};

} // namespace pellumo
