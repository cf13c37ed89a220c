// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// UserSettings over real INI files; a second store and settings object on the same file stand
// for a relaunch of the application.
#include "core/settings/UserSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using pellumo::UserDefaults;
using pellumo::UserSettings;

// Gives each test run its own INI file inside one temporary folder, so values never carry over
// from one run to the next.
class UserSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts runs. init runs before every data row as well as every plain function, so each row
    // also gets a fresh file.
    int m_run = 0;
    QString m_file;

private slots:
    // The third run uses "run3.conf". The file is only created when something is written to it.
    void init() { m_file = m_dir.filePath(QStringLiteral("run%1.conf").arg(++m_run)); }

    // These strings are the names in the INI file. Changing a key constant would leave values
    // written by earlier installs unread.
    void keysAreTheStoredNames()
    {
        QCOMPARE(UserSettings::sendUsageDataKey, QStringLiteral("SEND_USAGE_DATA"));
        QCOMPARE(UserSettings::achievedSuccessKey, QStringLiteral("ACHIEVED_SUCCESS"));
        QCOMPARE(UserSettings::didRequestKey, QStringLiteral("DID_REQUEST"));
        QCOMPARE(UserSettings::didShowIntroKey, QStringLiteral("DID_SHOW_INTRO"));
        QCOMPARE(UserSettings::relevantActionCountKey, QStringLiteral("RELEVANT_ACTION_COUNT_VAR3"));
    }

    void freshInstall()
    {
        UserDefaults store(m_file);
        UserSettings settings(store);
        QCOMPARE(settings.sendUsageData(), true);
        QCOMPARE(settings.achievedSuccess(), false);
        QCOMPARE(settings.didRequest(), false);
        QCOMPARE(settings.didShowIntro(), false);
        QCOMPARE(settings.exportFormat(), QStringLiteral("3.0"));
        QCOMPARE(settings.exportPhotos(), true);
        QCOMPARE(settings.exportKeepDuplicates(), false);
        QCOMPARE(settings.userDefaults().integerForKey(UserSettings::relevantActionCountKey), 0);
        QVERIFY(!QFile::exists(m_file)); // the registered default is not written anywhere
    }

    // Each flag written in one run reads back in the next, whatever the default says.
    void flagsSurviveRelaunch_data()
    {
        // The property name is used through QObject::setProperty, which returns true only for a
        // declared property that accepted the value. The check in the test body therefore also
        // proves each one is declared and writable.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("value");
        // Each row writes the opposite of that flag's default, so a value read back after the
        // relaunch can only have come from the file.
        QTest::newRow("usage data off")
            << QByteArray("sendUsageData") << UserSettings::sendUsageDataKey << false;
        QTest::newRow("achieved success")
            << QByteArray("achievedSuccess") << UserSettings::achievedSuccessKey << true;
        QTest::newRow("did request") << QByteArray("didRequest") << UserSettings::didRequestKey << true;
        QTest::newRow("did show intro")
            << QByteArray("didShowIntro") << UserSettings::didShowIntroKey << true;
        QTest::newRow("export without photos")
            << QByteArray("exportPhotos") << UserSettings::exportPhotosKey << false;
        QTest::newRow("export keeping exact duplicates")
            << QByteArray("exportKeepDuplicates") << UserSettings::exportKeepDuplicatesKey << true;
    }
    void flagsSurviveRelaunch()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, key);
        QFETCH(bool, value);
        {
            // The scope destroys both objects before the file is opened again, as quitting the
            // application would.
            UserDefaults store(m_file);
            UserSettings settings(store);
            QVERIFY(settings.setProperty(property.constData(), value));
            QCOMPARE(settings.property(property.constData()).toBool(), value);
        }
        UserDefaults store(m_file);
        QCOMPARE(store.boolForKey(key), value); // on disk under the documented key
        UserSettings relaunched(store);         // registers the default again
        QCOMPARE(relaunched.property(property.constData()).toBool(), value);
    }

    // The export format is kept by its id and survives a relaunch; an id the table does not have,
    // whether set or found in the file, reads as the default and is never stored.
    void exportFormatIsAKnownId_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("inFile"); // written straight into the store, empty: not
        QTest::addColumn<QString>("expected");
        QTest::newRow("4.0") << QStringLiteral("4.0") << QString() << QStringLiteral("4.0");
        QTest::newRow("2.1") << QStringLiteral("2.1") << QString() << QStringLiteral("2.1");
        QTest::newRow("per contact") << QStringLiteral("per-contact") << QString() << QStringLiteral("per-contact");
        // "5.0" is not in the table: setExportFormat leaves the value at the default "3.0" and
        // emits nothing.
        QTest::newRow("unknown id refused") << QStringLiteral("5.0") << QString() << QStringLiteral("3.0");
        // The id is written through the store alone, bypassing UserSettings, so the read must
        // reject it and no signal is emitted.
        QTest::newRow("unknown id in the file") << QString() << QStringLiteral("vcard-9") << QStringLiteral("3.0");
    }
    void exportFormatIsAKnownId()
    {
        QFETCH(QString, set);
        QFETCH(QString, inFile);
        QFETCH(QString, expected);
        {
            UserDefaults store(m_file);
            UserSettings settings(store);
            // The spy is attached before any write, so it counts every change made in this scope.
            QSignalSpy changed(&settings, &UserSettings::exportFormatChanged);
            if (!inFile.isEmpty())
                store.setValue(inFile, UserSettings::exportFormatKey);
            if (!set.isEmpty())
                settings.setExportFormat(set);
            QCOMPARE(settings.exportFormat(), expected);
            // Setting "4.0" gives one signal. Setting "5.0" or planting "vcard-9" gives none,
            // because the value read stays "3.0".
            QCOMPARE(changed.count(), expected == QStringLiteral("3.0") ? 0 : 1);
        }
        UserDefaults store(m_file);
        UserSettings relaunched(store);
        QCOMPARE(relaunched.property("exportFormat").toString(), expected);
        // Only the refused row gets here, since the planted row sets nothing. The file must hold
        // no trace of "5.0".
        if (!set.isEmpty() && expected != set)
            QVERIFY(!store.objectForKey(UserSettings::exportFormatKey).toString().contains(set));
    }

    void readsAskTheStoreEveryTime()
    {
        UserDefaults store(m_file);
        UserSettings settings(store);
        // A second store on the same file stands for another process sharing the settings.
        UserDefaults other(m_file);
        UserSettings elsewhere(other);
        elsewhere.setSendUsageData(false);
        elsewhere.setDidShowIntro(true);
        // Nothing is cached: the first object sees the other one's writes.
        QCOMPARE(settings.sendUsageData(), false);
        QCOMPARE(settings.didShowIntro(), true);
    }

    void removingTheStoredValueRestoresTheDefault()
    {
        UserDefaults store(m_file);
        UserSettings settings(store);
        settings.setSendUsageData(false);
        QCOMPARE(settings.sendUsageData(), false);
        // The store forgets the written false. The default was registered, never written, so the
        // next read falls back to true.
        store.removeObjectForKey(UserSettings::sendUsageDataKey);
        QCOMPARE(settings.sendUsageData(), true);
    }

    void counterLivesInTheSameStore()
    {
        {
            UserDefaults store(m_file);
            UserSettings settings(store);
            // The accessor returns the store that was passed in, not a copy, so the counter and
            // the flags share one file.
            UserDefaults &d = settings.userDefaults();
            QCOMPARE(&d, &store);
            // Read, add one, write. On a fresh file the count goes from the default 0 to 1.
            d.setInteger(d.integerForKey(UserSettings::relevantActionCountKey) + 1,
                         UserSettings::relevantActionCountKey);
        }
        UserDefaults store(m_file);
        QCOMPARE(store.integerForKey(UserSettings::relevantActionCountKey), 1);
    }

    void changesAreSignalledOnce()
    {
        UserDefaults store(m_file);
        UserSettings settings(store);
        QSignalSpy intro(&settings, &UserSettings::didShowIntroChanged);
        QSignalSpy usage(&settings, &UserSettings::sendUsageDataChanged);
        settings.setDidShowIntro(true);
        settings.setDidShowIntro(true);  // no change, no signal
        settings.setSendUsageData(true); // already true through the default
        QCOMPARE(intro.size(), 1);
        // No signal is emitted, because the stored value already read as true through the default.
        QCOMPARE(usage.size(), 0);
        settings.setSendUsageData(false);
        QCOMPARE(usage.size(), 1);
    }

    void sharedUsesTheStandardStoreAndIsCreatedOnce()
    {
        // Many threads asking at once all get the one instance.
        std::vector<std::unique_ptr<QThread>> threads;
        // Each slot is written by exactly one thread and read only after every wait, so no lock is
        // needed.
        QList<UserSettings *> seen(8, nullptr);
        for (int i = 0; i < 8; ++i) {
            // seen is captured by reference and i by value, so each thread fills its own slot.
            threads.emplace_back(QThread::create([&seen, i] { seen[i] = &UserSettings::shared(); }));
            threads.back()->start();
        }
        for (auto &t : threads)
            QVERIFY(t->wait(10000));
        for (UserSettings *s : seen)
            QCOMPARE(s, &UserSettings::shared());

        QCOMPARE(&UserSettings::shared().userDefaults(), &UserDefaults::standard());
        QCOMPARE(UserSettings::shared().sendUsageData(), true); // default registered on creation
        UserSettings::shared().setDidShowIntro(true);
        // A new store on the standard path reads the file afresh, standing for a relaunch. The
        // flag must already be written through.
        UserDefaults relaunch(UserDefaults::standardPath());
        QCOMPARE(UserSettings(relaunch).didShowIntro(), true);
    }
};

// Runs under QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(UserSettingsTest)
#include "UserSettingsTest.moc"
