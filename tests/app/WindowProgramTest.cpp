// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo` and the window program: the subcommands, --help and --version need none of the window's
// libraries and work without the window program; anything else replaces pellumo with the window
// program in the same process; a missing or unexecutable window program is said plainly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// code stays -1 when the process hung or ended by a signal. out and err then stay empty.
struct Result
{
    int code = -1;
    QString out;
    QString err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    // A hung process is killed and collected before returning, so no run outlives its check.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.code = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The macro is joined after a slash at compile time, and cleanPath removes any "." or ".." parts.
// The path must then match the one pellumo prints in its messages.
QString windowProgramOf(const QString &pellumo)
{
    return QDir::cleanPath(QFileInfo(pellumo).absolutePath() + QStringLiteral("/" PELLUMO_WINDOW_PROGRAM));
}

} // namespace

// Runs the command-line front end with and without a window program beside it. Exit codes follow
// the shell: 2 for bad arguments, 127 when the window program is absent, 126 when it cannot be
// run.
class WindowProgramTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A copy of pellumo alone in a folder: no window program, no screenshot tool beside it.
    QString m_alone;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The copy sits alone in bin/, so whatever it looks up beside itself is absent.
        m_alone = m_dir.filePath(QStringLiteral("bin/pellumo"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QFile::copy(QStringLiteral(PELLUMO_BINARY), m_alone));
        // Confirms the precondition the rows in withoutWindowProgram rely on.
        QVERIFY(!QFile::exists(windowProgramOf(m_alone)));
    }

    // The libraries that pellumo loads, all of them (ldd): none of the window's.
    void noWindowLibraries()
    {
        // ldd resolves and lists every shared library the binary loads, including indirect ones.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(PELLUMO_BINARY)});
        QVERIFY(ldd.waitForFinished());
        QCOMPARE(ldd.exitCode(), 0);
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // Requiring Qt Core proves the output was really read, so an empty output cannot pass the
        // loop below.
        QVERIFY(libraries.contains(QLatin1String("libQt6Core.so")));
        for (const char *window : {"libQt6Gui.so", "libQt6Qml.so", "libQt6Quick.so", "libQt6Svg.so",
                                   "libwayland-client.so", "libEGL.so", "libX11.so", "libfontconfig.so"})
            QVERIFY2(!libraries.contains(QLatin1String(window)), window);
    }

    void withoutWindowProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QStringLiteral("pellumo " PELLUMO_VERSION "\n") << QString();
        QTest::newRow("help") << QStringList{"--help"} << 0
                              << QStringLiteral("Usage: pellumo [options] [url]") << QString();
        QTest::newRow("unknown option")
            << QStringList{"--colour"} << 2 << QString()
            << QStringLiteral("pellumo: Unknown option 'colour'.\nTry pellumo --help.\n");
        QTest::newRow("bad idiom") << QStringList{"--idiom", "watch"} << 2 << QString()
                                   << QStringLiteral("Unknown idiom \"watch\"");
        // The sample book is listed in full; the row only checks that at least one line end was
        // printed.
        QTest::newRow("list") << QStringList{"list", "--address-book", "sample"} << 0 << QStringLiteral("\n")
                              << QString();
        QTest::newRow("export --help")
            << QStringList{"export", "--help"} << 0 << QStringLiteral("usage: pellumo export") << QString();
        QTest::newRow("check --help")
            << QStringList{"check", "--help"} << 0 << QStringLiteral("pellumo check") << QString();
        // Both options belong to a tool that is not beside the copy, and no out.png may appear.
        QTest::newRow("screenshot, no tool")
            << QStringList{"--screenshot", m_dir.filePath("out.png")} << 2 << QString()
            << QStringLiteral("pellumo: --screenshot and --list-states are the screenshot tool's");
        // The window itself: told plainly, with the shell's status for a missing command.
        QTest::newRow("window") << QStringList() << 127 << QString()
                                << QStringLiteral(
                                       "pellumo: cannot start the window program %1: No such file or "
                                       "directory\n")
                                       .arg(windowProgramOf(m_alone));
        // --self-test also goes through the window program, so it fails the same way here.
        QTest::newRow("self-test") << QStringList{"--self-test"} << 127 << QString()
                                   << QStringLiteral("cannot start the window program");
    }
    void withoutWindowProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const Result result = run(m_alone, arguments);
        QVERIFY2(result.code == code,
                 qPrintable(QStringLiteral("exit %1: %2").arg(result.code).arg(result.err)));
        // An empty expected text means nothing at all may be printed on that stream, not
        // "anything".
        if (out.isEmpty())
            QCOMPARE(result.out, QString());
        else
            QVERIFY2(result.out.contains(out), qPrintable(result.out));
        if (err.isEmpty())
            QCOMPARE(result.err, QString());
        else
            QVERIFY2(result.err.contains(err), qPrintable(result.err));
        // Only the screenshot row names out.png, and no row may create it.
        QVERIFY(!QFile::exists(m_dir.filePath("out.png")));
    }

    // A window program that may not be run (no execute bit, which even root needs, or a folder in
    // its place).
    void unexecutableWindowProgram_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file without execute bit") << false;
        QTest::newRow("folder") << true;
    }
    void unexecutableWindowProgram()
    {
        QFETCH(bool, folder);
        const QString window = windowProgramOf(m_alone);
        // Creates the parent folder in case the window program's path has a subfolder.
        QVERIFY(QDir().mkpath(QFileInfo(window).absolutePath()));
        // QFile::remove does nothing to a folder and rmdir does nothing to a file, so one guard
        // cleans up after either row.
        const auto removeWindow = qScopeGuard([&] {
            QFile::remove(window);
            QDir().rmdir(window);
        });
        if (folder) {
            QVERIFY(QDir().mkpath(window));
        } else {
            QFile file(window);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A valid script, so only the missing permission can stop it.
            file.write("#!/bin/sh\nexit 0\n");
            file.close();
            // Owner read and write only: no execute bit for anyone.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        }
        const Result result = run(m_alone, {});
        // 126 is the shell's status for a command that was found but could not be run. The reason
        // after the colon comes from the system, so only the start is compared.
        QCOMPARE(result.code, 126);
        QVERIFY2(result.err.startsWith(
                     QStringLiteral("pellumo: cannot start the window program %1: ").arg(window)),
                 qPrintable(result.err));
    }

    // The window replaces pellumo in the same process: whoever started pellumo (a launcher, the
    // D-Bus daemon) holds the window's pid.
    void windowKeepsThePid()
    {
        QProcess pellumo;
        pellumo.start(QStringLiteral(PELLUMO_BINARY), QStringList());
        QVERIFY(pellumo.waitForStarted());
        const auto stop = qScopeGuard([&] {
            pellumo.terminate();
            if (!pellumo.waitForFinished(10000))
                pellumo.kill();
            pellumo.waitForFinished();
        });
        // On Linux, /proc/<pid>/exe links to the image the process is running. After the exec it
        // points at the window program while the pid stays the same.
        const QString exe = QStringLiteral("/proc/%1/exe").arg(pellumo.processId());
        // canonicalFilePath is empty when the file does not exist, which the next check catches.
        const QString window = QFileInfo(windowProgramOf(QStringLiteral(PELLUMO_BINARY))).canonicalFilePath();
        QVERIFY(!window.isEmpty());
        // Polls for up to 10 seconds, since the exec happens some time after start.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(exe).canonicalFilePath(), window, 10000);
        QCOMPARE(pellumo.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(WindowProgramTest)
#include "WindowProgramTest.moc"
