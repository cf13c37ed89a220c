// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared corpus of vCards written by real programs: every file reads, every problem reported is
// a real fault of its file, and what we write reads back to the same properties.
#include "VCardDump.h"

#include "core/addressbook/DisplayName.h"
#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"

#include <QDirIterator>
#include <QTest>

using namespace pellumo::vcard;
using pellumo::vcard::testing::problems;

namespace {

QString corpus()
{
    return QStringLiteral(PELLUMO_SHARED_VCARDS);
}

QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(corpus(), {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Properties as the writer is expected to keep them: the line is not kept, a binary value gains a
// TYPE when it had none, and 3.0 parameter values cannot hold line breaks or double quotes.
std::vector<Property> comparable(std::vector<Property> properties, bool dropAddedType)
{
    for (Property &p : properties) {
        p.line = 0;
        if (dropAddedType && p.binary)
            std::erase_if(p.parameters, [](const Parameter &x) { return x.name == "TYPE"; });
        for (Parameter &param : p.parameters)
            for (std::string &v : param.values)
                for (char &c : v) {
                    if (c == '\n')
                        c = ' ';
                    else if (c == '"')
                        c = '\'';
                }
    }
    return properties;
}

} // namespace

class TestVCardCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEveryFile_data();
    void readsEveryFile();
    void namesOfKnownFiles_data();
    void namesOfKnownFiles();
    void roundTrip_data();
    void roundTrip();
};

void TestVCardCorpus::initTestCase()
{
    QVERIFY2(corpusFiles().size() >= 50, qPrintable(QStringLiteral("corpus not found at %1").arg(corpus())));
}

void TestVCardCorpus::readsEveryFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QStringList>("expectedProblems");

    // The faults of the corpus, each checked by hand against its file.
    const QHash<QString, QStringList> faults = {
        // "Hermann v. Brevern\" then two lines without a colon: an address broken over lines.
        {"android-suite/v21_adr_multiple_line.vcf",
         {"7: line without a colon, ignored", "8: line without a colon, ignored"}},
        // No VERSION line at all.
        {"android-suite/v21_android_custom_prop.vcf", {"1: card without VERSION"}},
        {"android-suite/v21_simple_1.vcf", {"1: card without VERSION"}},
        {"android-suite/v21_simple_2.vcf", {"1: card without VERSION"}},
        {"android-suite/v21_simple_3.vcf", {"1: card without VERSION"}},
        // "# ..." comment lines, which vCard does not have.
        {"android-suite/v21_invalid_comment_line.vcf",
         {"6: line without a colon, ignored", "9: line without a colon, ignored"}},
        // "qgEP...AAAG:ASDF==": a colon inside the base64.
        {"android-suite/v21_malformed_photo.vcf", {"5: bad base64 in PHOTO, property dropped"}},
        // A photo cut short (1169 base64 characters), and an ORG whose quoted-printable ends in a
        // lone =80 after the UTF-8 characters.
        {"producers/John_Doe_ANDROID.vcf",
         {"52: bad base64 in PHOTO, property dropped", "82: ORG is not valid UTF-8, read as Windows-1252"}},
    };
    const QHash<QString, int> counts = {
        {"android-suite/v21_multiple_entry.vcf", 3},
        {"android-suite/v21_nest.vcf", 3},
        {"producers/gmail-list.vcf", 3},
        {"producers/rfc2426-example.vcf", 2},
        {"producers/John_Doe_ANDROID.vcf", 6},
    };
    for (const QString &path : corpusFiles()) {
        const QString name = QDir(corpus()).relativeFilePath(path);
        QTest::newRow(qPrintable(name)) << path << counts.value(name, 1) << faults.value(name);
    }
}

void TestVCardCorpus::readsEveryFile()
{
    QFETCH(QString, file);
    QFETCH(int, cards);
    QFETCH(QStringList, expectedProblems);
    bool readError = true;
    const ParseResult result = VCardSerialization::parseFile(file.toStdString(), &readError);
    QVERIFY(!readError);
    QCOMPARE(problems(result), expectedProblems);
    QCOMPARE(int(result.cards.size()), cards);
    for (const Problem &p : result.problems)
        QCOMPARE(QString::fromStdString(p.file), file);
    for (const Card &card : result.cards) {
        QVERIFY(card.line > 0);
        QVERIFY(!card.properties().empty());
        for (const Property &p : card.properties()) {
            QVERIFY(p.line >= card.line);
            if (!p.binary)
                QVERIFY2(text::isValidUtf8(p.value), p.name.c_str());
        }
    }
}

void TestVCardCorpus::namesOfKnownFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Shift_JIS") << "android-suite/v21_japanese_2.vcf"
                               << QStringList{QString::fromUtf8("ロイド1 安藤")};
    QTest::newRow("iOS CR CR LF") << "android-suite/v30_ios_613_multiline.vcf" << QStringList{"Bob Smith"};
    QTest::newRow("nested 2.1 cards")
        << "android-suite/v21_nest.vcf" << QStringList{"No name", "No name", "No name"};
    QTest::newRow("2.1 backslashes") << "android-suite/v21_backslash.vcf" << QStringList{"A;B\\ "};
    QTest::newRow("Evolution") << "producers/John_Doe_EVOLUTION.vcf" << QStringList{"John Doe"};
    QTest::newRow("4.0 with SORT-AS")
        << "android-suite/v40_sort_as.vcf" << QStringList{QString::fromUtf8("ロイド 安藤")};
    QTest::newRow("Gmail list") << "producers/gmail-list.vcf"
                                << QStringList{"Arnold Smith", "Chris Beatle", "Doug White"};
}

void TestVCardCorpus::namesOfKnownFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    const ParseResult result =
        VCardSerialization::parseFile((corpus() + QLatin1Char('/') + file).toStdString());
    QStringList got;
    for (const Card &card : result.cards)
        got << QString::fromStdString(pellumo::displayName(card.givenName(), card.familyName()));
    QCOMPARE(got, names);
}

void TestVCardCorpus::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &path : corpusFiles())
        QTest::newRow(qPrintable(QDir(corpus()).relativeFilePath(path))) << path;
}

void TestVCardCorpus::roundTrip()
{
    QFETCH(QString, file);
    const ParseResult first = VCardSerialization::parseFile(file.toStdString());
    std::string out;
    std::string error;
    QVERIFY2(VCardSerialization::serialize(first.cards, out, &error), error.c_str());
    const ParseResult second = VCardSerialization::parse(out, "written.vcf");
    QCOMPARE(problems(second), QStringList());
    QCOMPARE(second.cards.size(), first.cards.size());
    for (std::size_t i = 0; i < first.cards.size(); ++i) {
        const Card &a = first.cards[i];
        const Card &b = second.cards[i];
        QVERIFY(b.writtenAsIs());
        // N and FN that the writer had to add are the only new properties; a derived N names the
        // contact where the original had no name.
        const bool hadN = a.find("N").has_value(), hadFN = a.find("FN").has_value();
        if (hadN) {
            QCOMPARE(b.givenName(), a.givenName());
            QCOMPARE(b.familyName(), a.familyName());
        }
        QCOMPARE(b.uid(), a.uid());
        if (a.writtenAsIs()) // byte for byte, with a line end added after a last END:VCARD that had none
            QCOMPARE(b.source, a.source.back() == '\n' ? a.source : a.source + "\r\n");
        std::vector<Property> before = comparable(a.properties(), true);
        std::vector<Property> after = comparable(b.properties(), true);
        std::erase_if(
            after, [&](const Property &p) { return (p.name == "N" && !hadN) || (p.name == "FN" && !hadFN); });
        QCOMPARE(after.size(), before.size());
        for (std::size_t k = 0; k < before.size(); ++k)
            QVERIFY2(after[k] == before[k],
                     qPrintable(QStringLiteral("card %1, %2: %3 became %4")
                                    .arg(i)
                                    .arg(QString::fromStdString(before[k].name))
                                    .arg(QString::fromStdString(before[k].value.substr(0, 60)))
                                    .arg(QString::fromStdString(after[k].value.substr(0, 60)))));
    }
}

QTEST_GUILESS_MAIN(TestVCardCorpus)
#include "tst_vcardcorpus.moc"
