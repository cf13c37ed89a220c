// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo check` run as the user runs it: the real binary on real files.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the real program's `check` subcommand as a child process against small vCard files and
// compares its standard output, standard error and exit code with each row. initTestCase must run
// first, since it writes the files the rows name into a temporary directory. reports_data supplies
// one row per case, and reports starts the binary with that directory as its working directory, so
// relative names resolve there. The rows cover clean and faulty files (exit 1 when problems are
// found), unreadable paths and usage errors (exit 2), the --names listing, and input piped on
// standard input.
class TestCheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reports_data();
    void reports();

private:
    QTemporaryDir dir_;
    QString write(const QString &name, const QByteArray &bytes);
};

// Creates or truncates the file in the temporary directory and returns its full path. A failed
// open or a short write stops the whole run with qFatal, since every row depends on these files.
QString TestCheckCommand::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void TestCheckCommand::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Three cards with different names: a full N, an N holding only a family name, and a 2.1 card
    // holding only a UTF-8 given name. The --names rows expect these as "Ann Lee", "No name" and
    // "Zoë ".
    write("good.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ruiz;;;;\r\nFN:Ruiz\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Zo\xc3\xab\r\nEND:VCARD\r\n");
    write("bad.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jo\nFN:Jo Doe\nno colon here\nEND:VCARD\n"
                     "BEGIN:VCARD\nVERSION:3.0\nN:Roe;Max\n");
    write("empty.vcf", "");
    // Holds an escaped \n, a quoted-printable CR LF, and raw escape, bell, tab and C1 bytes in N.
    // The names row expects all of these printed as visible escapes on one line.
    write("controls.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Line;Two\\nLines;;;\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:;Q=0D=0AP\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\x1b]0\x07"
                          "Fam;\x1b[2JE\tsc\xc2\x9b;;;\r\nEND:VCARD\r\n");
    QByteArray junk = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Problems;;;\r\n";
    for (int i = 0; i < 150; ++i)
        junk += "no colon\r\n";
    write("many-problems.vcf", junk + "END:VCARD\r\n");
}

void TestCheckCommand::reports_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("input"); // on standard input

    QTest::newRow("clean file") << QStringList{"good.vcf"} << 0 << "good.vcf: 3 contacts, 0 problems\n"
                                << "" << QByteArray();
    QTest::newRow("names in file order, the contact list's rule")
        << QStringList{"--names", "good.vcf"} << 0
        << QString::fromUtf8("good.vcf: 3 contacts, 0 problems\nAnn Lee\nNo name\nZoë \n") << "" << QByteArray();
    QTest::newRow("problems: cards still counted, exit 1")
        << QStringList{"good.vcf", "bad.vcf", "--names"} << 1
        << QString::fromUtf8("good.vcf: 3 contacts, 0 problems\nAnn Lee\nNo name\nZoë \nbad.vcf: 2 contacts, "
                             "2 problems\nJo Doe\nMax Roe\n")
        << "bad.vcf:5: line without a colon, ignored\nbad.vcf:7: BEGIN:VCARD without END:VCARD\n" << QByteArray();
    QTest::newRow("empty file") << QStringList{"empty.vcf"} << 0 << "empty.vcf: 0 contacts, 0 problems\n"
                                << "" << QByteArray();
    QTest::newRow("unreadable file, the others still checked")
        << QStringList{"missing.vcf", "good.vcf"} << 2 << "good.vcf: 3 contacts, 0 problems\n"
        << "missing.vcf: cannot read the file: No such file or directory\n" << QByteArray();
    QTest::newRow("a directory") << QStringList{"."} << 2 << ""
                                 << ".: cannot read the file: Is a directory\n" << QByteArray();
    QTest::newRow("no file") << QStringList{"--names"} << 2 << ""
                             << "pellumo check: no file given\n" << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--nmes", "good.vcf"} << 2 << ""
                                    << "pellumo check: unknown option --nmes\n" << QByteArray();
    QTest::newRow("one name, one line: line breaks and control characters made visible")
        << QStringList{"--names", "controls.vcf"} << 0
        << "controls.vcf: 3 contacts, 0 problems\nTwo\\nLines Line\nQ\\nP \n\\x1b[2JE\\tsc\\u009b \\x1b]0\\x07Fam\n"
        << "" << QByteArray();
    QString manyErr;
    // The first hundred colon-less lines, 4 to 103, are listed; the remaining 50 are only counted
    // in the next line.
    for (int line = 4; line < 4 + 100; ++line)
        manyErr += QStringLiteral("many-problems.vcf:%1: line without a colon, ignored\n").arg(line);
    manyErr += "many-problems.vcf: 50 more problems not shown\n";
    QTest::newRow("problems beyond the first hundred are counted, not listed")
        << QStringList{"many-problems.vcf"} << 1 << "many-problems.vcf: 1 contacts, 150 problems\n" << manyErr << QByteArray();
    // The command reads the row's input bytes through /dev/stdin, and reports writes them to the
    // process.
    QTest::newRow("a pipe is read") << QStringList{"--names", "/dev/stdin"} << 0
                                    << "/dev/stdin: 1 contacts, 0 problems\nAnn Lee\n"
                                    << "" << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nEND:VCARD\n");
    QTest::newRow("a device is not read") << QStringList{"/dev/zero"} << 2 << ""
                                          << "/dev/zero: cannot read the file: not a regular file\n" << QByteArray();
    QTest::newRow("a file named like an option after --")
        << QStringList{"--", "--names"} << 2 << ""
        << "--names: cannot read the file: No such file or directory\n" << QByteArray();
}

void TestCheckCommand::reports()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QByteArray, input);
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(PELLUMO_BINARY), QStringList{"check"} + args);
    QVERIFY(process.waitForStarted());
    process.write(input);
    // Closing the write channel ends standard input. Without it, a command reading /dev/stdin
    // would wait until the 30-second timeout.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    // A normal exit rules out a crash, so the exit code compared at the end is the one the command
    // chose.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(stdOut, out);
    // When the command prints usage text, only the start of standard error must match, so a row
    // need not repeat the usage lines that follow.
    if (err.contains(QLatin1String("usage")) || stdErr.contains(QLatin1String("usage:")))
        QVERIFY2(stdErr.startsWith(err), qPrintable(stdErr));
    else
        QCOMPARE(stdErr, err);
    QCOMPARE(process.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
