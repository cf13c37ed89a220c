// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application's persisted flags.
#pragma once

#include "core/settings/UserDefaults.h"

#include <QObject>
#include <QString>

namespace pellumo {

class UserSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sendUsageData READ sendUsageData WRITE setSendUsageData NOTIFY sendUsageDataChanged)
    Q_PROPERTY(
        bool achievedSuccess READ achievedSuccess WRITE setAchievedSuccess NOTIFY achievedSuccessChanged)
    Q_PROPERTY(bool didRequest READ didRequest WRITE setDidRequest NOTIFY didRequestChanged)
    Q_PROPERTY(bool didShowIntro READ didShowIntro WRITE setDidShowIntro NOTIFY didShowIntroChanged)
public:
    static inline const QString sendUsageDataKey = QStringLiteral("SEND_USAGE_DATA");
    static inline const QString achievedSuccessKey = QStringLiteral("ACHIEVED_SUCCESS");
    static inline const QString didRequestKey = QStringLiteral("DID_REQUEST");
    static inline const QString didShowIntroKey = QStringLiteral("DID_SHOW_INTRO");
    // Kept in the same store, read and written on userDefaults() directly.
    static inline const QString relevantActionCountKey = QStringLiteral("RELEVANT_ACTION_COUNT_VAR3");

    // The one instance over UserDefaults::standard(), created on first use (thread-safe).
    static UserSettings &shared();

    // Registers the default (SEND_USAGE_DATA true) on `store`.
    explicit UserSettings(UserDefaults &store, QObject *parent = nullptr);

    [[nodiscard]] UserDefaults &userDefaults() const { return m_store; }

    // Every read asks the store; every write goes to the store at once.
    [[nodiscard]] bool sendUsageData() const;
    void setSendUsageData(bool value);
    [[nodiscard]] bool achievedSuccess() const;
    void setAchievedSuccess(bool value);
    [[nodiscard]] bool didRequest() const;
    void setDidRequest(bool value);
    [[nodiscard]] bool didShowIntro() const;
    void setDidShowIntro(bool value);

signals:
    void sendUsageDataChanged();
    void achievedSuccessChanged();
    void didRequestChanged();
    void didShowIntroChanged();

private:
    UserDefaults &m_store;
};

} // namespace pellumo
