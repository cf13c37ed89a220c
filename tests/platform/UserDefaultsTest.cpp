// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// UserDefaults against real INI files in the test's private XDG directories.
#include "core/settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using pellumo::UserDefaults;

// Every test uses its own file name in the temporary directory, because an earlier test's file
// could otherwise leak values into a later one.
class UserDefaultsTest : public QObject
{
    Q_OBJECT

private:
    // Created when the test object is built and removed with it, so files stay available across
    // all slots of one run.
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // A missing file yields an empty array, so contains() checks on it simply fail rather than
    // error.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The expected path is built from XDG_CONFIG_HOME, which the test environment is expected to
    // point at a private directory.
    void standardStoreLivesInConfigHome()
    {
        const QString expected =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/pellumo/pellumo.conf");
        QCOMPARE(UserDefaults::standard().fileName(), expected);
        UserDefaults::standard().setBool(true, QStringLiteral("PROBE"));
        // The set call alone must create the file.
        QVERIFY(QFile::exists(expected));
        QVERIFY(contents(expected).contains("PROBE=true"));
    }

    void valuesSurviveRelaunch()
    {
        const QString file = path("relaunch.conf");
        {
            UserDefaults first(file);
            first.setBool(true, QStringLiteral("FLAG"));
            first.setInteger(41, QStringLiteral("COUNT"));
            // Read-modify-write: 41 is read back and 42 stored.
            first.setInteger(first.integerForKey(QStringLiteral("COUNT")) + 1, QStringLiteral("COUNT"));
            first.setValue(false, QStringLiteral("OBJECT_FLAG"));
            // Still alive: the values must already be on disk, with no explicit save step.
            UserDefaults second(file);
            QCOMPARE(second.boolForKey(QStringLiteral("FLAG")), true);
            QCOMPARE(second.integerForKey(QStringLiteral("COUNT")), 42);
            QCOMPARE(second.boolForKey(QStringLiteral("OBJECT_FLAG")), false);
            // Tells a stored false apart from an absent key, which also reads as false.
            QVERIFY(second.objectForKey(QStringLiteral("OBJECT_FLAG")).isValid());
        }
        // Both earlier stores are destroyed here, so this read comes from disk alone.
        UserDefaults third(file);
        QCOMPARE(third.integerForKey(QStringLiteral("COUNT")), 42);
    }

    void absentKeysReadFalseAndZero()
    {
        UserDefaults store(path("absent.conf"));
        QCOMPARE(store.boolForKey(QStringLiteral("NOPE")), false);
        QCOMPARE(store.integerForKey(QStringLiteral("NOPE")), 0);
        QVERIFY(!store.objectForKey(QStringLiteral("NOPE")).isValid());
        // Reads on a missing file must not create it.
        QVERIFY(!QFile::exists(path("absent.conf"))); // reading creates nothing
    }

    void registeredDefaultsStayInMemoryAndYieldToStoredValues()
    {
        const QString file = path("defaults.conf");
        UserDefaults store(file);
        store.setBool(false, QStringLiteral("STORED"));
        // Registered after STORED was set, so the stored false must win over the default true.
        store.registerDefaults({{QStringLiteral("STORED"), true},
                                {QStringLiteral("ONLY_DEFAULT"), true},
                                {QStringLiteral("NUMBER"), 7}});
        QCOMPARE(store.boolForKey(QStringLiteral("STORED")), false);
        QCOMPARE(store.boolForKey(QStringLiteral("ONLY_DEFAULT")), true);
        QCOMPARE(store.integerForKey(QStringLiteral("NUMBER")), 7);
        // Registered defaults are never written to the file.
        QVERIFY(!contents(file).contains("ONLY_DEFAULT"));
        QVERIFY(!contents(file).contains("NUMBER"));

        // A relaunch has not registered anything yet.
        UserDefaults relaunch(file);
        // No defaults are registered on this instance, so ONLY_DEFAULT reads false, while STORED
        // still reads its stored false from the file.
        QCOMPARE(relaunch.boolForKey(QStringLiteral("ONLY_DEFAULT")), false);
        QCOMPARE(relaunch.boolForKey(QStringLiteral("STORED")), false);
    }

    void removingAStoredValueBringsTheDefaultBack()
    {
        const QString file = path("remove.conf");
        UserDefaults store(file);
        store.registerDefaults({{QStringLiteral("K"), true}});
        store.setBool(false, QStringLiteral("K"));
        QCOMPARE(store.boolForKey(QStringLiteral("K")), false);
        store.removeObjectForKey(QStringLiteral("K"));
        QCOMPARE(store.boolForKey(QStringLiteral("K")), true);
        // Removal deletes the key from the file, not only from memory.
        QVERIFY(!contents(file).contains("K="));
        store.setBool(false, QStringLiteral("K"));
        store.setValue(QVariant(), QStringLiteral("K")); // a null value removes too
        QCOMPARE(store.boolForKey(QStringLiteral("K")), true);
    }

    // Values written by hand (or by an older version) into the file.
    void readsHandWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInteger");
        QTest::newRow("true") << QByteArray("true") << true << qint64(1);
        QTest::newRow("false") << QByteArray("false") << false << qint64(0);
        // Boolean words are matched case-insensitively.
        QTest::newRow("TRUE") << QByteArray("TRUE") << true << qint64(1);
        // "yes" reads as true and counts as 1 as an integer.
        QTest::newRow("yes") << QByteArray("yes") << true << qint64(1);
        QTest::newRow("0") << QByteArray("0") << false << qint64(0);
        // Any nonzero integer reads as true.
        QTest::newRow("12") << QByteArray("12") << true << qint64(12);
        QTest::newRow("-3") << QByteArray("-3") << true << qint64(-3);
        // A fractional value is truncated toward zero: 2.9 becomes 2.
        QTest::newRow("2.9") << QByteArray("2.9") << true << qint64(2);
        QTest::newRow("big") << QByteArray("9007199254740993") << true << qint64(9007199254740993LL);
        // Unparsable text reads as false and 0, with no error.
        QTest::newRow("garbage") << QByteArray("banana") << false << qint64(0);
        QTest::newRow("empty") << QByteArray("") << false << qint64(0);
    }
    void readsHandWrittenValues()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInteger);
        // One file per row: QSettings keeps a parsed copy of each file it has read.
        const QString file =
            m_dir.filePath(QStringLiteral("hand-%1.conf").arg(QString::fromLatin1(QTest::currentDataTag())));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QSettings in INI format reads the keys of a [General] section as top-level keys, so V is
        // read as the key.
        f.write("[General]\nV=" + raw + "\n");
        f.close();
        UserDefaults store(file);
        QCOMPARE(store.boolForKey(QStringLiteral("V")), asBool);
        QCOMPARE(store.integerForKey(QStringLiteral("V")), asInteger);
    }

    void anUnreadableFileIsKeptBeforeItIsRewritten()
    {
        const QString file = path("broken.conf");
        // The missing "]" and the line without "=" make the file unparsable.
        const QByteArray broken("[General\nA=1\nfree text a person typed\nB=2\n");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(broken);
        f.close();
        // The test fails if this warning is not logged; the pattern needs both "cannot be read"
        // and "kept in".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read.*kept in")));
        UserDefaults store(file);
        store.setBool(true, QStringLiteral("NEW"));
        QCOMPARE(store.boolForKey(QStringLiteral("NEW")), true);
        // Exactly one copy must exist, and it must hold the original bytes unchanged.
        const QStringList copies =
            QDir(m_dir.path()).entryList({QStringLiteral("broken.conf.unreadable-*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(contents(m_dir.filePath(copies.first())), broken);
    }

    void integersKeepTheirFullRange()
    {
        const QString file = path("range.conf");
        // Each temporary store writes one extreme and is destroyed, so the final store has to read
        // both back from disk.
        UserDefaults(file).setInteger(std::numeric_limits<qint64>::min(), QStringLiteral("MIN"));
        UserDefaults(file).setInteger(std::numeric_limits<qint64>::max(), QStringLiteral("MAX"));
        UserDefaults store(file);
        QCOMPARE(store.integerForKey(QStringLiteral("MIN")), std::numeric_limits<qint64>::min());
        QCOMPARE(store.integerForKey(QStringLiteral("MAX")), std::numeric_limits<qint64>::max());
    }
};

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
