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
    Q_PROPERTY(QString exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(bool exportPhotos READ exportPhotos WRITE setExportPhotos NOTIFY exportPhotosChanged)
    Q_PROPERTY(bool exportKeepDuplicates READ exportKeepDuplicates WRITE setExportKeepDuplicates NOTIFY
                   exportKeepDuplicatesChanged)
public:
    static inline const QString sendUsageDataKey = QStringLiteral("SEND_USAGE_DATA");
    static inline const QString achievedSuccessKey = QStringLiteral("ACHIEVED_SUCCESS");
    static inline const QString didRequestKey = QStringLiteral("DID_REQUEST");
    static inline const QString didShowIntroKey = QStringLiteral("DID_SHOW_INTRO");
    // The export's format (an id of ExportFormats), whether it holds photos and whether it keeps
    // exact duplicates.
    static inline const QString exportFormatKey = QStringLiteral("EXPORT_FORMAT");
    static inline const QString exportPhotosKey = QStringLiteral("EXPORT_PHOTOS");
    static inline const QString exportKeepDuplicatesKey = QStringLiteral("EXPORT_KEEP_DUPLICATES");
    // Kept in the same store, read and written on userDefaults() directly.
    static inline const QString relevantActionCountKey = QStringLiteral("RELEVANT_ACTION_COUNT_VAR3");

    // The one instance over UserDefaults::standard(), created on first use (thread-safe).
    static UserSettings &shared();

    // Registers the defaults (SEND_USAGE_DATA true, EXPORT_FORMAT the first format, EXPORT_PHOTOS
    // true, EXPORT_KEEP_DUPLICATES false) on `store`.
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
    // Always a known format id: a value the table does not have (an older or newer version's, an
    // edited file) reads as the default format.
    [[nodiscard]] QString exportFormat() const;
    // An unknown id is not stored.
    void setExportFormat(const QString &id);
    [[nodiscard]] bool exportPhotos() const;
    void setExportPhotos(bool value);
    [[nodiscard]] bool exportKeepDuplicates() const;
    void setExportKeepDuplicates(bool value);

signals:
    void sendUsageDataChanged();
    void achievedSuccessChanged();
    void didRequestChanged();
    void didShowIntroChanged();
    void exportFormatChanged();
    void exportPhotosChanged();
    void exportKeepDuplicatesChanged();

private:
    UserDefaults &m_store;
};

} // namespace pellumo
