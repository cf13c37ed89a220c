// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The vCard 3.0 writer: exact output for converted cards, folding, pass-through and failures.
#include "VCardDump.h"

#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <QTest>

using namespace pellumo::vcard;
using pellumo::vcard::testing::dump;

namespace {

// Parses the input, ignoring any parse problems, then serializes every card it found. On failure
// it returns "error: " plus the reason instead of output, so a failing row shows up as a
// mismatching string in the comparison.
std::string write(std::string_view input)
{
    const ParseResult parsed = VCardSerialization::parse(input);
    std::string out;
    std::string error;
    if (!VCardSerialization::serialize(parsed.cards, out, &error))
        return "error: " + error;
    return out;
}

// Every line of `out` ends in CRLF, is at most 75 octets and is valid UTF-8 on its own.
bool wellFolded(const std::string &out, QString *why)
{
    // Walks the output one CRLF-terminated line at a time. Empty output passes, and any text after
    // the last CRLF fails the check.
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t crlf = out.find("\r\n", start);
        if (crlf == std::string::npos) {
            *why = QStringLiteral("no CRLF at the end");
            return false;
        }
        // The line excludes its CRLF, so the 75-octet limit counts content only.
        const std::string_view line(out.data() + start, crlf - start);
        if (line.size() > 75) {
            *why = QStringLiteral("line of %1 octets").arg(line.size());
            return false;
        }
        // Each physical line must decode as UTF-8 on its own. A fold placed between the octets of
        // one character leaves both halves invalid and fails here.
        if (!text::isValidUtf8(line)) {
            *why = QStringLiteral("a fold splits a character");
            return false;
        }
        // `find` stops at the first CRLF, so any CR or LF still inside the line is not part of a
        // CRLF pair.
        if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos) {
            *why = QStringLiteral("a bare CR or LF");
            return false;
        }
        // Steps past the two octets of the CRLF to the start of the next line.
        start = crlf + 2;
    }
    return true;
}

} // namespace

class TestVCardWriter : public QObject
{
    Q_OBJECT

private slots:
    void convertsToVersion3_data();
    void convertsToVersion3();
    void foldsAt75Octets_data();
    void foldsAt75Octets();
    void copiesValidCardsByteForByte();
    void rewritesCardsThatAreNotValid30_data();
    void rewritesCardsThatAreNotValid30();
    void failsWithReason();
    void makesCardsFromProperties();
    void streamsCardByCard();
    void nameMadeUpFromFormattedName_data();
    void parameterValuesEveryReaderReads_data();
    void parameterValuesEveryReaderReads();
    void nameMadeUpFromFormattedName();
};

void TestVCardWriter::convertsToVersion3_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Traced from the expected text: the ISO-8859-1 quoted-printable N comes out as UTF-8, and the
    // bare WORK;VOICE becomes one TYPE list. The NOTE's encoded CRLF becomes an escaped \n, with
    // its comma and semicolon escaped too. BASE64 becomes ENCODING=b with a TYPE, the blank line
    // is dropped and every LF becomes CRLF.
    QTest::newRow("2.1 with quoted-printable, charset, bare types and a photo")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\n"
               "FN:J\xc3\xbcrgen M\xc3\xbcller\nTEL;WORK;VOICE:+49 1\n"
               "NOTE;ENCODING=QUOTED-PRINTABLE:a,b;c=0D=0Anext\nPHOTO;ENCODING=BASE64:/9j/"
               "AAEC\n\nEND:VCARD\n")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xc3\xbcller;J\xc3\xbcrgen\r\nFN:J\xc3\xbcrgen "
                      "M\xc3\xbcller\r\n"
                      "TEL;TYPE=WORK,VOICE:+49 "
                      "1\r\nNOTE:a\\,b\\;c\\nnext\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/AAEC\r\nEND:VCARD\r\n");
    // A 4.0 data: URI is split, so only the base64 payload stays as the value, with ENCODING=b and
    // TYPE=PNG. The single VERSION line becomes 3.0.
    QTest::newRow("4.0 data: URI and one VERSION")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A "
                      "B\r\nN:B;A;;;\r\nPHOTO:data:image/png;base64,iVBORw==\r\nEND:VCARD\r\n")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A "
                      "B\r\nN:B;A;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw==\r\nEND:VCARD\r\n");
    // "Anna Maria Lee" splits into family Lee, given Anna and additional Maria. The made-up N is
    // written before FN.
    QTest::newRow("N derived from FN")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Anna Maria Lee\nEND:VCARD\n")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Anna;Maria;;\r\nFN:Anna Maria Lee\r\nEND:VCARD\r\n");
    // FN is built from N in the order prefix, given, family, suffix, which gives "Dr. Ann Lee
    // Jr.". Here the made-up FN comes before N.
    QTest::newRow("FN derived from N, with prefix and suffix")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;Dr.;Jr.\nEND:VCARD\n")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dr. Ann Lee Jr.\r\nN:Lee;Ann;;Dr.;Jr.\r\nEND:VCARD\r\n");
    // FN takes the first ORG component with its escaping kept, and N gets five empty fields.
    QTest::newRow("neither N nor FN: FN from ORG, an empty N")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nORG:Acme\\, Inc.;Sales\nEND:VCARD\n")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme\\, Inc.\r\nORG:Acme\\, "
                      "Inc.;Sales\r\nEND:VCARD\r\n");
    // The group and the unknown parameter survive, and the name is upper-cased. "a:b" stays quoted
    // because of the colon, while c needs no quotes.
    QTest::newRow("groups, unknown parameters and X- properties survive; parameter values quoted when needed")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:A;B\nFN:B "
                      "A\nitem1.X-ABLabel;X-A=\"a:b\",c:_$!<Other>!$_\nEND:VCARD\n")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nFN:B "
                      "A\r\nitem1.X-ABLABEL;X-A=\"a:b\",c:_$!<Other>!$_\r\nEND:VCARD\r\n");
    // From the expected lines, each run of characters that are not ASCII letters or digits becomes
    // one hyphen. A trailing run is dropped, the name is upper-cased and prefixed with X- when it
    // lacks one. For example "Tél, privé" gives X-T-L-PRIV. X-ORIGINAL-NAME keeps the name as
    // read, quoted when it holds a comma.
    QTest::newRow("names outside the grammar: a valid X- name, the original kept in X-ORIGINAL-NAME")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:A;B\nFN:B A\nX-messaging/xmpp-All:me@jabber.org\n"
                      "X-GOOGLE TALK;TYPE=HOME:gt@example.org\nsome.other.value:v\nT\xc3\xa9l, priv\xc3\xa9:1\nEND:VCARD\n")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nFN:B A\r\n"
                      "X-MESSAGING-XMPP-ALL;X-ORIGINAL-NAME=X-messaging/xmpp-All:me@jabber.org\r\n"
                      "X-GOOGLE-TALK;X-ORIGINAL-NAME=X-GOOGLE TALK;TYPE=HOME:gt@example.org\r\n"
                      "X-SOME-OTHER-VALUE;X-ORIGINAL-NAME=some.other.value:v\r\n"
                      "X-T-L-PRIV;X-ORIGINAL-NAME=\"T\xc3\xa9l, priv\xc3\xa9\":1\r\nEND:VCARD\r\n");
}

// A card without N gets one made up from FN (the rules the README's vCard section lists).
void TestVCardWriter::nameMadeUpFromFormattedName_data()
{
    QTest::addColumn<QByteArray>("lines"); // of a 4.0 card without N
    QTest::addColumn<QByteArray>("name");  // the N line written
    QTest::newRow("given family") << QByteArray("FN:John Doe") << QByteArray("N:Doe;John;;;");
    QTest::newRow("family, given") << QByteArray("FN:Doe, John") << QByteArray("N:Doe;John;;;");
    QTest::newRow("family, given middle") << QByteArray("FN:Doe, John Q.") << QByteArray("N:Doe;John;Q.;;");
    QTest::newRow("prefix, middle and suffix")
        << QByteArray("FN:Dr. John Q. Public Jr.") << QByteArray("N:Public;John;Q.;Dr.;Jr.");
    // The escaped comma sets "PhD" apart as the suffix, and both leading titles go into the prefix
    // field, joined by a comma.
    QTest::newRow("two prefixes, suffix after a comma")
        << QByteArray("FN:Prof. Dr. Ann Lee\\, PhD") << QByteArray("N:Lee;Ann;;Prof.,Dr.;PhD");
    QTest::newRow("generation") << QByteArray("FN:Henry Ford III") << QByteArray("N:Ford;Henry;;;III");
    QTest::newRow("one word") << QByteArray("FN:Cher") << QByteArray("N:;Cher;;;");
    // With nothing else in FN, a word that could be a title is taken as the given name.
    QTest::newRow("a prefix alone is a name") << QByteArray("FN:Miss") << QByteArray("N:;Miss;;;");
    // The next three rows are recognised as organisations: by KIND:org, by FN equal to ORG, or by
    // a legal form ending FN. Each gets an all-empty N.
    QTest::newRow("an organisation card") << QByteArray("KIND:org\r\nFN:ACME Inc.") << QByteArray("N:;;;;");
    QTest::newRow("FN is the ORG") << QByteArray("FN:Globex\r\nORG:Globex") << QByteArray("N:;;;;");
    QTest::newRow("a legal form ends FN") << QByteArray("FN:Initech GmbH") << QByteArray("N:;;;;");
    // An ORG alone does not make the card an organisation when FN differs from it.
    QTest::newRow("a person of an organisation")
        << QByteArray("FN:Ann Lee\r\nORG:Globex") << QByteArray("N:Lee;Ann;;;");
    // The escaped comma splits family from given, and the escaped semicolon stays escaped inside
    // the family name "O;Neil".
    QTest::newRow("escaped characters") << QByteArray("FN:O\\;Neil\\, Bo") << QByteArray("N:O\\;Neil;Bo;;;");
}

void TestVCardWriter::nameMadeUpFromFormattedName()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, name);
    // Wraps the row's lines in a 4.0 card, which is never copied as is, so the N line comes from
    // the writer.
    const std::string in = ("BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines + "\r\nEND:VCARD\r\n").toStdString();
    const ParseResult parsed = VCardSerialization::parse(in);
    QCOMPARE(parsed.cards.size(), std::size_t(1));
    std::string out, error;
    QVERIFY2(VCardSerialization::serialize(parsed.cards, out, &error), error.c_str());
    // Splitting at LF leaves each line's CR in place. Comparing against name plus CR then matches
    // one whole written line, not a fragment of a longer one.
    const QList<QByteArray> written = QByteArray::fromStdString(out).split('\n');
    QVERIFY2(written.contains(name + '\r'), out.c_str());
}

// Parameter values that python3-vobject, libebook and ical.js read alike: no backslash before a
// double quote, none at the end of a value (ical.js takes \" for an escaped quote).
void TestVCardWriter::parameterValuesEveryReaderReads_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QByteArray>("line"); // the property as written
    // The double quotes are dropped and the backslash before the opening quote stays. The
    // backslash that preceded the closing quote goes, so no value ends in a backslash. Nothing
    // left needs quoting.
    QTest::newRow("backslash-escaped quotes in a 3.0 card")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:B;A;;;\r\nFN:A B\r\n"
                      "ADR;TYPE=HOME;LABEL=\\\"123 Main St\\nAmerica\\\":;;123 Main St;;;;America\r\nEND:VCARD\r\n")
        << QByteArray("ADR;TYPE=HOME;LABEL=\\123 Main St\\nAmerica:;;123 Main St;;;;America");
    // The backslash before the closing quote is dropped, and the comma keeps the value quoted.
    QTest::newRow("a backslash before the closing quote")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:B;A\r\nADR;LABEL=\"Main St, America\\\":;;1;;;;2\r\nEND:VCARD\r\n")
        << QByteArray("ADR;LABEL=\"Main St, America\":;;1;;;;2");
    // Backslashes inside the value are written unchanged, and the colon keeps it quoted.
    QTest::newRow("a backslash inside a value stays")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:B;A\r\nX-PATH;X-DIR=\"C:\\Users\\a\":v\r\nEND:VCARD\r\n")
        << QByteArray("X-PATH;X-DIR=\"C:\\Users\\a\":v");
}

void TestVCardWriter::parameterValuesEveryReaderReads()
{
    QFETCH(QByteArray, card);
    QFETCH(QByteArray, line);
    const ParseResult parsed = VCardSerialization::parse(card.toStdString());
    QCOMPARE(parsed.cards.size(), std::size_t(1));
    std::string out, error;
    QVERIFY2(VCardSerialization::serialize(parsed.cards, out, &error), error.c_str());
    QVERIFY2(QByteArray::fromStdString(out).split('\n').contains(line + '\r'), out.c_str());
}

void TestVCardWriter::convertsToVersion3()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Byte-exact comparison, so line order, escaping and CRLF are all checked.
    QCOMPARE(QByteArray::fromStdString(write(input.toStdString())), expected);
}

void TestVCardWriter::foldsAt75Octets_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("ascii") << QStringLiteral("a");
    // Each unit is repeated 90 times, which gives 90 to 360 octets of NOTE value and several folds
    // per row.
    QTest::newRow("two-octet") << QStringLiteral("é");
    QTest::newRow("three-octet") << QStringLiteral("藤");
    QTest::newRow("four-octet") << QStringLiteral("😀");
    QTest::newRow("mixed") << QStringLiteral("aé藤😀");
}

void TestVCardWriter::foldsAt75Octets()
{
    QFETCH(QString, unit);
    // Every offset of the characters against the fold positions, by growing a prefix.
    for (int prefix = 0; prefix < 4; ++prefix) {
        // Leading 'x's shift every character by 0 to 3 octets against the fold positions. With
        // units of up to four octets, this puts a fold at each possible place inside a character.
        const std::string value =
            std::string(static_cast<std::size_t>(prefix), 'x') + unit.repeated(90).toStdString();
        const std::string input =
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nFN:Ann Lee\r\nNOTE:" + value + "\r\nEND:VCARD\r\n";
        // The input says 2.1, so the card is rewritten and folded rather than copied.
        const std::string out = write(input);
        // Comparing at position 0 requires the output to start with BEGIN, so nothing such as a
        // byte order mark may precede it.
        QVERIFY(out.rfind("BEGIN:VCARD\r\n", 0) == 0); // no byte order mark
        QString why;
        QVERIFY2(wellFolded(out, &why), qPrintable(why));
        const ParseResult back = VCardSerialization::parse(out);
        QVERIFY(back.problems.empty());
        // Reading the output back must unfold to exactly the original value.
        QCOMPARE(back.cards.front().find("NOTE")->value, value);
        QVERIFY(back.cards.front().writtenAsIs());
    }
}

void TestVCardWriter::copiesValidCardsByteForByte()
{
    // As Evolution Data Server writes them: long unfolded lines, unusual parameters, odd order.
    const std::string a = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pas-id-1\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                          "TEL;X-EVOLUTION-E164=5551234,\"+1\";TYPE=CELL:555-1234\r\n"
                          "NOTE:a very long note that goes well past the seventy-five octets of a folded "
                          "line without a fold\r\n"
                          "X-EVOLUTION-FILE-AS:Doe\\, Jane\r\nEND:VCARD\r\n";
    // This card has no final line end, so the writer adds the CRLF seen in the expected output.
    const std::string b =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:B;;;;\r\nFN:B\r\nEND:VCARD"; // no line end at the end of the file
    const ParseResult parsed = VCardSerialization::parse(a + b);
    QCOMPARE(parsed.cards.size(), std::size_t(2));
    QVERIFY(parsed.cards[0].writtenAsIs());
    QVERIFY(parsed.cards[1].writtenAsIs());
    std::string out;
    QVERIFY(VCardSerialization::serialize(parsed.cards, out));
    // Both cards are copied as is, including the NOTE line longer than 75 octets that was never
    // folded.
    QCOMPARE(out, a + b + "\r\n");
    // Order is the caller's.
    QVERIFY(VCardSerialization::serialize({parsed.cards[1], parsed.cards[0]}, out));
    QCOMPARE(out, b + "\r\n" + a);
}

void TestVCardWriter::rewritesCardsThatAreNotValid30_data()
{
    QTest::addColumn<QByteArray>("input");
    // Each row breaks one rule of a valid 3.0 card, so the parser must clear writtenAsIs and the
    // writer must rewrite it.
    QTest::newRow("LF line ends") << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:A;;;;\nFN:A\nEND:VCARD\n");
    QTest::newRow("no FN") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nEND:VCARD\r\n");
    QTest::newRow("quoted-printable") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN;ENCODING=QUOTED-PRINTABLE:=41\r\nEND:VCARD\r\n");
    QTest::newRow("Latin-1 bytes") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN:\xe9\r\nEND:VCARD\r\n");
    QTest::newRow("fold inside a character")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN:\xc3\r\n \xa9\r\nEND:VCARD\r\n");
    QTest::newRow("blank line inside")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\n\r\nFN:A\r\nEND:VCARD\r\n");
    QTest::newRow("bare 2.1 type") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN:A\r\nTEL;CELL:1\r\nEND:VCARD\r\n");
    QTest::newRow("4.0") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:A;;;;\r\nFN:A\r\nEND:VCARD\r\n");
}

void TestVCardWriter::rewritesCardsThatAreNotValid30()
{
    QFETCH(QByteArray, input);
    const ParseResult parsed = VCardSerialization::parse(input.toStdString());
    QCOMPARE(parsed.cards.size(), std::size_t(1));
    QVERIFY(!parsed.cards[0].writtenAsIs());
    std::string out;
    QVERIFY(VCardSerialization::serialize(parsed.cards, out));
    QString why;
    QVERIFY2(wellFolded(out, &why), qPrintable(why));
    const ParseResult back = VCardSerialization::parse(out);
    QVERIFY(back.problems.empty());
    QVERIFY(back.cards[0].writtenAsIs()); // what we write is valid 3.0
    // Every LF must be matched by a CR, so the rewrite leaves no bare LF line ends.
    QCOMPARE(std::count(out.begin(), out.end(), '\n'),
             std::ptrdiff_t(std::count(out.begin(), out.end(), '\r')));
    QVERIFY(out.find("VERSION:3.0\r\n") != std::string::npos);
}

void TestVCardWriter::failsWithReason()
{
    // Seeded with text to show that a failed serialize leaves the output unchanged.
    std::string out = "untouched";
    std::string error;
    // A default Card counts as empty, and the error names contacts from 1.
    QVERIFY(!VCardSerialization::serialize({Card{}}, out, &error));
    QCOMPARE(out, std::string("untouched"));
    QCOMPARE(error, std::string("contact 1: the card is empty"));

    Property bad;
    // The space makes the group name invalid, so writeProperties fails and leaves the text empty.
    bad.group = "BAD GROUP";
    bad.name = "NOTE";
    bad.value = "x";
    std::string text;
    QVERIFY(!Writer::writeProperties({bad}, text, &error));
    QCOMPARE(error, std::string("group name \"BAD GROUP\" is not valid"));
    QVERIFY(text.empty());
}

void TestVCardWriter::makesCardsFromProperties()
{
    // N's components are escaped one by one and then joined with a raw semicolon, so the comma
    // inside "Lee, Jr." stays data.
    Property n{"", "N", {}, escapeText("Lee, Jr.") + ";" + escapeText("Ann"), false, 0};
    // Eight raw octets that come out base64 encoded, with ENCODING=b and TYPE=PNG.
    Property photo{"", "PHOTO", {}, std::string("\x89PNG\r\n\x1a\n", 8), true, 0};
    // The semicolon in the parameter value forces quotes in the output. The value escapes newline,
    // semicolon, comma and backslash.
    Property note{"", "NOTE", {{"X-LANG", {"en;gb"}}}, escapeText("two\nlines; with, marks\\"), false, 0};
    // The expected source shows that FN is made up from N as given then family, and that
    // VERSION:3.0 is inserted before it.
    const Card card = Card::fromProperties({n, photo, note});
    QVERIFY(card.writtenAsIs());
    QCOMPARE(card.givenName(), std::string("Ann"));
    QCOMPARE(card.familyName(), std::string("Lee, Jr."));
    QCOMPARE(QByteArray::fromStdString(card.source),
             QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\\, Jr.\r\nN:Lee\\, Jr.;Ann\r\n"
                        "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"
                        "NOTE;X-LANG=\"en;gb\":two\\nlines\\; with\\, marks\\\\\r\nEND:VCARD\r\n"));
    // text() undoes the escaping that escapeText applied.
    QCOMPARE(card.find("NOTE")->text(), std::string("two\nlines; with, marks\\"));
}

void TestVCardWriter::streamsCardByCard()
{
    // The middle card is 2.1 with LF ends and no FN, so it is rewritten, while the others are
    // copied.
    const ParseResult parsed =
        VCardSerialization::parse(std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN:A\r\nEND:VCARD\r\n"
                                              "BEGIN:VCARD\nVERSION:2.1\nN:B\nEND:VCARD\n"
                                              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:C;;;;\r\nFN:C\r\nEND:VCARD"));
    std::string whole;
    QVERIFY(VCardSerialization::serialize(parsed.cards, whole));
    std::string streamed;
    int chunks = 0;
    // The callback gets one chunk per card, so three cards give three chunks that join into the
    // same text as the one-shot call.
    QVERIFY(VCardSerialization::serialize(parsed.cards, [&](std::string_view chunk) {
        streamed += chunk;
        ++chunks;
        return true;
    }));
    QCOMPARE(streamed, whole);
    QCOMPARE(chunks, 3);

    // A writer that fails stops the export with a reason.
    std::string error;
    int calls = 0;
    // The callback returns true on the first call and false on the second. Serializing stops at
    // card 2 and makes no third call.
    QVERIFY(!VCardSerialization::serialize(
        parsed.cards, [&](std::string_view) { return ++calls < 2; }, &error));
    QCOMPARE(calls, 2);
    QCOMPARE(error, std::string("contact 2: could not be written out"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestVCardWriter)
#include "tst_vcardwriter.moc"
