// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Duplicates of an export: a table of card pairs with the kind each must be found as, and a
// large book of one name and number.
#include "core/addressbook/DisplayName.h"
#include "core/export/Duplicates.h"
#include "core/vcard/VCardSerialization.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

#include <cstdlib>
#include <map>
#include <set>

using namespace pellumo;

namespace {

// Wraps property lines in BEGIN/END with a VERSION line; each line must already end in CRLF.
std::string card(const std::string &lines, const std::string &version = "3.0")
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n";
}

const std::string kJohn = "N:Smith;John;;;\r\nFN:John Smith\r\n";

// The likely pairs a finder for GB finds among `cards`, by their indexes.
std::set<std::pair<std::size_t, std::size_t>> likelyPairs(const std::vector<vcard::Card> &cards)
{
    // The region is fixed to GB, so national numbers such as "020 …" read as British.
    DuplicateFinder finder("GB");
    for (const vcard::Card &c : cards)
        finder.add(c);
    std::set<std::pair<std::size_t, std::size_t>> found;
    // Only the two indexes are kept, and the reasons are dropped, because the callers compare just
    // which cards pair.
    for (const DuplicateFinder::Likely &pair : finder.likely())
        found.insert({pair.first, pair.second});
    return found;
}

} // namespace

class TestDuplicates : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void phoneKeys_data();
    void phoneKeys();
    void manyOfOneName();
    void regionOfTheApplicationsLocale();
    void numbersReadOnlyWhenNeeded();
    void namesComparedAsShown();
};

void TestDuplicates::pairs_data()
{
    // Each row gives two cards, the region the finder uses, and how the second must be found
    // against the first.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("kind"); // "exact", "phone", "email", "phone+email" or "none"

    const auto row = [](const char *name, const std::string &a, const std::string &b, const char *region,
                        const char *kind) {
        QTest::newRow(name) << QByteArray::fromStdString(a) << QByteArray::fromStdString(b) << QString::fromLatin1(region)
                            << QString::fromLatin1(kind);
    };
    const std::string body = kJohn + "TEL;TYPE=CELL:+44 20 7946 0018\r\nEMAIL:john@example.org\r\nNOTE:met in 2019\r\n";
    // UID, REV and PRODID are ignored for an exact match, even when their places differ.
    row("same card, other UID, REV and PRODID",
        card(body + "UID:aaa\r\nREV:2020-01-01T00:00:00Z\r\nPRODID:-//One//EN\r\n"),
        card("PRODID:-//Two//EN\r\n" + body + "UID:bbb\r\nREV:2024-05-06T07:08:09Z\r\n"), "GB", "exact");
    row("same card, properties in another order",
        card(kJohn + "EMAIL:john@example.org\r\nTEL;TYPE=CELL:+44 20 7946 0018\r\n"),
        card("TEL;TYPE=CELL:+44 20 7946 0018\r\n" + kJohn + "EMAIL:john@example.org\r\n"), "GB", "exact");
    // Version 2.1's bare CELL parameter and a quoted-printable UTF-8 note are read as the same
    // card as in 3.0.
    row("same card in 2.1 and 3.0", card(kJohn + "TEL;TYPE=CELL:+44 20 7946 0018\r\nNOTE:Zoë\r\n"),
        card(kJohn + "TEL;CELL:+44 20 7946 0018\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zo=C3=AB\r\n", "2.1"),
        "GB", "exact");
    // Under GB, "020 7946 0018" reads as +44 20 7946 0018, so the same name plus this number makes
    // a likely pair.
    row("same name, one number written two ways (GB)", card(kJohn + "TEL:+44 20 7946 0018\r\n"),
        card(kJohn + "TEL;TYPE=HOME:020 7946 0018\r\nNOTE:other\r\n"), "GB", "phone");
    // Under US the national spelling is not read as that British number, and the name alone pairs
    // nothing.
    row("the same two numbers where the region is US", card(kJohn + "TEL:+44 20 7946 0018\r\n"),
        card(kJohn + "TEL;TYPE=HOME:020 7946 0018\r\nNOTE:other\r\n"), "US", "none");
    row("same name, tel: URI and text", card(kJohn + "TEL;VALUE=uri:tel:+44-20-7946-0018\r\n"),
        card(kJohn + "TEL:(020) 7946-0018\r\nNOTE:x\r\n"), "GB", "phone");
    row("same name only", card(kJohn + "TEL:+44 20 7946 0018\r\n"), card(kJohn + "TEL:+44 20 7946 0019\r\n"), "GB",
        "none");
    row("same name, name case and blanks differ", card(kJohn + "TEL:+1 202 555 0100\r\n"),
        card("N:SMITH;john ;;;\r\nFN:JOHN SMITH\r\nTEL:+1 (202) 555-0100\r\n"), "GB", "phone");
    // A shared number without a shared name is not enough.
    row("same number, different names", card(kJohn + "TEL:+44 20 7946 0018\r\n"),
        card("N:Smith;Jane;;;\r\nFN:Jane Smith\r\nTEL:+44 20 7946 0018\r\n"), "GB", "none");
    // A shared e-mail address pairs cards even across different names, with case and a leading
    // blank ignored.
    row("different names sharing an e-mail address", card(kJohn + "EMAIL:John@Example.ORG\r\n"),
        card("N:Doe;Jane;;;\r\nFN:Jane Doe\r\nEMAIL;TYPE=WORK: john@example.org\r\n"), "GB", "email");
    row("same name, number and address, one note more",
        card(kJohn + "TEL:+44 20 7946 0018\r\nEMAIL:john@example.org\r\n"),
        card(kJohn + "TEL:020 7946 0018\r\nEMAIL:JOHN@example.org\r\nNOTE:more\r\n"), "GB", "phone+email");
    // Cards without any name never pair by number.
    row("nameless contacts sharing a number", card("N:;;;;\r\nFN:\r\nTEL:+44 20 7946 0018\r\n"),
        card("N:;;;;\r\nFN:\r\nTEL:+44 20 7946 0018\r\nNOTE:x\r\n"), "GB", "none");
    // Parameters count for exactness, so a different TYPE leaves only a phone match.
    row("a parameter differs", card(kJohn + "TEL;TYPE=CELL:+44 20 7946 0018\r\n"),
        card(kJohn + "TEL;TYPE=HOME:+44 20 7946 0018\r\n"), "GB", "phone");
    // Property names are compared without case, and folded lines are joined before comparing.
    row("same card, names in lower case and a line folded",
        card(kJohn + "NOTE:a long note that one writer folds and another does not\r\n"),
        card("n:Smith;John;;;\r\nfn:John Smith\r\nnote:a long note that one writer folds and a\r\n nother does not\r\n"),
        "GB", "exact");
    // A group prefix is compared without case, and a fold that falls inside it is joined as well.
    row("same card, a group and name in lower case, one folded inside its name",
        card(kJohn + "item1.TEL:+44 20 7946 0018\r\nitem1.X-ABLabel:work\r\n"),
        card(kJohn + "item1.tel:+44 20 7946 0018\r\nIT\r\n EM1.x-ablabel:work\r\n"), "GB", "exact");
    row("different names sharing an e-mail address in other scripts and case",
        card(kJohn + "EMAIL:Zo\u00EB.\u00C4rger@example.de\r\n"),
        card("N:Doe;Jane;;;\r\nFN:Jane Doe\r\nEMAIL:zo\u00EB.\u00E4rger@EXAMPLE.de \r\n"), "GB", "email");
    // Values are compared with case, so the two notes differ.
    row("a value differs only in case", card(kJohn + "NOTE:call after six\r\n"),
        card(kJohn + "NOTE:Call after six\r\n"), "GB", "none");
    row("a photo differs", card(kJohn + "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n"),
        card(kJohn + "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAR\r\n"), "GB", "none");
}

void TestDuplicates::pairs()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, region);
    QFETCH(QString, kind);
    const vcard::ParseResult parsed = vcard::VCardSerialization::parse((first + second).toStdString());
    QCOMPARE(parsed.cards.size(), 2u);
    // A card in between, so that indexes are not just 0 and 1.
    const vcard::ParseResult other = vcard::VCardSerialization::parse(
        card("N:Other;Olga;;;\r\nFN:Olga Other\r\nTEL:+44 20 7946 0999\r\nEMAIL:olga@example.org\r\n"));
    DuplicateFinder finder(region.toStdString());
    // add returns -1 when no earlier card is an exact copy, and otherwise the index of the earlier
    // card.
    QCOMPARE(finder.add(parsed.cards[0]), std::ptrdiff_t(-1));
    QCOMPARE(finder.add(other.cards[0]), std::ptrdiff_t(-1));
    const std::ptrdiff_t exactOf = finder.add(parsed.cards[1]);
    const std::vector<DuplicateFinder::Likely> likely = finder.likely();
    if (kind == QLatin1String("exact")) {
        QCOMPARE(exactOf, std::ptrdiff_t(0));
        // Exact lists the later index first, then the earlier one.
        QCOMPARE(finder.exact(), (std::vector<DuplicateFinder::Exact>{{2, 0}}));
        QVERIFY(likely.empty()); // an exact duplicate is not listed again as a likely one
        return;
    }
    QCOMPARE(exactOf, std::ptrdiff_t(-1));
    QVERIFY(finder.exact().empty());
    if (kind == QLatin1String("none")) {
        QVERIFY(likely.empty());
        return;
    }
    // The expected reasons are built as a bitmask from the words found in the kind text.
    const std::uint8_t reasons = (kind.contains(QLatin1String("phone")) ? DuplicateFinder::SamePhone : 0) |
                                 (kind.contains(QLatin1String("email")) ? DuplicateFinder::SameEmail : 0);
    // Likely lists the earlier index first, then the later one and the reasons.
    QCOMPARE(likely, (std::vector<DuplicateFinder::Likely>{{0, 2, reasons}}));
}

void TestDuplicates::phoneKeys_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("key");
    // Keys take an international form, with any extension after "x". An unknown region keeps only
    // the digits, and text with no digits gives an empty key.
    QTest::newRow("international") << QStringLiteral("+44 20 7946 0018") << QStringLiteral("US")
                                   << QStringLiteral("+442079460018");
    QTest::newRow("national, GB") << QStringLiteral("020 7946 0018") << QStringLiteral("GB")
                                  << QStringLiteral("+442079460018");
    QTest::newRow("00 prefix, DE") << QStringLiteral("0044 20 7946 0018") << QStringLiteral("DE")
                                   << QStringLiteral("+442079460018");
    QTest::newRow("extension") << QStringLiteral("+1 202 555 0100 ext. 12") << QStringLiteral("US")
                               << QStringLiteral("+12025550100x12");
    QTest::newRow("unknown region keeps digits") << QStringLiteral("020 7946-0018") << QStringLiteral("ZZ")
                                                 << QStringLiteral("02079460018");
    QTest::newRow("no digits") << QStringLiteral("n/a") << QStringLiteral("GB") << QString();
}

void TestDuplicates::phoneKeys()
{
    QFETCH(QString, number);
    QFETCH(QString, region);
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(DuplicateFinder::phoneKey(number.toStdString(), region.toStdString())), key);
}

void TestDuplicates::manyOfOneName()
{
    // 10,000 cards of one name and number, each a little different, and 10,000 exact copies of
    // one card: every later card pairs with the first once, every copy with the original.
    std::string book;
    // Even cards use the national spelling and odd ones the international, so both must reach one
    // key; the NOTE keeps every card from being an exact copy.
    for (int i = 0; i < 10000; ++i)
        book += card(kJohn + "TEL:" + (i % 2 ? "+44 20 7946 0018" : "020 7946 0018") + "\r\nNOTE:" + std::to_string(i) +
                     "\r\n");
    // These copies differ only in UID, which the exact comparison ignores.
    for (int i = 0; i < 10000; ++i)
        book += card("N:Copy;Carl;;;\r\nFN:Carl Copy\r\nUID:" + std::to_string(i) + "\r\n");
    const vcard::ParseResult parsed = vcard::VCardSerialization::parse(book);
    QCOMPARE(parsed.cards.size(), 20000u);
    QElapsedTimer timer;
    timer.start();
    DuplicateFinder finder("GB");
    for (const vcard::Card &c : parsed.cards)
        finder.add(c);
    const std::vector<DuplicateFinder::Likely> likely = finder.likely();
    qInfo("20,000 cards looked at in %lld ms", timer.elapsed());
    // Each later card pairs only with the first, not with every earlier one, so the count is 9999
    // rather than about 50 million.
    QCOMPARE(likely.size(), 9999u);
    for (std::size_t i = 0; i < likely.size(); ++i)
        QCOMPARE(likely[i], (DuplicateFinder::Likely{0, i + 1, DuplicateFinder::SamePhone}));
    QCOMPARE(finder.exact().size(), 9999u);
    // The last copy, card 19999, matches the first copy, card 10000.
    QCOMPARE(finder.exact().back(), (DuplicateFinder::Exact{19999, 10000}));
    QCOMPARE(finder.cardsSeen(), 20000u);
}

void TestDuplicates::regionOfTheApplicationsLocale()
{
    // The region comes from the locale the application runs in (which may be set apart from the
    // process environment's), so that a British book's 020 numbers read as British.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(DuplicateFinder::defaultRegion(), std::string("GB"));
    const vcard::ParseResult parsed = vcard::VCardSerialization::parse(card(kJohn + "TEL:+44 20 7946 0018\r\n") +
                                                                       card(kJohn + "TEL:020 7946 0018\r\n"));
    // Without a region argument, the finder uses defaultRegion(), so 020 reads as British here.
    DuplicateFinder finder;
    for (const vcard::Card &c : parsed.cards)
        finder.add(c);
    QCOMPARE(finder.likely(), (std::vector<DuplicateFinder::Likely>{{0, 1, DuplicateFinder::SamePhone}}));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(DuplicateFinder::defaultRegion(), std::string("DE"));
    QLocale::setDefault(before);
}

void TestDuplicates::numbersReadOnlyWhenNeeded()
{
    // The finder reads a number only once another of the same name could be it. Its pairs must be
    // the ones of reading every number: cards of one name drawing their numbers from spellings
    // of a few numbers, with letters, extensions, other digits, short and unreadable ones.
    const std::vector<std::string> spellings{
        "+44 20 7946 0018", "020 7946 0018", "(020) 7946-0018", "+44 (0)20 7946 0018", "0044 20 7946 0018",
        "tel:+44-20-7946-0018", "020.7946.0018", "020 7946 0018 ext. 12", "+44 20 7946 0018;ext=12",
        "020 7946 0018 / 020 7946 0019", "020 7946 0019", "0800 FLOWERS", "0800 356 9377", "+44 800 3569377",
        "\uFF10\uFF12\uFF10 \uFF17\uFF19\uFF14\uFF16 \uFF10\uFF10\uFF11\uFF18", "07700 900123",
        "+44 7700 900123", "7700 900123", "123", "12 34", "0018", "+1 (555) 010-0018", "555-0018", "abc", "+",
        "+44 20 7946 0018 x12", "020 7946 0018,12", "00 44 20 7946 0018", "+44 20 79460018", "2079460018"};
    const auto key = [](const std::string &number) {
        // The reference strips a leading "tel:" before asking phoneKey with region GB.
        return DuplicateFinder::phoneKey(number.starts_with("tel:") ? number.substr(4) : number, "GB");
    };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Seeding std::rand makes each of the 20 books repeat the same way on every run.
        std::srand(seed);
        std::string book;
        std::vector<std::vector<std::string>> numbers;
        for (int i = 0; i < 60; ++i) {
            numbers.emplace_back();
            std::string lines = kJohn + "NOTE:" + std::to_string(i) + "\r\n";
            // Each card gets one to three numbers drawn from the spellings.
            for (int n = 1 + std::rand() % 3; n > 0; --n) {
                numbers.back().push_back(spellings[std::size_t(std::rand()) % spellings.size()]);
                lines += "TEL:" + numbers.back().back() + "\r\n";
            }
            book += card(lines);
        }
        // Every number read: each card pairs with the first card that had one of its numbers.
        std::map<std::string, std::size_t> first;
        std::set<std::pair<std::size_t, std::size_t>> expected;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            for (const std::string &number : numbers[i]) {
                const std::string k = key(number);
                // A number with no digits has an empty key and matches nothing.
                if (k.empty())
                    continue;
                const auto [at, isNew] = first.try_emplace(k, i);
                // The check on the index keeps a card from pairing with itself when it holds two
                // spellings of one number.
                if (!isNew && at->second != i)
                    expected.insert({at->second, i});
            }
        }
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(QString::fromStdString(book).toStdString());
        QCOMPARE(parsed.cards.size(), numbers.size());
        const std::set<std::pair<std::size_t, std::size_t>> found = likelyPairs(parsed.cards);
        // Logs the two counts for the failing seed before the check fails.
        if (found != expected)
            qWarning("seed %u: %zu pairs found, %zu expected", seed, found.size(), expected.size());
        QVERIFY(found == expected);
        // Makes sure the book had at least one pair, so a match of two empty sets proves nothing.
        QVERIFY(!expected.empty());
    }
}

void TestDuplicates::namesComparedAsShown()
{
    // Cards of one number under names that differ in case, white space and script: two are of one
    // name when their display names are, simplified and case-folded; nameless cards never are.
    const std::vector<std::pair<std::string, std::string>> names{
        {"John", "Smith"}, {"john", "SMITH"}, {" John", "Smith "}, {"John\t", "Smith"}, {"John  ", " Smith"},
        {"Jo hn", "Smith"}, {"John", "Smith\x0b"}, {"JOHN\x0c", "\tsmith"}, {"John", ""}, {"john ", ""},
        {"", "Smith"}, {"", "Jones"}, {"No", "name"}, {"No", "name"}, {"no", "name"}, {"NO", "NAME"},
        {"Zo\u00EB", "Smith"}, {"ZO\u00CB", "smith"}, {"Zoe", "Smith"}, {"Stra\u00DFe", "Anna"},
        {"STRASSE", "anna"}, {"\u00A0John", "Smith"}, {"John\u00A0", "Smith"}, {"K", "Smith"},
        {"\u212A", "Smith"}, {"A very long given name over thirty-two bytes", "Smith"},
        {"a very long given name over  thirty-two bytes", "SMITH"}};
    std::string book;
    // N is written as family then given name, and FN is always "x", so the shown name comes from
    // N. Every card shares one number, so only the name decides a pair.
    for (std::size_t i = 0; i < names.size(); ++i)
        book += card("N:" + names[i].second + ";" + names[i].first + ";;;\r\nFN:x\r\nTEL:+44 20 7946 0018\r\nNOTE:" +
                     std::to_string(i) + "\r\n");
    const vcard::ParseResult parsed = vcard::VCardSerialization::parse(book);
    QCOMPARE(parsed.cards.size(), names.size());
    // As the list shows and compares names: each card pairs with the first card of its name.
    std::map<QString, std::size_t> first;
    std::set<std::pair<std::size_t, std::size_t>> expected;
    for (std::size_t i = 0; i < parsed.cards.size(); ++i) {
        const QString given = QString::fromStdString(parsed.cards[i].givenName());
        const QString family = QString::fromStdString(parsed.cards[i].familyName());
        // Cards the helper counts as nameless never pair, so they are left out of the expected
        // set.
        if (isNameless(given, family))
            continue;
        // The key is the display name with white space collapsed and case folded. Two cards pair
        // when their keys are equal, and each later card pairs with the first card of its key.
        const auto [at, isNew] = first.try_emplace(displayName(given, family).simplified().toCaseFolded(), i);
        if (!isNew)
            expected.insert({at->second, i});
    }
    QCOMPARE(likelyPairs(parsed.cards), expected);
    // At least ten pairs keep the comparison from passing on a nearly empty set.
    QVERIFY(expected.size() >= 10);
}

// The test needs no GUI, so it runs without one.
QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
