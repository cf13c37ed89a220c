// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of export formats: what each row says, and how ids are looked up.
#include "core/export/ExportFormats.h"

#include <QSet>
#include <QTest>

using namespace pellumo;

// Registers vcard::Version with the meta-type system, so that rows_data can declare a column of it
// and rows can read it back with QFETCH.
Q_DECLARE_METATYPE(pellumo::vcard::Version)

class TestExportFormats : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void lookUp();
};

// One row per format, in table order, giving what find(id) must return. Only the 3.0 row expects a
// subtitle; the other rows expect an empty QString. Only 2.1 uses text/x-vcard. The per-contact
// row keeps card version 3.0 but writes a zip archive.
void TestExportFormats::rows_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<vcard::Version>("version");
    QTest::addColumn<bool>("onePerContact");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("mimeType");
    QTest::newRow("3.0") << QStringLiteral("3.0") << QStringLiteral("vCard 3.0")
                         << QStringLiteral("works almost everywhere") << vcard::Version::V30 << false
                         << QStringLiteral("Contacts.vcf") << QStringLiteral("text/vcard");
    QTest::newRow("4.0") << QStringLiteral("4.0") << QStringLiteral("vCard 4.0") << QString() << vcard::Version::V40
                         << false << QStringLiteral("Contacts.vcf") << QStringLiteral("text/vcard");
    QTest::newRow("2.1") << QStringLiteral("2.1") << QStringLiteral("vCard 2.1 — older phones and car kits") << QString()
                         << vcard::Version::V21 << false << QStringLiteral("Contacts.vcf")
                         << QStringLiteral("text/x-vcard");
    QTest::newRow("per-contact") << QStringLiteral("per-contact") << QStringLiteral("One file per contact") << QString()
                                 << vcard::Version::V30 << true << QStringLiteral("Contacts.zip")
                                 << QStringLiteral("application/zip");
}

void TestExportFormats::rows()
{
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(QString, subtitle);
    QFETCH(vcard::Version, version);
    QFETCH(bool, onePerContact);
    QFETCH(QString, fileName);
    QFETCH(QString, mimeType);
    // QVERIFY returns from the test function when find gives null, so the dereferences below run
    // only for a matched id.
    const ExportFormat *format = ExportFormats::find(id);
    QVERIFY(format);
    QCOMPARE(format->label(), label);
    QCOMPARE(format->subtitle(), subtitle);
    QCOMPARE(format->cardVersion, version);
    QCOMPARE(format->onePerContact, onePerContact);
    // fileName and mimeType are read as Latin-1 bytes and converted before the comparison.
    QCOMPARE(QString::fromLatin1(format->fileName), fileName);
    QCOMPARE(QString::fromLatin1(format->mimeType), mimeType);
    // The write options must take their version from the row's card version, and with false
    // passed, photos stay off for every row.
    const vcard::WriteOptions options = format->writeOptions(false);
    QCOMPARE(options.version, version);
    QVERIFY(!options.photos);
}

void TestExportFormats::lookUp()
{
    // The default is the format exports had before there was a choice.
    QCOMPARE(QString::fromLatin1(ExportFormats::defaultFormat().id), QStringLiteral("3.0"));
    // This compares addresses rather than values: the default must be the very first element of
    // all(), not an equal element elsewhere.
    QCOMPARE(&ExportFormats::all().front(), &ExportFormats::defaultFormat());
    // The ids are joined with '|' in table order, so adding or reordering a row changes this
    // string.
    QCOMPARE(ExportFormats::idList(), QStringLiteral("3.0|4.0|2.1|per-contact"));
    QSet<QString> ids;
    for (const ExportFormat &format : ExportFormats::all())
        ids.insert(QString::fromLatin1(format.id));
    // A duplicate id would collapse in the set and make its size smaller than the table's.
    QCOMPARE(ids.size(), qsizetype(ExportFormats::all().size()));
    // The lookup must match exactly. The empty id, the prefix "3", a trailing space and a
    // different letter case all find nothing, and the failing id is printed.
    for (const QString &unknown : {QString(), QStringLiteral("3"), QStringLiteral("4.0 "), QStringLiteral("PER-CONTACT")})
        QVERIFY2(!ExportFormats::find(unknown), qPrintable(unknown));
}

QTEST_GUILESS_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
