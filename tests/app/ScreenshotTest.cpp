// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo --screenshot FILE --state NAME` renders the real screens to PNG, on scratch storage.
#include "core/settings/UserSettings.h"
#include "core/settings/UserDefaults.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pellumo;

namespace {

int run(const QStringList &arguments, QByteArray *err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(PELLUMO_BINARY), arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool isBlue(QColor c)
{
    return c.blue() > 200 && c.red() < 120;
}

} // namespace

class ScreenshotTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void states_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("intro");
        QTest::newRow("intro1") << QStringLiteral("intro1") << true;
        QTest::newRow("intro2") << QStringLiteral("intro2") << true;
        QTest::newRow("intro3") << QStringLiteral("intro3") << true;
        QTest::newRow("list") << QStringLiteral("list") << false;
        // These two write address books of their own to read.
        QTest::newRow("list-rtl") << QStringLiteral("list-rtl") << false;
        QTest::newRow("list-scripts") << QStringLiteral("list-scripts") << false;
    }
    void states()
    {
        QFETCH(QString, state);
        QFETCH(bool, intro);
        const QString file = m_dir.filePath(state + QStringLiteral(".png"));
        QByteArray err;
        QCOMPARE(run({QStringLiteral("--screenshot"), file, QStringLiteral("--state"), state}, &err), 0);
        QImage image(file);
        QVERIFY2(!image.isNull(), err.constData());
        QCOMPARE(image.size(), QSize(390, 844));
        if (intro) {
            QVERIFY(isBlue(image.pixelColor(2, 2)));
            // The button near the bottom is drawn over the gradient.
            QVERIFY(image.pixelColor(195, 844 - 16 - 30) != image.pixelColor(20, 844 - 16 - 30));
        } else {
            QVERIFY(!isBlue(image.pixelColor(2, 2)));
        }
        // The user's own settings were not touched.
        QVERIFY(!UserDefaults(UserDefaults::standardPath())
                     .objectForKey(UserSettings::didShowIntroKey)
                     .isValid());
        // Nor the user's data folder, where local address books live.
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
        const QDir books(dataHome + QStringLiteral("/pellumo/contacts"));
        QVERIFY2(!books.exists() || books.isEmpty(), qPrintable(books.entryList(QDir::Files).join(u' ')));
    }

    // The introduction pages differ from each other: the steps really advanced the screen.
    void introPagesDiffer()
    {
        const QImage one(m_dir.filePath(QStringLiteral("intro1.png")));
        const QImage two(m_dir.filePath(QStringLiteral("intro2.png")));
        const QImage three(m_dir.filePath(QStringLiteral("intro3.png")));
        QVERIFY(!one.isNull() && !two.isNull() && !three.isNull());
        QVERIFY(one != two);
        QVERIFY(two != three);
    }

    void unknownStateListsTheKnownOnes()
    {
        QByteArray err;
        QCOMPARE(run({QStringLiteral("--screenshot"), m_dir.filePath(QStringLiteral("x.png")),
                      QStringLiteral("--state"), QStringLiteral("nonesuch")},
                     &err),
                 2);
        QVERIFY(err.contains("nonesuch"));
        QVERIFY(err.contains("intro2"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.png"))));
    }
};

QTEST_GUILESS_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
