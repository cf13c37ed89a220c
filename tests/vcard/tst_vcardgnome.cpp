// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Differential test: our reader against the GNOME vCard parser (EVCard of libebook-contacts) on
// the shared corpus and on generated cards. Names, emails, phones, addresses, notes and photos
// must agree, except where the GNOME parser is known to be wrong; those places are listed below
// with the reason, and the test checks that the list is exact.
#include "core/vcard/VCardSerialization.h"

#include <libebook-contacts/libebook-contacts.h>

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTest>

using namespace pellumo::vcard;

namespace {

// Only these properties are compared. Every other property is skipped on both sides, so FN, UID,
// VERSION and extensions can never produce a difference.
const char *const kFields[] = {"N", "EMAIL", "TEL", "ADR", "NOTE", "PHOTO"};

// The match is exact and case-sensitive, which is why gnome() upper-cases the attribute name
// before calling this.
bool compared(std::string_view name)
{
    for (const char *f : kFields)
        if (name == f)
            return true;
    return false;
}

// "FIELD=value" lines; structured values as their components joined with '|', photos as hex.
QStringList ours(const Card &card)
{
    QStringList out;
    for (const Property &p : card.properties()) {
        if (!compared(p.name))
            continue;
        QString value;
        // Binary values are compared as hex. This lets any byte, zeros included, survive the
        // QString and match the hex that gnome() builds from its decoded GString.
        if (p.binary) {
            value = QString::fromLatin1(QByteArray::fromStdString(p.value).toHex());
        } else if (p.name == "N" || p.name == "ADR") {
            // For N and ADR, trailing empty components are dropped so that "Lee;Ann;;;" and
            // "Lee;Ann" compare equal. The components {"Lee","Ann","","",""} lose their three
            // empty tails and give "Lee|Ann".
            QStringList parts;
            for (const std::string &c : p.components())
                parts << QString::fromStdString(c);
            while (!parts.isEmpty() && parts.constLast().isEmpty())
                parts.removeLast();
            value = parts.join(QLatin1Char('|'));
        } else {
            // Other values use text(); gnome() builds the matching form by joining its value list
            // with ';'.
            value = QString::fromStdString(p.text());
        }
        // Each property becomes one "NAME=value" line. differences() only asks whether a line is
        // present, so property order never matters.
        out << QString::fromStdString(p.name) + QLatin1Char('=') + value;
    }
    return out;
}

QStringList gnome(const std::string &source)
{
    QStringList out;
    // Each call parses the source of a single card that our reader has already cut out. The object
    // is released at the end, after every string has been copied into Qt types.
    EVCard *vcard = e_vcard_new_from_string(source.c_str());
    for (GList *a = e_vcard_get_attributes(vcard); a; a = a->next) {
        auto *attr = static_cast<EVCardAttribute *>(a->data);
        // Upper-cased so that compared() and the output lines match ours() whatever case the card
        // was written in.
        QByteArray name = QByteArray(e_vcard_attribute_get_name(attr)).toUpper();
        if (!compared(name.toStdString()))
            continue;
        QString value;
        // The property counts as binary when the first value of its ENCODING parameter is "b" or
        // "BASE64", in any case. Later values of that parameter are not looked at.
        GList *encoding = e_vcard_attribute_get_param(attr, "ENCODING");
        const bool binary =
            encoding && (g_ascii_strcasecmp(static_cast<const char *>(encoding->data), "b") == 0 ||
                         g_ascii_strcasecmp(static_cast<const char *>(encoding->data), "BASE64") == 0);
        if (binary) {
            // The GString's len counts bytes, so embedded zero bytes reach the hex. When no
            // decoded value comes back, value stays empty and the line reads "PHOTO=".
            GList *decoded = e_vcard_attribute_get_values_decoded(attr);
            if (decoded) {
                auto *bytes = static_cast<GString *>(decoded->data);
                value = QString::fromLatin1(QByteArray(bytes->str, static_cast<int>(bytes->len)).toHex());
            }
        } else {
            QStringList parts;
            for (GList *v = e_vcard_attribute_get_values(attr); v; v = v->next)
                parts << QString::fromUtf8(static_cast<const char *>(v->data));
            // N and ADR get the same '|' joining and trailing-empty trimming as in ours(), so both
            // sides agree on the form.
            if (name == "N" || name == "ADR") {
                while (!parts.isEmpty() && parts.constLast().isEmpty())
                    parts.removeLast();
                value = parts.join(QLatin1Char('|'));
            } else {
                value = parts.join(QLatin1Char(';'));
            }
        }
        out << QString::fromLatin1(name) + QLatin1Char('=') + value;
    }
    // Released only after the loop, because attr and its value lists are read from vcard.
    g_object_unref(vcard);
    return out;
}

// Lines that one side has and the other has not, marked "ours: " or "gnome: ".
QStringList differences(const QStringList &a, const QStringList &b)
{
    // Both directions are checked by membership, so duplicates and order are ignored: ["A","A"]
    // against ["A"] yields nothing. Lines are cut to 120 characters so that a hex photo does not
    // flood the failure message.
    QStringList diff;
    for (const QString &x : a)
        if (!b.contains(x))
            diff << QStringLiteral("ours: ") + x.left(120);
    for (const QString &x : b)
        if (!a.contains(x))
            diff << QStringLiteral("gnome: ") + x.left(120);
    return diff;
}

// Known disagreements: the row (file or generated case) and why the GNOME parser is wrong.
struct Known
{
    // Must equal the row name that agrees_data() builds: a path relative to corpus(), or
    // "generated/" followed by the kind.
    const char *row;
    const char *reason;
};
// A listed row fails when the parsers agree on it, and an unlisted row fails on any difference.
// Each entry must therefore name a row that really differs today.
const Known kKnown[] = {
    {"android-suite/v21_adr_multiple_line.vcf",
     "a backslash right before the line end: GNOME takes the CR into the value"},
    {"android-suite/v21_backslash.vcf", "2.1 \\: GNOME keeps the backslash, 2.1 writers mean a plain colon"},
    {"android-suite/v21_complicated.vcf",
     "quoted-printable soft break: GNOME cuts the value at the '=' and adds garbage"},
    {"android-suite/v21_invalid_comment_line.vcf", "same quoted-printable soft-break fault"},
    {"android-suite/v21_japanese_1.vcf",
     "GNOME ignores CHARSET=SHIFT_JIS and yields the raw bytes as invalid UTF-8"},
    {"android-suite/v21_japanese_2.vcf", "same: CHARSET=SHIFT_JIS not applied"},
    {"android-suite/v21_japanese_3.vcf", "same: CHARSET=SHIFT_JIS not applied"},
    {"android-suite/v21_multiple_entry.vcf", "same: CHARSET=SHIFT_JIS not applied"},
    {"android-suite/v30_japanese.vcf", "same: CHARSET=SHIFT_JIS not applied"},
    {"android-suite/v21_malformed_photo.vcf",
     "base64 with a ':' inside: GNOME decodes it to garbage bytes without a word"},
    {"android-suite/v30_ios_613_multiline.vcf",
     "CR CR LF line ends of iOS: GNOME ends the photo at its first fold"},
    {"producers/John_Doe_IPHONE.vcf", "same CR CR LF fault: the photo is cut short"},
    {"producers/John_Doe_ANDROID.vcf",
     "quoted-printable soft breaks, and a broken base64 photo that GNOME decodes anyway"},
    {"producers/outlook-2003.vcf",
     "quoted-printable =0D=0A: GNOME keeps the CR in the text (3.0 text has \\n only)"},
    {"producers/outlook-2007.vcf", "same: CR kept from =0D=0A"},
    {"generated/qp-soft-break", "quoted-printable soft breaks: GNOME loses the characters after the break"},
    {"generated/4.0-data-uri", "GNOME keeps data: URIs as text instead of the image"},
};

// PELLUMO_SHARED_VCARDS must be defined by the build as a string literal. Row names are paths
// relative to this directory.
QString corpus()
{
    return QStringLiteral(PELLUMO_SHARED_VCARDS);
}

// Cards made here, one kind per row, from random names with the characters that trip parsers.
QList<QPair<QString, std::string>> generated()
{
    // A fixed seed makes every run build the same cards, so the generated rows, including the
    // listed "generated/" entries, stay stable.
    QRandomGenerator rng(20261213);
    const QStringList pieces = {"Ann",    "Lee",  "Zoë", "Åsa",   "安藤", "Øre",
                                "O'Neil", "Ruiz", "😀",   "Ñandú", "x"};
    // bounded(n) returns 0 to n-1, so word() always yields one of the eleven pieces.
    auto word = [&] { return pieces.at(int(rng.bounded(pieces.size()))); };
    QList<QPair<QString, std::string>> rows;
    // Each string gathers 60 cards of one kind. Each string later becomes a single row, so one bad
    // card fails its whole kind.
    std::string v30, qp, esc21, data40, photo30;
    for (int i = 0; i < 60; ++i) {
        const QString given = word() + word();
        const QString family = word();
        const std::string g = given.toStdString(), f = family.toStdString();
        // The note always holds one ',' and one ';', which 3.0 text must escape.
        const std::string note =
            (word() + QStringLiteral(", ") + word() + QStringLiteral("; ") + word()).toStdString();
        std::string noteEscaped;
        // Backslash-escapes ',', ';' and '\' as 3.0 requires. For example, "Ann, Lee; x" becomes
        // "Ann\, Lee\; x".
        for (char c : note) {
            if (c == ',' || c == ';' || c == '\\')
                noteEscaped.push_back('\\');
            noteEscaped.push_back(c);
        }
        // This 3.0 card also puts an escaped comma in the ADR street and a \n escape in NOTE. For
        // i = 3 the ADR value is ";;3 Main St\, Apt 2;Town;;10003;".
        v30 += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + f + ";" + g + ";;;\r\nFN:" + g + " " + f +
               "\r\nEMAIL;TYPE=INTERNET:" + std::to_string(i) + "@example.org\r\nTEL;TYPE=CELL:+1 555 " +
               std::to_string(1000 + i) + "\r\nADR;TYPE=HOME:;;" + std::to_string(i) +
               " Main St\\, Apt 2;Town;;" + std::to_string(10000 + i) + ";\r\nNOTE:" + noteEscaped +
               "\\nsecond line\r\nEND:VCARD\r\n";
        // Quoted-printable with soft breaks both after an encoded octet and after a plain character.
        std::string encoded;
        // Every byte of 0x80 or above, and every '=', becomes "=XX"; other ASCII is copied. The
        // fixed tail keeps the text long enough to contain several breaks.
        for (unsigned char c : g + " " + f + " and a long enough tail to be broken") {
            char hex[4];
            if (c >= 0x80 || c == '=') {
                std::snprintf(hex, sizeof hex, "=%02X", c);
                encoded += hex;
            } else {
                encoded.push_back(static_cast<char>(c));
            }
        }
        std::string broken;
        // A soft break is inserted after every 17th character (k = 16, 33, ...). It is skipped
        // when that character is '=' or follows an '=', so a break can come after a full "=XX" or
        // a plain character but never inside an escape. The k < 1 check guards encoded[k - 1], and
        // k + 1 < size keeps a break off the very end.
        for (std::size_t k = 0; k < encoded.size(); ++k) {
            broken.push_back(encoded[k]);
            if (k % 17 == 16 && encoded[k] != '=' && (k < 1 || encoded[k - 1] != '=') &&
                k + 1 < encoded.size())
                broken += "=\r\n";
        }
        // A 2.1 card whose quoted-printable NOTE carries those soft breaks.
        qp += "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:" + f + ";" + g +
              "\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + broken + "\r\nEND:VCARD\r\n";
        // A 2.1 note with bare backslashes and a comma, such as "C:\temp\3, done" for i = 3. Under
        // 2.1 rules these are plain characters.
        esc21 += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + f + ";" + g + "\r\nNOTE:C:\\temp\\" +
                 std::to_string(i) + ", done\r\nEND:VCARD\r\n";
        // A 4.0 photo given as a data: URI with no ENCODING parameter.
        data40 += "BEGIN:VCARD\r\nVERSION:4.0\r\nN:" + f + ";" + g +
                  ";;;\r\nFN:x\r\nPHOTO:data:image/png;base64,iVBORw0KGgo=\r\nEND:VCARD\r\n";
        // A 3.0 base64 photo folded onto a second line that starts with a space. Both parsers must
        // join the fold before decoding.
        photo30 +=
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + f + ";" + g +
            ";;;\r\nFN:x\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgAB\r\n AQEASABIAAD/\r\nEND:VCARD\r\n";
    }
    // These row names are the ones kKnown refers to for the generated cases.
    rows << QPair<QString, std::string>{"generated/3.0", v30}
         << QPair<QString, std::string>{"generated/qp-soft-break", qp}
         << QPair<QString, std::string>{"generated/2.1-escapes", esc21}
         << QPair<QString, std::string>{"generated/4.0-data-uri", data40}
         << QPair<QString, std::string>{"generated/3.0-photo", photo30};
    return rows;
}

} // namespace

class TestVCardGnome : public QObject
{
    Q_OBJECT

private slots:
    void agrees_data();
    void agrees();
};

void TestVCardGnome::agrees_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("knownToDiffer");
    // Linear search in kKnown by exact row name.
    auto known = [](const QString &row) {
        for (const Known &k : kKnown)
            if (row == QLatin1String(k.row))
                return true;
        return false;
    };
    // Walks the corpus recursively. The list is sorted afterwards because QDirIterator's order
    // depends on the file system, and rows should come in a fixed order.
    QDirIterator it(corpus(), {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    // Makes a wrong or empty corpus path fail instead of passing with no rows at all.
    QVERIFY(files.size() >= 50);
    for (const QString &path : files) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Relative to the corpus, so the name matches kKnown wherever the corpus lives.
        const QString row = QDir(corpus()).relativeFilePath(path);
        QTest::newRow(qPrintable(row)) << file.readAll() << known(row);
    }
    for (const auto &[row, bytes] : generated())
        QTest::newRow(qPrintable(row)) << QByteArray::fromStdString(bytes) << known(row);
}

void TestVCardGnome::agrees()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, knownToDiffer);
    // Our reader parses the whole file. Each card keeps its own source bytes, and only those bytes
    // are handed to GNOME, so both sides see the same card.
    const ParseResult result = VCardSerialization::parse(bytes.toStdString());
    QStringList diffs;
    // The search starts after the first 11 bytes, the length of "BEGIN:VCARD", so a card's own
    // opening line is not counted. Any further BEGIN marks an outer card, which is skipped.
    for (const Card &card : result.cards) {
        // Cards nested in 2.1 without AGENT are cards of their own for us; GNOME reads them inside
        // the parent. Compare the innermost cards only.
        if (card.source.find("BEGIN:VCARD", 11) != std::string::npos)
            continue;
        // Differences from all cards of the row are pooled, so one differing card decides the row.
        diffs << differences(ours(card), gnome(card.source));
    }
    // A listed row must show at least one difference. Its first four differences are only logged,
    // not checked.
    if (knownToDiffer) {
        QVERIFY2(!diffs.isEmpty(),
                 "listed as a known disagreement, but the parsers agree: drop it from the list");
        qInfo().noquote() << "known disagreement:" << diffs.mid(0, 4).join(QStringLiteral("\n    "));
    } else {
        // An unlisted row fails with every difference in the message.
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
    }
}

// Builds a main() without a GUI application; the test needs an event loop but no widgets.
QTEST_GUILESS_MAIN(TestVCardGnome)
#include "tst_vcardgnome.moc"
