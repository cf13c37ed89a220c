// SPDX-FileCopyrightText: 2026 The Pellumo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pellumo on Wayland compositors with and without a seat. Qt 6.4's Wayland text input crashes the
// first text field on a compositor that offers text input but has no seat at all; Pellumo picks
// Qt's compose input context there, and nowhere else.
#include "linux/wayland/WaylandTextInput.h"

#include <QProcess>
#include <QTest>

#include <optional>

using namespace pellumo;

namespace {

using Seat = std::optional<QString>; // nullopt: no seat; else its capabilities ("" for none)

// A weston of tests/run-wayland.sh, running until this object goes.
class Compositor
{
public:
    Compositor(const Seat &seat, bool onScreenKeyboard)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (seat) {
            env.insert(QStringLiteral("PELLUMO_TEST_SEAT_MODULE"), QStringLiteral(PELLUMO_TEST_SEAT_MODULE));
            env.insert(QStringLiteral("PELLUMO_TEST_SEAT"), *seat);
        }
        env.insert(QStringLiteral("PELLUMO_TEST_NO_OSK"), onScreenKeyboard ? QStringLiteral("0") : QStringLiteral("1"));
        m_weston.setProcessEnvironment(env);
        m_weston.start(QStringLiteral(PELLUMO_RUN_WAYLAND),
                       {QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo \"$WAYLAND_DISPLAY\"; exec cat >/dev/null")});
        if (m_weston.waitForReadyRead(30000))
            m_socket = QString::fromLocal8Bit(m_weston.readLine()).trimmed();
    }
    ~Compositor()
    {
        m_weston.closeWriteChannel();
        if (!m_weston.waitForFinished(10000))
            m_weston.kill();
    }

    QString socket() const { return m_socket; }

    // The interfaces the compositor announces, as weston-info lists them.
    QString globals() const
    {
        QProcess info;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
        info.setProcessEnvironment(env);
        info.start(QStringLiteral("weston-info"), {});
        info.waitForFinished(30000);
        return QString::fromLocal8Bit(info.readAllStandardOutput());
    }

private:
    QProcess m_weston;
    QString m_socket;
};

Seat seatFromRow(const QString &row)
{
    return row == u"-" ? Seat() : Seat(row);
}

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

    const QByteArrayList m_variables{"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_IM_MODULE"};
    QList<std::optional<QByteArray>> m_saved;

private slots:
    void init()
    {
        m_saved.clear();
        for (const QByteArray &name : m_variables)
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    void cleanup()
    {
        for (qsizetype i = 0; i < m_variables.size(); ++i) {
            if (m_saved[i])
                qputenv(m_variables[i], *m_saved[i]);
            else
                qunsetenv(m_variables[i]);
        }
    }

    // Compose only where Qt would use the Wayland text input without a seat; the variable is put
    // back as it was once the application exists.
    void choosesComposeOnlyWithoutSeat_data()
    {
        QTest::addColumn<QString>("seat"); // "-": no seat
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<bool>("handedSocket");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("no seat") << "-" << QByteArray() << QByteArray() << false << QByteArray("compose");
        QTest::newRow("no seat, wayland platform")
            << "-" << QByteArray("wayland") << QByteArray() << false << QByteArray("compose");
        QTest::newRow("no seat, wayland input method asked for")
            << "-" << QByteArray("wayland") << QByteArray("wayland") << false << QByteArray("compose");
        QTest::newRow("no seat, another input method")
            << "-" << QByteArray() << QByteArray("ibus") << false << QByteArray("ibus");
        QTest::newRow("no seat, X11 platform") << "-" << QByteArray("xcb") << QByteArray() << false << QByteArray();
        QTest::newRow("no seat, socket handed over")
            << "-" << QByteArray("wayland") << QByteArray() << true << QByteArray();
        QTest::newRow("seat without capabilities") << "" << QByteArray() << QByteArray() << false << QByteArray();
        QTest::newRow("seat with touch only") << "touch" << QByteArray() << QByteArray() << false << QByteArray();
        QTest::newRow("seat with keyboard and touch")
            << "keyboard,touch" << QByteArray("wayland") << QByteArray() << false << QByteArray();
    }
    void choosesComposeOnlyWithoutSeat()
    {
        QFETCH(QString, seat);
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, module);
        QFETCH(bool, handedSocket);
        QFETCH(QByteArray, chosen);
        Compositor compositor(seatFromRow(seat), true);
        QVERIFY(!compositor.socket().isEmpty());
        qputenv("WAYLAND_DISPLAY", compositor.socket().toLocal8Bit());
        const auto setOrUnset = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        setOrUnset("QT_QPA_PLATFORM", platform);
        setOrUnset("QT_IM_MODULE", module);
        setOrUnset("WAYLAND_SOCKET", handedSocket ? QByteArray("99") : QByteArray());

        WaylandTextInput::avoidSeatlessTextInput();
        QCOMPARE(qgetenv("QT_IM_MODULE"), chosen.isEmpty() ? module : chosen);
        // A handed-over socket is left for Qt to take.
        QCOMPARE(qEnvironmentVariableIsSet("WAYLAND_SOCKET"), handedSocket);
        WaylandTextInput::forgetChoice();
        QCOMPARE(qgetenv("QT_IM_MODULE"), module);
        QCOMPARE(qEnvironmentVariableIsSet("QT_IM_MODULE"), !module.isEmpty());
    }

    // The real window on each kind of seat a compositor may have, among them a phone's before its
    // on-screen keyboard starts: the self-test builds every screen, the search field included.
    void selfTestOnEverySeat_data()
    {
        QTest::addColumn<QString>("seat"); // "-": no seat
        QTest::addColumn<bool>("onScreenKeyboard");
        QTest::newRow("no seat") << "-" << true;
        QTest::newRow("no seat, no on-screen keyboard") << "-" << false;
        QTest::newRow("seat without capabilities") << "" << true;
        QTest::newRow("touch only, before the on-screen keyboard") << "touch" << false;
        QTest::newRow("touch only, on-screen keyboard") << "touch" << true;
        QTest::newRow("keyboard, pointer and touch") << "keyboard,pointer,touch" << true;
    }
    void selfTestOnEverySeat()
    {
        QFETCH(QString, seat);
        QFETCH(bool, onScreenKeyboard);
        Compositor compositor(seatFromRow(seat), onScreenKeyboard);
        QVERIFY(!compositor.socket().isEmpty());
        // The compositor is the one the row names: text input offered, a seat or none.
        const QString globals = compositor.globals();
        QVERIFY2(globals.contains(u"zwp_text_input_manager_v1"), qPrintable(globals));
        QCOMPARE(globals.contains(u"'wl_seat'"), seat != u"-");

        QProcess pellumo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_IM_MODULE"));
        pellumo.setProcessEnvironment(env);
        pellumo.start(QStringLiteral(PELLUMO_BINARY), {QStringLiteral("--self-test")});
        QVERIFY(pellumo.waitForFinished(120000));
        const QByteArray output = pellumo.readAllStandardOutput() + pellumo.readAllStandardError();
        QVERIFY2(pellumo.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(pellumo.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("self-test: "), output.constData());
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "WaylandTest.moc"
