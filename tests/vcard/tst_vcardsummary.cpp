// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary reader (the contact list's: card bounds, UID and names) against the full reader on
// plain and hostile input, handed over whole and in pieces: the same cards, names, UIDs and
// problems, and plain files read without the full reader.
#include "SharedCards.h"
#include "VCardInvariants.h"

#include <QRandomGenerator>
#include <QTest>

using namespace pellumo::vcard;
using pellumo::vcard::testing::checkSummary;
using pellumo::vcard::testing::checkTwoParts;

namespace {

// Builds one well-formed 3.0 card numbered i, with every line (END included) ended by the given
// terminator. For example, i = 3 gives UID uid-3, N "Family3;Given3;;;" and FN "Given3 Family3".
QByteArray plainCard(int i, const QByteArray &end = "\r\n")
{
    const QByteArray n = QByteArray::number(i);
    return "BEGIN:VCARD" + end + "VERSION:3.0" + end + "UID:uid-" + n + end + "N:Family" + n + ";Given" + n +
           ";;;" + end + "FN:Given" + n + " Family" + n + end + "TEL;TYPE=CELL:+1 555 " + n + end + "END:VCARD" +
           end;
}

// Concatenates count cards numbered 0 to count-1, so every UID and name in a book differs. count 0
// gives an empty array.
QByteArray book(int count, const QByteArray &end = "\r\n")
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += plainCard(i, end);
    return bytes;
}

// Re-encodes UTF-8 text as UTF-16 behind a byte order mark. Each QChar is one UTF-16 code unit
// written as two octets, high first for big-endian.
QByteArray utf16(const QByteArray &utf8, bool bigEndian)
{
    const QString text = QString::fromUtf8(utf8);
    // FE FF marks big-endian and FF FE little-endian, matching the octet order used below.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
        out += bigEndian ? QByteArray{hi, lo} : QByteArray{lo, hi};
    }
    return out;
}

// Cards with photos (base64 over many folded lines, checked sixteen octets at a time) and lines
// long enough that what ends them, and what comes after, falls in the middle of a block.
void addPhotoAndLongLineRows()
{
    // As the writer folds them, photos of every length modulo 3 and around a block's size.
    QByteArray written;
    // 12 octets encode to exactly 16 base64 characters and 48 octets to 64, so the sizes put the
    // encoded end just before, on and after block boundaries. Size 0 gives an empty photo.
    for (const int size : {0, 1, 2, 3, 11, 12, 13, 47, 48, 49, 1000, 30000}) {
        std::string photo(std::size_t(size), '\0');
        // Deterministic filler derived from the index and the size, so each size's photo differs
        // without needing a random source.
        for (std::size_t k = 0; k < photo.size(); ++k)
            photo[k] = char((k * 7919 + std::size_t(size)) % 251);
        const Card card =
            Card::fromProperties({{"", "N", {}, "Photo;Size" + std::to_string(size) + ";;;", false, 0},
                                  {"", "PHOTO", {{"TYPE", {"JPEG"}}}, photo, true, 0}});
        // The writer's own output is appended, so this row holds all twelve cards as the writer
        // folds them and must still be read fast.
        written += QByteArray::fromStdString(card.source);
    }
    QTest::newRow("written photos") << written << 1;

    const QByteArray head = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n";
    const QByteArray tail = "END:VCARD\r\n" + plainCard(9);
    // 40 + 4 + 28 = 72 characters, a multiple of four, so any number of whole runs decodes. Rows
    // that add one stray character break that count on purpose.
    const QByteArray run = QByteArray(40, 'A') + "QUJD" + QByteArray(28, 'z'); // 72 characters
    // The photo card sits between plainCard(1) and tail, which closes it and adds plainCard(9), so
    // misreading where the photo ends would show up in the neighbouring cards.
    const auto photo = [&](const QByteArray &value) {
        return plainCard(1) + head + "PHOTO;ENCODING=b;TYPE=JPEG:" + value + "\r\n" + tail;
    };
    QTest::newRow("folds with tabs") << photo(run + "\r\n\t" + run + "\r\n\t" + run) << 1;
    // The replace runs on the finished input, turning every CRLF in the head, tail and neighbours
    // into LF as well.
    QTest::newRow("LF folds") << photo(run + "\n " + run + "\n " + run).replace("\r\n", "\n") << 1;
    QTest::newRow("blanks inside the lines") << photo(run + "  " + run + "\r\n  " + run + " \t") << 1;
    QTest::newRow("URL-safe alphabet")
        << photo(run + "\r\n " + QByteArray(32, '-') + QByteArray(32, '_')) << 1;
    // The padding is split across a fold ("Zg=" then "=" on the next line), and trailing blanks
    // follow. This is still accepted as fast.
    QTest::newRow("padding, then blanks and folds") << photo(run + "\r\n " + run + "Zg=\r\n =\r\n  ") << 1;
    // Padding followed by more data is invalid base64, so the full reader must take over.
    QTest::newRow("padding in the middle") << photo(run + "\r\n AB==" + run) << 0;
    // 72 + 72 + 1 = 145 characters, which is not a multiple of four, so decoding fails.
    QTest::newRow("one character too many") << photo(run + "\r\n " + run + "A") << 0;
    QTest::newRow("a character outside the alphabet in a fold")
        << photo(run + "\r\n " + run + "*" + run) << 0;
    QTest::newRow("non-ASCII in a fold") << photo(run + "\r\n " + run + "\xc3\xa9" + run) << 0;
    QTest::newRow("lone CR in a fold") << photo(run + "\r\n " + run + "\r" + run) << 0;
    QTest::newRow("CR CR LF after a fold") << photo(run + "\r\n " + run + "\r\r\n " + run) << 0;
    // The value's first character comes only after a fold, with nothing before the first line
    // break.
    QTest::newRow("value begins on a fold") << photo("\r\n " + run + "\r\n " + run) << 0;
    QTest::newRow("non-ASCII in a parameter of the photo")
        << plainCard(1) + head + "PHOTO;X-LABEL=\"Zoë\";ENCODING=b:" + run + "\r\n " + run + "\r\n" + tail
        << 1;
    QTest::newRow("invalid UTF-8 in a parameter of the photo")
        << plainCard(1) + head + "PHOTO;X-LABEL=\"\xff\";ENCODING=b:" + run + "\r\n " + run + "\r\n" + tail
        << 0;
    // There is neither a final line end nor END, so the photo card is left unfinished.
    QTest::newRow("photo runs to the end of the input")
        << plainCard(1) + head + "PHOTO;ENCODING=b:" + run + "\r\n " + run << 0;

    // What ends a long line, and what follows it, in the middle of sixteen octets.
    const QByteArray pad(21, 'x');
    // Wraps a body of extra lines in a card between plainCard(1) and tail, in the same way as the
    // photo lambda.
    const auto lines = [&](const QByteArray &body) { return plainCard(1) + head + body + tail; };
    QTest::newRow("non-ASCII right after a line end")
        << lines("NOTE:" + pad + "\r\nNOTE:\xc3\xa9t\xc3\xa9\r\nX-A:" + pad + "\xe2\x82\xac\r\n") << 1;
    QTest::newRow("invalid UTF-8 right after a line end") << lines("NOTE:" + pad + "\r\nNOTE:\xff\r\n") << 0;
    QTest::newRow("lone CR right after a line end") << lines("NOTE:" + pad + "\r\nNOTE:a\rb\r\n") << 0;
    QTest::newRow("lone CR before a line end") << lines("NOTE:" + pad + "\r\r\n") << 0;
    // The two octets of ü (C3 BC) are split by a fold, so each physical line alone is invalid
    // UTF-8.
    QTest::newRow("UTF-8 split by a fold in N")
        << plainCard(1) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xc3\r\n \xbcller;J\xc3\xbcrgen;;;\r\n" + tail
        << 0;
    // Escaped semicolons, commas and backslashes in UID and N come after non-ASCII text and across
    // folds and a tab fold, yet the names must still come out as the full reader gives them.
    QTest::newRow("names after non-ASCII, folded, escaped")
        << plainCard(1) + "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:" + pad + "\xc3\xa9\r\nUID:" + pad + "\\;" +
               pad + "\r\n " + pad + "\r\nN:\xc3\x96" + pad + "\r\n\t\\,x;Gi\\\\ven\\;;;\r\n" + tail
        << 1;
    // 1 << 20 = 1,048,576 octets in one unfolded NOTE value.
    QTest::newRow("one megabyte line") << lines("NOTE:" + QByteArray(1 << 20, 'n') + "\r\n") << 1;
    QByteArray folds = "NOTE:";
    // Each step adds 74 octets of text plus CRLF-space (77 octets) until at least a megabyte. The
    // closing CRLF then ends a final fold that carries no text.
    while (folds.size() < (1 << 20))
        folds += QByteArray(74, 'n') + "\r\n ";
    QTest::newRow("one megabyte of folds") << lines(folds + "\r\n") << 1;
}

} // namespace

class TestVCardSummary : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheFullReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 1: read without the full reader; 0: the full reader takes over; -1: either
        QTest::addColumn<int>("fast");

        // 3000 octets give 4000 base64 characters. The loop cuts them into 74-character lines,
        // prefixing all but the first with a space, which gives 55 physical lines with 4
        // characters on the last.
        const QByteArray photo = QByteArray(3000, 'p').toBase64();
        QByteArray folded;
        for (qsizetype at = 0; at < photo.size(); at += 74)
            folded += (at ? " " : "") + photo.mid(at, 74) + "\r\n";
        // The UTF-8 byte order mark, used for the rows below that start with it or repeat it in
        // the middle of the input.
        const QByteArray bom = "\xEF\xBB\xBF";

        QTest::newRow("plain 3.0, CRLF") << book(50) << 1;
        QTest::newRow("plain 3.0, LF") << book(50, "\n") << 1;
        QTest::newRow("4.0") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("lower case, mixed line ends")
            << QByteArray("begin:vcard\nversion:3.0\r\nn:Lee;Ann;;;\nend:vcard\r\n") << 1;
        QTest::newRow("folded N and UID")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ab\r\n cd\r\nN:Le\r\n e;A\r\n\tnn;;;\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("escapes in N and UID")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\\;b\\,c\r\nN:O\\;Brien\\, Jr;Ann\\nMarie\\\\;;;\r\nEND:VCARD\r\n")
            << 1;
        QTest::newRow("N with parameters, in a group, twice")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nitem1.N;LANGUAGE=en;X-Q=\"a:b;c\":Lee;Ann;;;\r\n"
                          "N:Other;Name;;;\r\nEND:VCARD\r\n")
            << 1;
        QTest::newRow("no N") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("N with one component") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("photo, folded base64")
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + folded + "END:VCARD\r\n" +
                   plainCard(2)
            << 1;
        QTest::newRow("photo, bad base64")
            << plainCard(1) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nPHOTO;ENCODING=b:AB*D\r\nEND:VCARD\r\n" +
                   plainCard(2)
            << 0;
        QTest::newRow("photo as a data: URI")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lee;Ann;;;\r\nPHOTO:data:image/png;base64,AB*D\r\nEND:VCARD\r\n")
            << 0;
        QTest::newRow("byte order mark at the start") << bom + book(3) << 1;
        // A second byte order mark between cards, as concatenated files produce, must not stop the
        // fast path.
        QTest::newRow("files joined with cat") << bom + book(2) + bom + book(2) << 1;
        QTest::newRow("blank lines between cards") << plainCard(1) + "\r\n\n" + plainCard(2) + "\r\n" << 1;
        // A continuation line after a blank line has nothing to continue, so the full reader must
        // decide.
        QTest::newRow("blank line, then a fold") << plainCard(1) + "\r\n TEL:1\r\n" + plainCard(2) << 0;
        QTest::newRow("blank line in a card")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n") << 0;
        // chopped(2) drops END's CRLF so that the fold can be attached directly to the END line.
        QTest::newRow("END followed by a fold") << plainCard(1).chopped(2) + "\r\n X\r\n" + plainCard(2) << 0;
        // Dropping the final CRLF leaves the input ending on "END:VCARD". This is still read fast.
        QTest::newRow("no line end at the end") << book(2).chopped(2) << 1;
        // 30 octets are cut from the end of three cards, leaving the last card without its END
        // line.
        QTest::newRow("cut in the middle") << book(3).left(book(3).size() - 30) << 0;
        QTest::newRow("empty") << QByteArray() << 1;
        QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\n") << 1;
        QTest::newRow("vCard 2.1, quoted-printable")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\r\n"
                          "=C3=BCrgen;;;\r\nEND:VCARD\r\n")
            << 0;
        // These are the same plain cards labelled 2.1, which is enough for the full reader to take
        // over.
        QTest::newRow("vCard 2.1, plain") << book(2).replace("VERSION:3.0", "VERSION:2.1") << 0;
        QTest::newRow("quoted-printable soft break in 3.0")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n"
                          "END:VCARD\r\n")
            << 0;
        QTest::newRow("CR line ends (old Mac)") << book(3, "\r") << 0;
        QTest::newRow("CR CR LF (iOS)") << book(3, "\r\r\n") << 0;
        QTest::newRow("lone CR in a name")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Le\re;Ann;;;\nEND:VCARD\n") + book(2, "\n") << 0;
        QTest::newRow("UTF-16 LE") << utf16(book(3), false) << 0;
        QTest::newRow("UTF-16 BE") << utf16(book(3), true) << 0;
        QTest::newRow("plain cards, then a card without END")
            << book(3) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n" + book(2) << 0;
        QTest::newRow("plain cards, then junk and a problem line numbered after them")
            << book(3) + "junk\r\n" + plainCard(3) + "BEGIN:VCARD\r\nVERSION:3.0\r\nno colon\r\nEND:VCARD\r\n" << 0;
        QTest::newRow("nested 2.1 AGENT")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
                          "N:Helper;Bob\r\nEND:VCARD\r\nEND:VCARD\r\n")
            << 0;
        QTest::newRow("BEGIN inside a 3.0 card")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:C;D;;;\r\n"
                          "END:VCARD\r\n")
            << 0;
        QTest::newRow("grouped BEGIN line") << "A.BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nEND:VCARD\r\n" + book(1)
                                            << 0;
        QTest::newRow("no VERSION") << QByteArray("BEGIN:VCARD\r\nN:A;B;;;\r\nEND:VCARD\r\n") << 0;
        QTest::newRow("two VERSION lines")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nVERSION:4.0\r\nN:A;B;;;\r\nEND:VCARD\r\n") << 0;
        QTest::newRow("invalid UTF-8 in a name")
            << book(2) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xfcller;J\xfcrgen;;;\r\nEND:VCARD\r\n" << 0;
        QTest::newRow("CHARSET parameter")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=ISO-8859-1:M\xfcller;J;;;\r\nEND:VCARD\r\n") << 0;
        QTest::newRow("property name outside the grammar")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nX-GOOGLE TALK:ann\r\nEND:VCARD\r\n") << 0;
        QTest::newRow("blanks around the colon") << QByteArray("BEGIN : VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nEND:VCARD\r\n")
                                                 << 0;
        // A bare 2.1-style parameter inside a 3.0 card does not leave the fast path.
        QTest::newRow("bare 2.1 parameter in 3.0")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nTEL;WORK;VOICE:1\r\nEND:VCARD\r\n") << 1;
        QTest::newRow("empty N and UID") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:\r\nN:\r\nEND:VCARD\r\n") << 1;
        // A single card with over ten thousand NOTE lines, placed between plain cards so its
        // neighbours are checked too.
        QByteArray tall = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Tall;Card;;;\r\n";
        for (int i = 0; i < 10001; ++i)
            tall += "NOTE:" + QByteArray::number(i) + "\r\n";
        QTest::newRow("card over the line limit") << book(2) + tall + "END:VCARD\r\n" + book(1) << 0;
        addPhotoAndLongLineRows();
    }

    // checkSummary compares the summary reader with the full reader while the input is fed in
    // pieces of each size. The first size is the whole input. The fast-path flag must agree for
    // every piece size, not just one.
    void sameAsTheFullReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fast);
        const std::string_view input(bytes.constData(), std::size_t(bytes.size()));
        // The max with 1 keeps the piece size positive for the empty row.
        for (const std::size_t piece : {std::max<std::size_t>(input.size(), 1), std::size_t(1), std::size_t(7),
                                        std::size_t(64), std::size_t(4096)}) {
            // The megabyte rows are skipped only for one-octet pieces; every other size still runs
            // on them.
            if (piece == 1 && input.size() > 100'000)
                continue; // a megabyte an octet at a time says nothing the other sizes do not
            bool wasFast = false;
            const std::string difference = checkSummary(input, piece, &wasFast);
            QVERIFY2(difference.empty(), difference.c_str());
            if (fast >= 0)
                QCOMPARE(wasFast, fast == 1);
        }
    }

    // The shared real-world files, and a book with photos cut short at every point, in other line
    // ends and in UTF-16: the summary reader gives what the full reader gives.
    void realAndDamagedFilesSameAsTheFullReader()
    {
        const QStringList files = pellumo::test::sharedVCardFiles();
        // Requiring at least ten shared files keeps a missing or empty corpus from passing with
        // nothing checked.
        QVERIFY(files.size() >= 10);
        for (const QString &name : files) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const std::string_view input(bytes.constData(), std::size_t(bytes.size()));
            for (const std::size_t piece :
                 {std::max<std::size_t>(input.size(), 1), std::size_t(1), std::size_t(61)}) {
                const std::string difference = checkSummary(input, piece);
                QVERIFY2(difference.empty(), qPrintable(name + ": " + QString::fromStdString(difference)));
            }
        }

        // 31 is odd and so coprime to 256, so k * 31 % 256 takes every octet value over the first
        // 256 indices. The 700-octet photo therefore covers all values.
        std::string photo(700, '\0');
        for (std::size_t k = 0; k < photo.size(); ++k)
            photo[k] = char(k * 31 % 256);
        const Card withPhoto = Card::fromProperties({{"", "N", {}, "Müller;Jürgen;;;", false, 0},
                                                     {"", "UID", {}, "uid-1", false, 0},
                                                     {"", "PHOTO", {{"TYPE", {"JPEG"}}}, photo, true, 0}});
        const QByteArray book = plainCard(1) + QByteArray::fromStdString(withPhoto.source) + plainCard(2);
        // Every prefix is tried, from the empty input at cut 0 to the whole book inclusive, each
        // fed whole and in 64-octet pieces.
        for (qsizetype cut = 0; cut <= book.size(); ++cut) {
            const std::string_view input(book.constData(), std::size_t(cut));
            for (const std::size_t piece : {std::max<std::size_t>(input.size(), 1), std::size_t(64)}) {
                const std::string difference = checkSummary(input, piece);
                QVERIFY2(difference.empty(), qPrintable(QStringLiteral("cut at %1: ").arg(cut) +
                                                        QString::fromStdString(difference)));
            }
        }
        // The whole book, neighbours included, is converted to CR-only and LF-only line ends.
        QByteArray crOnly = book, lfOnly = book;
        crOnly.replace("\r\n", "\r");
        lfOnly.replace("\r\n", "\n");
        // These variants are checked only for agreement with the full reader; no fast-path
        // expectation is made.
        for (const QByteArray &bytes : {crOnly, lfOnly, utf16(book, false), utf16(book, true)}) {
            const std::string_view input(bytes.constData(), std::size_t(bytes.size()));
            for (const std::size_t piece : {input.size(), std::size_t(1), std::size_t(100)}) {
                const std::string difference = checkSummary(input, piece);
                QVERIFY2(difference.empty(), difference.c_str());
            }
        }
    }

    // A large file is read in two parts at once: the cards, problems and problem lines must be
    // those of one reading whatever either part holds.
    void twoPartsSameAsOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("split"); // where the second part starts
        QTest::addColumn<bool>("joined");

        const QByteArray head = book(40);
        // The offset just after the 40th card, a card boundary where the second part can start.
        const int atCard = int(head.size());
        const QByteArray v21 = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:Old;Card\r\nEND:VCARD\r\n";
        const QByteArray broken = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken;Card;;;\r\nno colon here\r\nEND:VCARD\r\n";
        QTest::newRow("plain") << head + book(40) << atCard << true;
        QTest::newRow("plain, LF") << book(40, "\n") + book(40, "\n") << int(book(40, "\n").size()) << true;
        QTest::newRow("2.1 card in the second part")
            << head + book(5) + v21 + book(10) + broken + book(3) << atCard << true;
        QTest::newRow("problem in the first part, none in the second")
            << book(3) + broken + book(30) + book(20) << int((book(3) + broken + book(30)).size()) << false;
        QTest::newRow("second part is one unusual card") << head + v21 << atCard << true;
        QTest::newRow("empty lines at the split") << head + "\r\n\r\n" + book(5) << atCard << true;
        // "BEGIN:VCARD\r\n" is 13 octets, so atCard + 20 lands inside the VERSION line of the
        // first card after head.
        QTest::newRow("split inside a card") << head + book(5) << atCard + 20 << false;
        QTest::newRow("split before a line that is no card") << head + "junk\r\n" + book(5) << atCard << true;
        QTest::newRow("card without END across the split")
            << book(3) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Open;Card;;;\r\n" + book(5)
            << int((book(3) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Open;Card;;;\r\n" + book(1)).size()) << false;
        // The split equals the input's length, so the second part is empty.
        QTest::newRow("split at the end") << head << atCard << true;
    }

    void twoPartsSameAsOne()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, split);
        QFETCH(bool, joined);
        const std::string_view input(bytes.constData(), std::size_t(bytes.size()));
        // The two-part result must match one reading for every piece size, and the took flag must
        // equal joined each time.
        for (const std::size_t piece : {input.size(), std::size_t(1), std::size_t(7), std::size_t(300)}) {
            bool took = false;
            const std::string difference = checkTwoParts(input, std::size_t(split), piece, &took);
            QVERIFY2(difference.empty(), difference.c_str());
            QCOMPARE(took, joined);
        }
    }

    // Checking base64 (what the summary reader does for a photo) passes runs of the alphabet over
    // eight at a time: it must accept exactly what decoding accepts.
    void base64CheckAgreesWithDecoding()
    {
        // The first 64 characters are the standard alphabet. After them come the URL-safe pair,
        // padding, blanks, line ends, an asterisk and one non-ASCII octet. sizeof pool - 1 leaves
        // out the terminating NUL.
        static const char pool[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-_"
                                   "= \t\r\n*\x80";
        // A fixed seed gives the same 20000 texts on every run, so a failure repeats.
        QRandomGenerator random(20261213);
        int accepted = 0;
        for (int round = 0; round < 20000; ++round) {
            // Lengths run from 0 to 39, so empty text and lengths of every residue modulo four
            // occur.
            std::string text(random.bounded(40), 'A');
            // Mostly alphabet, so that long runs and their ends at every position are tried.
            for (char &c : text)
                c = pool[random.bounded(random.bounded(10) == 0 ? int(sizeof pool - 1) : 64)];
            std::string decoded;
            const bool valid = text::base64Valid(text);
            // base64Valid must return exactly what base64Decode reports as success on the same
            // text.
            QCOMPARE(valid, text::base64Decode(text, decoded));
            accepted += valid;
        }
        // More than 1000 accepted texts out of 20000 shows the comparison was made on valid input
        // too, not only on rejections.
        QVERIFY(accepted > 1000); // both answers were tried
    }
};

QTEST_GUILESS_MAIN(TestVCardSummary)
#include "tst_vcardsummary.moc"
