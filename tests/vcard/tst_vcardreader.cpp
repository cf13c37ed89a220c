// The vCard reader on small files that show one feature or one fault each.
#include "VCardDump.h"

#include "platform/DisplayName.h"
#include "platform/vcard/VCardSerialization.h"

#include <QTest>

using namespace pellumo::vcard;
using pellumo::vcard::testing::dump;
using pellumo::vcard::testing::problems;

class TestVCardReader : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void reportsFaults_data();
    void reportsFaults();
    void namesAndUid_data();
    void namesAndUid();
    void foldsSplittingUtf8();
    void findsSummaryInLargeCards();
    void cardsWithoutEndStayApart();
};

void TestVCardReader::reads_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("crlf, lf and cr line ends; space and tab folds")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n  Lee\r\nNOTE:a\n\tb\rEND:VCARD\r\n")
        << "FN:Ann Lee\nNOTE:ab";
    QTest::newRow("cr cr lf of iOS is one line end, folds still join")
        << QByteArray("BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nNOTE:one\r\r\n two\r\r\nEND:VCARD\r\r\n")
        << "NOTE:onetwo";
    QTest::newRow("property names in any case, groups kept")
        << QByteArray(
               "begin:vcard\nversion:3.0\nitem1.email;type=INTERNET:a@b.c\nItem1.X-ABLabel:Work\nend:vcard\n")
        << "item1.EMAIL;TYPE=INTERNET:a@b.c\nItem1.X-ABLABEL:Work";
    QTest::newRow("parameters: quoted values, comma lists, repeated names")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nTEL;TYPE=\"a,b:c\",VOICE;type=pref;X-Y=1:123\nEND:VCARD\n")
        << "TEL;TYPE=a,b:c,VOICE;TYPE=pref;X-Y=1:123";
    QTest::newRow("2.1 bare types become one TYPE")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nTEL;WORK;VOICE:1\nEMAIL;INTERNET;X-CUSTOM=x;PREF:a@b\nEND:VCARD\n")
        << "TEL;TYPE=WORK,VOICE:1\nEMAIL;TYPE=INTERNET;X-CUSTOM=x;TYPE=PREF:a@b";
    QTest::newRow("2.1 quoted-printable soft breaks after an octet and after a plain character")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3="
                      "\r\n=A9 and=\r\n more=0D=0Aline\r\nEND:VCARD\r\n")
        << "NOTE:café and more\\nline";
    QTest::newRow("2.1 bare QUOTED-PRINTABLE with a soft break onto a line that looks like a comment")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nNOTE;QUOTED-PRINTABLE:a=\n#b\nEND:VCARD\n") << "NOTE:a#b";
    QTest::newRow("charsets through iconv")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:M\xfcller;J\xfcrgen\n"
                      "NOTE;CHARSET=WINDOWS-1252:\x93quoted\x94\n"
                      "FN;CHARSET=SHIFT_JIS:\x88\xc0\x93\xa1\nEND:VCARD\n")
        << QString::fromUtf8("N:Müller;Jürgen\nNOTE:“quoted”\nFN:安藤");
    QTest::newRow("quoted-printable in Shift_JIS")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=88=C0=93="
                      "A1\nEND:VCARD\n")
        << QString::fromUtf8("FN:安藤");
    QTest::newRow("2.1 escapes: \\; and \\\\ are escapes, other backslashes and commas are plain")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:a\\;b;c,d\nFN:x\\y;z\nNOTE:C:\\dir\\\nEND:VCARD\n")
        << "N:a\\;b;c\\,d\nFN:x\\\\y\\;z\nNOTE:C:\\\\dir\\\\";
    QTest::newRow("3.0 escapes are kept as written")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:a\\,b;c\nNOTE:x\\ny\\;z\nEND:VCARD\n")
        << "N:a\\,b;c\nNOTE:x\\ny\\;z";
    QTest::newRow("base64 of 2.1 (BASE64 with an unindented run), 3.0 (ENCODING=b) and 4.0 (data: URI)")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nPHOTO;ENCODING=BASE64;JPEG:/9j/\nAAEC\n\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nLOGO;ENCODING=b;TYPE=PNG:iVBO\n Rw==\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:4.0\nPHOTO:data:image/gif;base64,R0lGODlh\nEND:VCARD\n")
        << "PHOTO;TYPE=JPEG:<6 bytes ffd8ff00>\n--\nLOGO;TYPE=PNG:<4 bytes 89504e47>\n--\nPHOTO;TYPE=GIF:<6 "
           "bytes 47494638>";
    QTest::newRow("4.0 caret escapes in parameters")
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nADR;LABEL=\"1 Main St^nTown ^'X^'\":;;1 Main "
                      "St;Town;;;\nEND:VCARD\n")
        << "ADR;LABEL=1 Main St\nTown \"X\":;;1 Main St;Town;;;";
    QTest::newRow("many cards, blank lines between them")
        << QByteArray(
               "\n\nBEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n\n\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nEND:VCARD")
        << "FN:A\n--\nFN:B";
    QTest::newRow("2.1 AGENT holds a nested card as its value")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nN:Boss\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nN:Helper;Sam\nTEL:1,2\n"
               "END:VCARD\nTEL:9\nEND:VCARD\n")
        << "N:Boss\nAGENT:BEGIN:VCARD\\nVERSION:3.0\\nFN:Sam "
           "Helper\\nN:Helper\\;Sam\\nTEL:1\\\\\\,2\\nEND:VCARD\nTEL:9";
    QTest::newRow("2.1 card nested without AGENT is a card of its own")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:parent\nBEGIN:VCARD\nVERSION:2.1\nN:child\nEND:VCARD\nTEL:"
                      "1\nEND:VCARD\n")
        << "N:parent\nTEL:1\n--\nN:child";
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n")
                                           << "FN:A";
    QTest::newRow("UTF-16 file with byte order mark")
        << QByteArray("\xFF\xFE"
                      "B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0\n\0V\0E\0R\0S\0I\0O\0N\0:\0003\0.\0000\0\n\0"
                      "F\0N\0:\0\xe9\0\n\0E\0N\0D\0:\0V\0C\0A\0R\0D\0\n\0",
                      80)
        << QString::fromUtf8("FN:é");
}

void TestVCardReader::reads()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    const ParseResult result = VCardSerialization::parse(input.toStdString(), "t.vcf");
    QCOMPARE(problems(result), QStringList());
    QCOMPARE(dump(result.cards), expected);
}

void TestVCardReader::reportsFaults_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("expectedProblems");

    QTest::newRow("3.0 card without END is not merged into the next one")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nEND:VCARD\n")
        << "FN:A\n--\nFN:B" << QStringList{"1: BEGIN:VCARD without END:VCARD"};
    QTest::newRow("2.1 card without END keeps the next card apart")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:A\nBEGIN:VCARD\nVERSION:2.1\nN:B\nEND:VCARD\n")
        << "N:A\n--\nN:B" << QStringList{"1: BEGIN:VCARD without END:VCARD"};
    QTest::newRow("truncated file")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nNOTE:cut he")
        << "FN:A\n--\nFN:B\nNOTE:cut he" << QStringList{"5: BEGIN:VCARD without END:VCARD"};
    QTest::newRow("soft break running into END does not swallow it")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\nEND:VCARD\nBEGIN:"
                      "VCARD\nVERSION:2.1\nN:B\nEND:VCARD\n")
        << "NOTE:a=\n--\nN:B" << QStringList{"3: quoted-printable value ends in a soft line break"};
    QTest::newRow("line without a colon and an invalid name")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\n# comment\nBAD NAME:x\nTEL:1\nEND:VCARD\n")
        << "FN:A\nTEL:1"
        << QStringList{"4: line without a colon, ignored", "5: invalid property name, line ignored"};
    QTest::newRow("invalid UTF-8 is read as Windows-1252")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Caf\xe9\nEND:VCARD\n") << QString::fromUtf8("FN:Café")
        << QStringList{"3: invalid UTF-8 in FN, read as Windows-1252"};
    QTest::newRow("bad base64 drops only that property")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:A\nPHOTO;ENCODING=BASE64;TYPE=JPEG:qgEP:ASDF==\n\nTEL:"
                      "1\nEND:VCARD\n")
        << "N:A\nTEL:1" << QStringList{"4: bad base64 in PHOTO, property dropped"};
    QTest::newRow("junk between cards and a stray END")
        << QByteArray("From: someone\nSubject: x\nBEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\nEND:VCARD\n")
        << "FN:A" << QStringList{"1: text outside a card, ignored", "7: END:VCARD without BEGIN:VCARD"};
    QTest::newRow("missing and repeated VERSION")
        << QByteArray(
               "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nVERSION:4.0\nFN:B\nEND:VCARD\n")
        << "FN:A\n--\nFN:B" << QStringList{"1: card without VERSION", "6: more than one VERSION"};
    QTest::newRow("unknown charset") << QByteArray(
                                            "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=X-NOPE:A\xe9\nEND:VCARD\n")
                                     << QString::fromUtf8("FN:Aé")
                                     << QStringList{"3: FN is not valid X-NOPE, read as Windows-1252"};
}

void TestVCardReader::reportsFaults()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(QStringList, expectedProblems);
    const ParseResult result = VCardSerialization::parse(input.toStdString(), "t.vcf");
    QCOMPARE(problems(result), expectedProblems);
    QCOMPARE(dump(result.cards), expected);
    for (const Problem &p : result.problems)
        QCOMPARE(p.file, std::string("t.vcf"));
}

void TestVCardReader::namesAndUid_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("display");

    QTest::newRow("3.0 with escapes")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nUID:u\\,1\nN:Lee\\, Jr.;Ann;;;\nEND:VCARD\n") << "Ann"
        << "Lee, Jr."
        << "u,1"
        << "Ann Lee, Jr.";
    QTest::newRow("only a family name")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Lee;;;;\nFN:Lee\nEND:VCARD\n") << ""
        << "Lee"
        << ""
        << "No name";
    QTest::newRow("only a given name") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:;Ann\nEND:VCARD\n") << "Ann"
                                       << ""
                                       << ""
                                       << "Ann ";
    QTest::newRow("no N at all") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nEND:VCARD\n") << ""
                                 << ""
                                 << ""
                                 << "No name";
    QTest::newRow("2.1 quoted-printable, folded")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=C3=96=\r\nz;="
                      "C3=85sa\r\nEND:VCARD\r\n")
        << QString::fromUtf8("Åsa") << QString::fromUtf8("Öz") << "" << QString::fromUtf8("Åsa Öz");
    QTest::newRow("given No, family name")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:name;No\nEND:VCARD\n") << "No"
        << "name"
        << ""
        << "No name";
}

void TestVCardReader::namesAndUid()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, given);
    QFETCH(QString, family);
    QFETCH(QString, uid);
    QFETCH(QString, display);
    const ParseResult result = VCardSerialization::parse(input.toStdString());
    QCOMPARE(result.cards.size(), std::size_t(1));
    const Card &card = result.cards.front();
    QCOMPARE(QString::fromStdString(card.givenName()), given);
    QCOMPARE(QString::fromStdString(card.familyName()), family);
    QCOMPARE(QString::fromStdString(card.uid()), uid);
    QCOMPARE(QString::fromStdString(pellumo::displayName(card.givenName(), card.familyName())), display);
    QCOMPARE(pellumo::displayName(given, family), display);
}

void TestVCardReader::foldsSplittingUtf8()
{
    // Some writers fold at 75 octets without looking at characters; the halves join back.
    const std::string text = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE5\xAE\r\n "
                             "\x89\xE8\x97\xA4\r\nNOTE:\xF0\x9F\r\n \x98\x80\r\nEND:VCARD\r\n";
    const ParseResult result = VCardSerialization::parse(text);
    QCOMPARE(problems(result), QStringList());
    QCOMPARE(dump(result.cards), QString::fromUtf8("FN:安藤\nNOTE:😀"));
    QVERIFY(!result.cards.front().writtenAsIs());
}

void TestVCardReader::findsSummaryInLargeCards()
{
    // Names and line numbers stay right after a large base64 value.
    std::string photo(40000, 'A');
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
    for (std::size_t i = 0; i < photo.size(); i += 74)
        text += (i ? " " : "") + photo.substr(i, 74) + "\r\n";
    text += "N:Doe;Jane;;;\r\nFN:Jane "
            "Doe\r\nUID:x-1\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN\r\nEND:VCARD\r\n";
    const ParseResult result = VCardSerialization::parse(text, "big.vcf");
    QCOMPARE(result.cards.size(), std::size_t(2));
    QCOMPARE(result.cards[0].givenName(), std::string("Jane"));
    QCOMPARE(result.cards[0].uid(), std::string("x-1"));
    QVERIFY(result.cards[0].writtenAsIs());
    const std::size_t photoLines = (photo.size() + 73) / 74;
    QCOMPARE(result.cards[1].line, 3 + photoLines + 4);
    QCOMPARE(problems(result),
             QStringList{QStringLiteral("%1: line without a colon, ignored").arg(3 + photoLines + 6)});
    QCOMPARE(result.cards[0].find("PHOTO")->value.size(), std::size_t(30000));
}

void TestVCardReader::cardsWithoutEndStayApart()
{
    // Thousands of 2.1 cards that all miss their END: every card is kept and reported, and the
    // cards' bytes stay in proportion to the file (each card does not hold all the ones after it).
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Card" + std::to_string(i) + "\r\n";
    const ParseResult result = VCardSerialization::parse(text);
    QCOMPARE(result.cards.size(), std::size_t(3000));
    QCOMPARE(result.problems.size(), std::size_t(3000));
    std::size_t total = 0;
    for (std::size_t i = 0; i < result.cards.size(); ++i) {
        total += result.cards[i].source.size();
        QCOMPARE(result.cards[i].familyName(), "Card" + std::to_string(i));
    }
    QVERIFY2(total <= 4 * text.size(), qPrintable(QString::number(total)));
}

QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
