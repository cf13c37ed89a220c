// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/UserSettings.h"

#include "core/export/ExportFormats.h"

namespace pellumo {

UserSettings &UserSettings::shared()
{
    // A function-local static is initialised once; a second caller waits for the first.
    // Never destroyed: the flags are on disk already and callers may run during shutdown.
    static UserSettings *const instance = new UserSettings(UserDefaults::standard());
    return *instance;
}

UserSettings::UserSettings(UserDefaults &store, QObject *parent) : QObject(parent), m_store(store)
{
    // Only these four keys have defaults. ACHIEVED_SUCCESS, DID_REQUEST and DID_SHOW_INTRO read
    // false until written. EXPORT_FORMAT defaults to the first table row's id, "3.0". A second
    // instance on the same store registers the same values again.
    m_store.registerDefaults({{sendUsageDataKey, true},
                              {exportFormatKey, QString::fromLatin1(ExportFormats::defaultFormat().id)},
                              {exportPhotosKey, true},
                              {exportKeepDuplicatesKey, false}});
}

bool UserSettings::sendUsageData() const
{
    return m_store.boolForKey(sendUsageDataKey);
}

void UserSettings::setSendUsageData(bool value)
{
    // The old value is read before the write so the signal fires only on a real change. The write
    // and its sync happen even when the value is unchanged.
    const bool old = sendUsageData();
    m_store.setBool(value, sendUsageDataKey);
    if (old != value)
        emit sendUsageDataChanged();
}

bool UserSettings::achievedSuccess() const
{
    return m_store.boolForKey(achievedSuccessKey);
}

void UserSettings::setAchievedSuccess(bool value)
{
    const bool old = achievedSuccess();
    // A bool QVariant is valid and not null, so setValue always stores it here and never removes
    // the key.
    m_store.setValue(value, achievedSuccessKey);
    if (old != value)
        emit achievedSuccessChanged();
}

bool UserSettings::didRequest() const
{
    return m_store.boolForKey(didRequestKey);
}

void UserSettings::setDidRequest(bool value)
{
    const bool old = didRequest();
    m_store.setValue(value, didRequestKey);
    if (old != value)
        emit didRequestChanged();
}

bool UserSettings::didShowIntro() const
{
    return m_store.boolForKey(didShowIntroKey);
}

void UserSettings::setDidShowIntro(bool value)
{
    const bool old = didShowIntro();
    m_store.setValue(value, didShowIntroKey);
    if (old != value)
        emit didShowIntroChanged();
}

QString UserSettings::exportFormat() const
{
    // A missing key gives the registered default. A stored unknown id such as "5.0" reads as
    // "3.0", while the file keeps "5.0" until something else is written.
    const QString id = m_store.objectForKey(exportFormatKey).toString();
    return ExportFormats::find(id) ? id : QString::fromLatin1(ExportFormats::defaultFormat().id);
}

void UserSettings::setExportFormat(const QString &id)
{
    // An unknown id is dropped silently: nothing is written and no signal fires.
    if (!ExportFormats::find(id))
        return;
    // The old value is compared after normalisation. If the file held "5.0" (read as "3.0") and
    // "3.0" is set, the file changes but no signal fires.
    const QString old = exportFormat();
    m_store.setValue(id, exportFormatKey);
    if (old != id)
        emit exportFormatChanged();
}

bool UserSettings::exportPhotos() const
{
    return m_store.boolForKey(exportPhotosKey);
}

void UserSettings::setExportPhotos(bool value)
{
    const bool old = exportPhotos();
    // Same pattern as setSendUsageData: write every time, signal only when the value read before
    // the write differs.
    m_store.setBool(value, exportPhotosKey);
    if (old != value)
        emit exportPhotosChanged();
}

bool UserSettings::exportKeepDuplicates() const
{
    return m_store.boolForKey(exportKeepDuplicatesKey);
}

void UserSettings::setExportKeepDuplicates(bool value)
{
    const bool old = exportKeepDuplicates();
    // A stored true here keeps exact duplicates in later exports until it is set back.
    m_store.setBool(value, exportKeepDuplicatesKey);
    if (old != value)
        emit exportKeepDuplicatesChanged();
}

} // namespace pellumo
