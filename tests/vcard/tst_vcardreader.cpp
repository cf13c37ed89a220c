// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The vCard reader on small files that show one feature or one fault each.
#include "VCardDump.h"

#include "core/addressbook/DisplayName.h"
#include "core/vcard/VCardSerialization.h"

#include <QRegularExpression>
#include <QTest>

using namespace pellumo::vcard;
using pellumo::vcard::testing::dump;
using pellumo::vcard::testing::problems;

// Each *_data() slot fills a table, and QTest runs the slot of the same name once per row.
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
    void readsTheSameInPieces_data();
    void readsTheSameInPieces();
    void limitsWhatACardCosts_data();
    void limitsWhatACardCosts();
};

namespace {

// Everything a stream hands out, as text: each card's offset, line and bytes, each problem.
QStringList readInPieces(std::string_view input, std::size_t piece, const ReadLimits &limits = {})
{
    QStringList out;
    std::vector<Problem> found;
    CardStream stream(
        "t.vcf",
        [&](Card &&card, std::size_t offset) {
            out << QStringLiteral("card @%1 line %2: %3")
                       .arg(offset)
                       .arg(card.line)
                       .arg(QString::fromUtf8(card.source.data(), qsizetype(card.source.size())));
        },
        &found, limits);
    // The input is fed in piece-byte slices through append(), and the remainder goes through
    // finish(). With 10 bytes and piece 3, append() gets [0,3), [3,6) and [6,9), and finish() gets
    // [9,10). With piece 0 the loop is skipped, so the whole input goes to finish() in one call.
    std::size_t at = 0;
    for (; piece > 0 && at + piece < input.size(); at += piece)
        stream.append(input.substr(at, piece));
    stream.finish(input.substr(at));
    // Problems come after all cards, each written as "line: message".
    for (const Problem &p : found)
        out << QStringLiteral("%1: %2").arg(p.line).arg(QString::fromStdString(p.message));
    // Always the last line. Two readings that differ only in how many problems were dropped
    // therefore still compare unequal.
    out << QStringLiteral("%1 more problems").arg(stream.problemsLeftOut());
    return out;
}

// A file with every way a line can end, fold and continue, junk, nesting, a card over the small
// limits below, and a last card without END.
std::string everyKindOfLine()
{
    // Forty folded base64 lines make the first card big. At about 1650 bytes it stays under the
    // 2000-byte limit that readsTheSameInPieces sets.
    std::string photo;
    for (int i = 0; i < 40; ++i)
        photo += " QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\r\n";
    // The line ends change inside the file: CRLF for the first card, lone CR after the byte order
    // mark, LF from the grouped 4.0 BEGIN on, and CRLF for the last card. The 2.1 card holds
    // quoted-printable soft breaks, an AGENT and a card nested without AGENT. The 4.0 card's
    // 3000-byte note makes it too large. A soft break runs into END, and the last card stops in
    // the middle of NOTE, so only finish() can end it.
    return "junk before\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\rLee\r\nN:Lee;Ann;;;\r\n"
           "PHOTO;ENCODING=b;TYPE=JPEG:\r\n" +
           photo +
           "END:VCARD\r\n\xEF\xBB\xBF"
           "BEGIN:VCARD\rVERSION:2.1\rN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=C3=96=\r=\rz\r"
           "PHOTO;ENCODING=BASE64:AAAA\rBBBB\r\rAGENT:\rBEGIN:VCARD\rVERSION:2.1\rN:Agent\rEND:VCARD\r"
           "BEGIN:VCARD\rVERSION:2.1\rN:Nested\rEND:VCARD\rEND:VCARD\r"
           "A.BEGIN : VCARD\nVERSION:4.0\nNOTE:" +
           std::string(3000, 'x') +
           "\nEND:VCARD\n"
           "BEGIN:VCARD\nVERSION:3.0\nX-GOOGLE TALK:a\nFN:B\r\nNOTE;ENCODING=QUOTED-PRINTABLE:end=\nEND:VCARD\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut\r\nNOTE:cut he";
}

} // namespace

void TestVCardReader::reads_data()
{
    // Judging by the expected values: one line per property, "--" between cards, no BEGIN, VERSION
    // or END lines, and binary values shown as "<N bytes hex-prefix>".
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    // Folding removes the line end and exactly one leading blank. "Ann" plus "  Lee" keeps one
    // space and gives "Ann Lee", while "a" plus "\tb" gives "ab".
    QTest::newRow("crlf and lf line ends; space and tab folds")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n  Lee\r\nNOTE:a\n\tb\r\nEND:VCARD\r\n")
        << "FN:Ann Lee\nNOTE:ab";
    // A CR not followed by LF stays in the value as a line break, shown escaped as \n. "a\r\rb"
    // therefore gives two breaks.
    QTest::newRow("a lone CR in a CRLF or LF file is data, a line break in the value")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\rLee\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\nVERSION:3.0\nNOTE:a\r\rb\nEND:VCARD\n")
        << "FN:Ann\\nLee\n--\nNOTE:a\\n\\nb";
    // The line-end style may change between cards. The CR-ended quoted-printable "x=" followed by
    // "=41" joins across the soft break into "x=41", which gives "xA".
    QTest::newRow("cr line ends (old Mac), also after an LF card in one file")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n"
                      "BEGIN:VCARD\rVERSION:2.1\rN:B\rNOTE;ENCODING=QUOTED-PRINTABLE:x=\r=41\rEND:VCARD\r"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:C\r\nEND:VCARD\r\n")
        << "FN:A\n--\nN:B\nNOTE:xA\n--\nFN:C";
    QTest::newRow("BEGIN and END with a group, 2.1 blanks, in any case")
        << QByteArray("A.BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nA.END:VCARD\r\n"
                      "  BEGIN : VCARD\r\nVERSION:2.1\r\nN:B\r\nEND :VCARD \r\n"
                      "begin:vcard\nversion:3.0\nfn:C\nend:vcard\n")
        << "FN:A\n--\nN:B\n--\nFN:C";
    QTest::newRow("byte order marks in the middle of a file (files joined with cat)")
        << QByteArray("\xEF\xBB\xBF"
                      "BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n\xEF\xBB\xBF"
                      "BEGIN:VCARD\nVERSION:3.0\nFN:B\nEND:VCARD\n")
        << "FN:A\n--\nFN:B";
    // A "data:" value is decoded even where ENCODING is declared. An existing TYPE is kept
    // ("png"); when TYPE is missing it is taken upper-cased from the media type ("GIF"). ENCODING
    // does not appear in the output.
    QTest::newRow("a data: URI where base64 is declared")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nPHOTO;ENCODING=b;TYPE=png:data:image/png;base64,iVBORw==\n"
                      "LOGO;ENCODING=BASE64:data:image/gif;base64,R0lGODlh\nEND:VCARD\n")
        << "PHOTO;TYPE=png:<4 bytes 89504e47>\nLOGO;TYPE=GIF:<6 bytes 47494638>";
    // CR CR LF counts as one line end, so the following " two" is still a fold, and the result is
    // "onetwo".
    QTest::newRow("cr cr lf of iOS is one line end, folds still join")
        << QByteArray("BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nNOTE:one\r\r\n two\r\r\nEND:VCARD\r\r\n")
        << "NOTE:onetwo";
    // Property names are upper-cased, but group prefixes keep their case: "Item1.X-ABLabel"
    // becomes "Item1.X-ABLABEL".
    QTest::newRow("property names in any case, groups kept")
        << QByteArray(
               "begin:vcard\nversion:3.0\nitem1.email;type=INTERNET:a@b.c\nItem1.X-ABLabel:Work\nend:vcard\n")
        << "item1.EMAIL;TYPE=INTERNET:a@b.c\nItem1.X-ABLABEL:Work";
    // Quoted values keep ',' and ':' as text. Parameter names are upper-cased (type becomes TYPE)
    // while values keep their case, and a repeated TYPE stays a separate parameter.
    QTest::newRow("parameters: quoted values, comma lists, repeated names")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nTEL;TYPE=\"a,b:c\",VOICE;type=pref;X-Y=1:123\nEND:VCARD\n")
        << "TEL;TYPE=a,b:c,VOICE;TYPE=pref;X-Y=1:123";
    // A run of bare parameters becomes one TYPE list. A named parameter between bare ones starts a
    // new TYPE, so "INTERNET;X-CUSTOM=x;PREF" gives TYPE=INTERNET, X-CUSTOM=x, TYPE=PREF.
    QTest::newRow("2.1 bare types become one TYPE")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nTEL;WORK;VOICE:1\nEMAIL;INTERNET;X-CUSTOM=x;PREF:a@b\nEND:VCARD\n")
        << "TEL;TYPE=WORK,VOICE:1\nEMAIL;TYPE=INTERNET;X-CUSTOM=x;TYPE=PREF:a@b";
    // "caf=C3=" followed by "=A9" joins the two bytes of é across the break. " more" keeps its
    // space because a soft break is not a fold, and "=0D=0A" becomes a single \n.
    QTest::newRow("2.1 quoted-printable soft breaks after an octet and after a plain character")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3="
                      "\r\n=A9 and=\r\n more=0D=0Aline\r\nEND:VCARD\r\n")
        << "NOTE:café and more\\nline";
    // After a soft break, the next line is taken as-is even though it starts with '#'. In
    // reportsFaults, such a line outside a soft break is dropped as having no colon.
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
    // The output uses 3.0 escaping. The ',' in "c,d" gains a backslash, and a backslash not
    // followed by ';' or another backslash is doubled. The bare ';' in FN is escaped because FN is
    // one text value, not a list.
    QTest::newRow("2.1 escapes: \\; and \\\\ are escapes, other backslashes and commas are plain")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:a\\;b;c,d\nFN:x\\y;z\nNOTE:C:\\dir\\\nEND:VCARD\n")
        << "N:a\\;b;c\\,d\nFN:x\\\\y\\;z\nNOTE:C:\\\\dir\\\\";
    QTest::newRow("3.0 escapes are kept as written")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:a\\,b;c\nNOTE:x\\ny\\;z\nEND:VCARD\n")
        << "N:a\\,b;c\nNOTE:x\\ny\\;z";
    // In 2.1, the base64 run may continue on unindented lines ("AAEC") and ends at the blank line.
    // The bare JPEG parameter becomes TYPE=JPEG.
    QTest::newRow("base64 of 2.1 (BASE64 with an unindented run), 3.0 (ENCODING=b) and 4.0 (data: URI)")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nPHOTO;ENCODING=BASE64;JPEG:/9j/\nAAEC\n\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nLOGO;ENCODING=b;TYPE=PNG:iVBO\n Rw==\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:4.0\nPHOTO:data:image/gif;base64,R0lGODlh\nEND:VCARD\n")
        << "PHOTO;TYPE=JPEG:<6 bytes ffd8ff00>\n--\nLOGO;TYPE=PNG:<4 bytes 89504e47>\n--\nPHOTO;TYPE=GIF:<6 "
           "bytes 47494638>";
    // In a parameter value, ^n becomes a line break and ^' becomes a double quote.
    QTest::newRow("4.0 caret escapes in parameters")
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nADR;LABEL=\"1 Main St^nTown ^'X^'\":;;1 Main "
                      "St;Town;;;\nEND:VCARD\n")
        << "ADR;LABEL=1 Main St\nTown \"X\":;;1 Main St;Town;;;";
    QTest::newRow("many cards, blank lines between them")
        << QByteArray(
               "\n\nBEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n\n\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nEND:VCARD")
        << "FN:A\n--\nFN:B";
    // The nested card becomes the text value of AGENT. It is rewritten as 3.0 with an FN built
    // from N ("Sam Helper") and escaped once more as text. The parent's TEL:9 after it stays with
    // the parent.
    QTest::newRow("2.1 AGENT holds a nested card as its value")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nN:Boss\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nN:Helper;Sam\nTEL:1,2\n"
               "END:VCARD\nTEL:9\nEND:VCARD\n")
        << "N:Boss\nAGENT:BEGIN:VCARD\\nVERSION:3.0\\nFN:Sam "
           "Helper\\nN:Helper\\;Sam\\nTEL:1\\\\\\,2\\nEND:VCARD\nTEL:9";
    // The child is emitted after its parent, even though it appears in the middle of the parent.
    QTest::newRow("2.1 card nested without AGENT is a card of its own")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:parent\nBEGIN:VCARD\nVERSION:2.1\nN:child\nEND:VCARD\nTEL:"
                      "1\nEND:VCARD\n")
        << "N:parent\nTEL:1\n--\nN:child";
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n")
                                           << "FN:A";
    // The explicit length of 80 is needed because the literal contains zero bytes, which would
    // otherwise end it. The FF FE mark is what tells the reader the file is UTF-16.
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
    // Every row here must read without a single problem. The file name only shows up in problems.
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
    QTest::newRow("line without a colon and one without a name")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\n# comment\n;TYPE=x:y\nTEL:1\nEND:VCARD\n")
        << "FN:A\nTEL:1"
        << QStringList{"4: line without a colon, ignored", "5: line without a property name, ignored"};
    QTest::newRow("names outside the grammar are kept")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\nX-messaging/xmpp-All:me@jabber.org\n"
                      "X-GOOGLE TALK;TYPE=HOME:gt\nsome.other.value:v\nEND:VCARD\n")
        << "FN:A\nX-messaging/xmpp-All:me@jabber.org\nX-GOOGLE TALK;TYPE=HOME:gt\nsome.other.value:v"
        << QStringList{"4: property name outside the vCard grammar, kept (written with an X- name)",
                       "5: property name outside the vCard grammar, kept (written with an X- name)",
                       "6: property name outside the vCard grammar, kept (written with an X- name)"};
    // The lone CR does not start a new line number: BEGIN is 1, VERSION 2, the NOTE with its CR 3,
    // and "no colon" 4.
    QTest::newRow("line numbers as an editor shows them after a lone CR")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:a\rb\r\nno colon\r\nEND:VCARD\r\n")
        << "NOTE:a\\nb" << QStringList{"4: line without a colon, ignored"};
    QTest::newRow("8-bit text without CHARSET in the charset the card declares elsewhere")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=WINDOWS-1251:\xca\xeb\xe8\xf7\xea\xee;\r\n"
                      "FN:\xca\xeb\xe8\xf7\xea\xee\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:2.1\r\nADR;CHARSET=ISO-8859-7:;;\xc1\xe8\xde\xed\xe1\r\n"
                      "NOTE;X-P=\xc1:\xc1\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Caf\xe9\r\nEND:VCARD\r\n")
        << QString::fromUtf8("N:Кличко;\nFN:Кличко\n--\nADR:;;Αθήνα\nNOTE;X-P=Α:Α\n--\nFN:Café")
        << QStringList{"4: invalid UTF-8 in FN, read as WINDOWS-1251 as the card declares elsewhere",
                       "9: invalid UTF-8 in a parameter of NOTE, read as ISO-8859-7 as the card declares elsewhere",
                       "9: invalid UTF-8 in NOTE, read as ISO-8859-7 as the card declares elsewhere",
                       "13: invalid UTF-8 in FN, read as Windows-1252"};
    // Messages name only the property and the kind of fault. The text after END: and the CHARSET
    // value never appear in them.
    QTest::newRow("problems name what was wrong, never card content")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:PIN 1234\nX-\x1b[2J:y\nNOTE;CHARSET=PIN 1234:\xe9\n"
                      "END:VCARD\n")
        << QString::fromUtf8("FN:A\nNOTE:é")
        << QStringList{"4: BEGIN or END of something other than a vCard, ignored",
                       "5: line without a property name, ignored",
                       "6: NOTE has an unknown charset, read as Windows-1252"};
    QTest::newRow("invalid UTF-8 is read as Windows-1252")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Caf\xe9\nEND:VCARD\n") << QString::fromUtf8("FN:Café")
        << QStringList{"3: invalid UTF-8 in FN, read as Windows-1252"};
    // Only PHOTO is lost. The card, and the TEL after the blank line that ends the base64 run, are
    // kept.
    QTest::newRow("bad base64 drops only that property")
        << QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:A\nPHOTO;ENCODING=BASE64;TYPE=JPEG:qgEP:ASDF==\n\nTEL:"
                      "1\nEND:VCARD\n")
        << "N:A\nTEL:1" << QStringList{"4: bad base64 in PHOTO, property dropped"};
    // Junk spanning two lines is reported once, at its first line.
    QTest::newRow("junk between cards and a stray END")
        << QByteArray("From: someone\nSubject: x\nBEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\nEND:VCARD\n")
        << "FN:A" << QStringList{"1: text outside a card, ignored", "7: END:VCARD without BEGIN:VCARD"};
    // A card without VERSION is still read. The second VERSION is reported on its own line, 6.
    QTest::newRow("missing and repeated VERSION")
        << QByteArray(
               "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nVERSION:4.0\nFN:B\nEND:VCARD\n")
        << "FN:A\n--\nFN:B" << QStringList{"1: card without VERSION", "6: more than one VERSION"};
    QTest::newRow("unknown charset") << QByteArray(
                                            "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=X-NOPE:A\xe9\nEND:VCARD\n")
                                     << QString::fromUtf8("FN:Aé")
                                     << QStringList{"3: FN has an unknown charset, read as Windows-1252"};
}

void TestVCardReader::reportsFaults()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(QStringList, expectedProblems);
    const ParseResult result = VCardSerialization::parse(input.toStdString(), "t.vcf");
    QCOMPARE(problems(result), expectedProblems);
    QCOMPARE(dump(result.cards), expected);
    // Every problem carries the file name passed to parse().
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

    // The accessors return unescaped values: "Lee\, Jr." gives "Lee, Jr." and "u\,1" gives "u,1".
    QTest::newRow("3.0 with escapes")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nUID:u\\,1\nN:Lee\\, Jr.;Ann;;;\nEND:VCARD\n") << "Ann"
        << "Lee, Jr."
        << "u,1"
        << "Ann Lee, Jr.";
    // As these rows show, displayName() joins given and family with a space and gives "No name"
    // whenever the given name is empty. FN is never used.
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
    // The soft break splits the family name: "=C3=96=" and "z" join into "Öz".
    QTest::newRow("2.1 quoted-printable, folded")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=C3=96=\r\nz;="
                      "C3=85sa\r\nEND:VCARD\r\n")
        << QString::fromUtf8("Åsa") << QString::fromUtf8("Öz") << "" << QString::fromUtf8("Åsa Öz");
    // Real names "No" and "name" display exactly like the empty-name fallback, so the display text
    // alone cannot tell them apart.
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
    // Checked both through the card's accessors and from the row's own strings, so a wrong
    // expected given or family name cannot hide behind displayName().
    QCOMPARE(QString::fromStdString(pellumo::displayName(card.givenName(), card.familyName())), display);
    QCOMPARE(pellumo::displayName(given, family), display);
}

void TestVCardReader::foldsSplittingUtf8()
{
    // Some writers fold at 75 octets without looking at characters; the halves join back.
    const std::string text = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xE5\xAE\r\n "
                             "\x89\xE8\x97\xA4\r\nNOTE:\xF0\x9F\r\n \x98\x80\r\nEND:VCARD\r\n";
    // The first character's bytes and the emoji's bytes are each split across a fold. Joining
    // happens on bytes before UTF-8 is checked, so no problem is reported.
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
    // Continuation lines start with a space, 74 characters each. That makes 541 lines, the last
    // holding 40000 - 540*74 = 40 characters.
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
    // 40000 base64 characters decode to 30000 bytes, three bytes per four characters.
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
    // Problems beyond the cap are only counted in problemsLeftOut, so the sum still shows one
    // report per card.
    QCOMPARE(result.problems.size() + result.problemsLeftOut, std::size_t(3000));
    std::size_t total = 0;
    for (std::size_t i = 0; i < result.cards.size(); ++i) {
        total += result.cards[i].source.size();
        QCOMPARE(result.cards[i].familyName(), "Card" + std::to_string(i));
    }
    // The bound of four times the input catches cards that each keep everything after them. That
    // would total about 3000 times half the file.
    QVERIFY2(total <= 4 * text.size(), qPrintable(QString::number(total)));
}

void TestVCardReader::readsTheSameInPieces_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("sameAs"); // UTF-8 text that reads to the same cards
    const std::string input = everyKindOfLine();
    QString text = QString::fromUtf8(input.data(), qsizetype(input.size()));
    // Byte order marks in the middle are removed, so the UTF-16 file has only its leading FF FE
    // mark.
    text.remove(QChar(0xFEFF));
    const QByteArray utf16 = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-8") << QByteArray::fromStdString(input) << QByteArray::fromStdString(input);
    // The UTF-16 row is compared with its UTF-8 text without the middle marks.
    QTest::newRow("UTF-16 told by its byte order mark") << utf16 << text.toUtf8();
}

// A file (or pipe) read a piece at a time gives what it gives read at once, wherever the pieces
// cut lines, line ends, folds, characters and cards; a UTF-16 file the same as its UTF-8 text.
void TestVCardReader::readsTheSameInPieces()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, sameAs);
    // The limits are bytes and lines per card, then the number of problems kept, matching the
    // message "over 20 lines or 2000 bytes".
    const ReadLimits limits{2000, 20, 100};
    const QStringList whole = readInPieces(input.toStdString(), 0, limits);
    QCOMPARE(whole.filter(QStringLiteral("card @")).size(), 5);
    QVERIFY2(whole.contains(QStringLiteral("66: card too large (over 20 lines or 2000 bytes), skipped")),
             qPrintable(whole.join('\n')));
    // Size 1 cuts at every byte. Sizes 2, 3 and 7 cut inside CR LF pairs, folds and UTF-8
    // sequences. Sizes 64 and 1000 cut across whole lines and cards.
    for (std::size_t piece : {1, 2, 3, 7, 64, 1000})
        QCOMPARE(readInPieces(input.toStdString(), piece, limits), whole);
    const QRegularExpression offset(QStringLiteral("^card @\\d+"));
    // Only the "card @N" offsets are removed, since UTF-16 doubles the bytes and the removed marks
    // shift them. Lines, card sources and problems must match exactly.
    QCOMPARE(QStringList(whole).replaceInStrings(offset, QString()),
             readInPieces(sameAs.toStdString(), 0, limits).replaceInStrings(offset, QString()));
}

void TestVCardReader::limitsWhatACardCosts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
    const QByteArray next = "BEGIN:VCARD\nVERSION:3.0\nFN:Next\nEND:VCARD\n";
    QTest::newRow("too many lines")
        << "BEGIN:VCARD\nVERSION:3.0\n" + QByteArray("a:b\n").repeated(6) + "END:VCARD\n" + next
        << QStringList{"card @58 line 10: " + QString::fromLatin1(next), "1: card too large (over 5 lines or 64 bytes), skipped",
                       "0 more problems"};
    QTest::newRow("lines without a colon count as lines")
        << "BEGIN:VCARD\nVERSION:3.0\n" + QByteArray("x\n").repeated(100) + "END:VCARD\n" + next
        << QStringList{"card @234 line 104: " + QString::fromLatin1(next), "3: line without a colon, ignored",
                       "4: line without a colon, ignored", "5: line without a colon, ignored", "2 more problems"};
    QTest::newRow("one line too long, folded")
        << "BEGIN:VCARD\nVERSION:3.0\nNOTE:" + QByteArray("\n x").repeated(40) + "\nEND:VCARD\n" + next
        << QStringList{"card @160 line 45: " + QString::fromLatin1(next), "1: card too large (over 5 lines or 64 bytes), skipped",
                       "0 more problems"};
    QTest::newRow("text outside a card, too long for a line")
        << QByteArray(1000, 'z') + "\n" + next
        << QStringList{"card @1001 line 2: " + QString::fromLatin1(next), "1: text outside a card, ignored", "0 more problems"};
}

// What one card and its problems may cost is capped; the cards after it are read as usual.
void TestVCardReader::limitsWhatACardCosts()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    // The limits are tiny (64 bytes, 5 lines, 3 problems kept) so that small inputs can cross
    // them.
    const ReadLimits limits{64, 5, 3};
    // Each row is read whole (0) and in pieces of 1, 5 and 100 bytes, and every reading must give
    // the same lines.
    for (std::size_t piece : {0, 1, 5, 100})
        QCOMPARE(readInPieces(input.toStdString(), piece, limits), expected);
}

QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
