// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Replays the inputs that fuzzing found (tests/vcard/regressions/) and the shared corpus through
// the invariants the fuzz target checks.
#include "VCardInvariants.h"

#include <QDirIterator>
#include <QTest>

// Each data row names one file, and the single test reads that file and runs it through the shared
// invariant check.
class TestVCardRegressions : public QObject
{
    Q_OBJECT

private slots:
    void holdsInvariants_data();
    void holdsInvariants();
};

void TestVCardRegressions::holdsInvariants_data()
{
    QTest::addColumn<QString>("path");
    // Both roots are walked recursively: the checked-in regression folder under the source tree
    // and the shared vCard corpus, whose location comes in as a macro.
    for (const QString &root : {QStringLiteral(PELLUMO_SOURCE_DIR "/tests/vcard/regressions"),
                                QStringLiteral(PELLUMO_SHARED_VCARDS)}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Markdown notes and LICENSE files are skipped. Every other file becomes a row named
            // by its root's folder name plus its path relative to that root, so the same relative
            // name under both roots still gives distinct rows.
            if (!path.endsWith(QLatin1String(".md")) && !path.endsWith(QLatin1String("LICENSE")))
                QTest::newRow(
                    qPrintable(QDir(root).dirName() + QLatin1Char('/') + QDir(root).relativeFilePath(path)))
                    << path;
        }
    }
}

void TestVCardRegressions::holdsInvariants()
{
    QFETCH(QString, path);
    QFile file(path);
    // A file that cannot be opened fails its row instead of passing with no input checked.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // checkInvariants returns an empty string when every invariant holds. Otherwise it returns a
    // message, which QVERIFY2 reports as the failure text.
    const std::string failure =
        pellumo::vcard::testing::checkInvariants(std::string_view(bytes.constData(), bytes.size()));
    QVERIFY2(failure.empty(), failure.c_str());
}

QTEST_GUILESS_MAIN(TestVCardRegressions)
#include "tst_vcardregressions.moc"
