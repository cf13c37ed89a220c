// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Device idiom: the --idiom names, the override, and detection on the offscreen screen.
#include "linux/device/Device.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using pellumo::Device;
using Idiom = Device::Idiom;

// Tests of Device: the names parsed for an idiom, the override, and detection on the screen the
// test runs on.
class DeviceTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears the override after each test, so that a forced idiom cannot reach the detection test.
    void cleanup() { Device::setIdiomOverride(std::nullopt); }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        // -1 stands for no idiom parsed. "tablet" gives Pad while "pad" gives nothing, and names
        // are case-sensitive.
        QTest::addColumn<int>("idiom"); // -1: not a name
        QTest::newRow("phone") << QStringLiteral("phone") << int(Idiom::Phone);
        QTest::newRow("tablet") << QStringLiteral("tablet") << int(Idiom::Pad);
        QTest::newRow("desktop") << QStringLiteral("desktop") << int(Idiom::Desktop);
        QTest::newRow("pad is not a flag value") << QStringLiteral("pad") << -1;
        QTest::newRow("case matters") << QStringLiteral("Phone") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, idiom);
        const auto parsed = Device::idiomFromString(name);
        // A missing result is mapped to -1, so that one int column covers both cases.
        QCOMPARE(parsed ? int(*parsed) : -1, idiom);
    }

    void overrideWinsAndCanBeCleared()
    {
        // Detection is read before any override, so that clearing the override can be checked
        // against it.
        const Idiom detected = Device::idiom();
        for (Idiom forced : {Idiom::Phone, Idiom::Pad, Idiom::Desktop}) {
            Device::setIdiomOverride(forced);
            QCOMPARE(Device::idiom(), forced);
        }
        Device::setIdiomOverride(std::nullopt);
        QCOMPARE(Device::idiom(), detected);
    }

    void aLargeScreenWithoutTouchIsADesktop()
    {
        // The offscreen platform has one 800x800 screen and no touch screen.
        const QSize size = QGuiApplication::primaryScreen()->size();
        // Checks the assumed screen first, so a failure there points at the environment rather
        // than at detection.
        QVERIFY2(qMin(size.width(), size.height()) >= 600, "expected the default offscreen screen");
        QCOMPARE(Device::idiom(), Idiom::Desktop);
    }
};

QTEST_MAIN(DeviceTest)
#include "DeviceTest.moc"
