// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vCard 4.0 and 2.1 output and the photo-less export: exact lines for the conversions, and the
// real-world and generated cards written in each version and read back by our reader (every
// property, value and type), by python3-vobject, by libebook and by ical.js (every property name),
// agreeing with the source except for the format limits that VCardFormats.h lists.
#include "export/ExportTestSupport.h"

#include "vcard/SharedCards.h"
#include "core/vcard/VCardFormats.h"
#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>

using namespace pellumo;
using namespace pellumo::vcard;

// Checks the writer that turns parsed 3.0 cards into 4.0, 2.1 or photo-less output: exact lines
// for single conversions, the counts it reports, and whole sets of shared and generated cards
// written in each version and parsed back. Helpers in the anonymous namespaces build the inputs
// (convert parses and writes text, generatedCards makes seeded cards) and the comparison (sameCard
// reduces each property to group, expected name, sorted type set and normalised value, so lossless
// differences between versions do not count). Further tests hold the byte splitter and the fast
// write path to what the reader and writeByReader produce, on crafted edge cases and on every
// known card. Registering Version as a metatype lets the data-driven tests carry it in a column.
Q_DECLARE_METATYPE(pellumo::vcard::Version)

namespace {

// Parses the whole input and appends every chunk the writer emits to one string; the sink always
// returns true, so writing is never cut short. On failure the result is "error: " plus the
// writer's message, so a test looking for an expected line fails showing that message instead of
// empty output. Parse problems are not looked at here.
std::string convert(std::string_view input, Version version, bool photos = true, WriteCounts *counts = nullptr)
{
    const ParseResult parsed = VCardSerialization::parse(input);
    std::string out;
    std::string error;
    const bool ok = FormatWriter::serialize(
        parsed.cards, {version, photos},
        [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        },
        counts, &error);
    return ok ? out : "error: " + error;
}

const char *versionName(Version v)
{
    // Any version other than V40 and V21 maps to "3.0"; the names serve both as row titles and as
    // the version string a re-parsed card must report.
    return v == Version::V40 ? "4.0" : v == Version::V21 ? "2.1" : "3.0";
}


// Generated cards with what the shared files have little of: non-ASCII everywhere, long and
// multi-line values, separators and backslashes in text, photos, local and global numbers.
std::vector<Card> generatedCards(int count)
{
    // A fixed seed makes the names, the photo bytes and so every failure message repeat from run
    // to run.
    std::mt19937 random(14);
    const std::vector<std::string> given = {"Zoë", "José", "Ærøskøbing", "李", "Ольга", "Anne-Marie", "O'Neil", "Søren"};
    const std::vector<std::string> family = {"Müller", "García Márquez", "van der Berg", "王", "Smith, Jr.", "Nguyễn"};
    std::string card;
    std::string all;
    // Each card is built from scratch and appended to one text, so all of them are parsed together
    // in a single call at the end.
    for (int i = 0; i < count; ++i) {
        const std::string g = given[random() % given.size()];
        const std::string f = family[random() % family.size()];
        // Values are escaped because names such as "Smith, Jr." hold a comma, which 3.0 text must
        // escape.
        card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + escapeText(f) + ";" + escapeText(g) + ";;;\r\nFN:" +
               escapeText(g + " " + f) + "\r\n";
        // The number varies with i so no two cards are alike; with its leading + it becomes a tel:
        // URI in 4.0, while the HOME number below stays text.
        card += "TEL;TYPE=CELL,PREF:+44 20 7946 " + std::to_string(1000 + i) + "\r\n";
        card += "TEL;TYPE=HOME:020 7946 " + std::to_string(2000 + i) + "\r\n";
        card += "EMAIL;TYPE=INTERNET,WORK:user" + std::to_string(i) + "@example.org\r\n";
        // The escaped semicolon inside the street field checks that a separator inside one ADR
        // component survives every version.
        card += "ADR;TYPE=HOME:;;Straße 1\\; Hinterhaus;Köln;;50667;Deutschland\r\n";
        // i % 7 * 30 pads the note with 0 to 180 extra characters, e.g. i = 6 adds 180, so folding
        // happens at different points from card to card.
        card += "NOTE:line one\\nline two\\, with a comma and a back\\\\slash " + std::string(i % 7 * 30, 'x') +
                "\r\n";
        card += "NICKNAME:" + g + "\r\n";
        card += "CATEGORIES:friends,work\r\n";
        // The year runs from 1950 to 1999: i = 0 gives 1950, i = 49 gives 1999 and i = 50 wraps
        // back to 1950.
        card += "BDAY:19" + std::to_string(50 + i % 50) + "-04-15\r\n";
        // A grouped URL whose value holds a semicolon: the group must survive and the semicolon
        // must not be taken for a separator.
        card += "item1.URL:https://example.org/~" + std::to_string(i) + "?a=b;c\r\n";
        // An X- property with an X- parameter and a non-ASCII value; expectedName keeps X- names
        // unchanged in every version.
        card += "X-CUSTOM;X-PARAM=yes:custom ☃ value\r\n";
        card += "UID:urn:uuid:" + std::to_string(i) + "\r\n";
        // Every fourth card, from i = 1, carries LABEL and MAILER, which 4.0 lacks and must carry
        // as X- properties.
        if (i % 4 == 1)
            card += "LABEL;TYPE=HOME:Straße 1\\nKöln\r\nMAILER:Ærø Mail\r\n";
        // Every third card, from i = 0, gets a binary photo of four fixed bytes plus 200 + i
        // random ones, so the photo length and its base64 padding vary across cards.
        if (i % 3 == 0) {
            std::string photo = "\xFF\xD8\xFF\xE0";
            for (int k = 0; k < 200 + i; ++k)
                photo.push_back(char(random() & 0xff));
            std::string encoded;
            text::base64Encode(photo, encoded);
            std::string line = "PHOTO;ENCODING=b;TYPE=JPEG:" + encoded;
            // The photo of a few hundred bytes gives a base64 line far past 75 octets, so it is
            // added through appendFolded rather than as one raw line.
            Writer::appendFolded(line, card);
        }
        card += "END:VCARD\r\n";
        all += card;
    }
    // Only the parsed cards are returned; any parse problems are dropped here.
    return VCardSerialization::parse(all).cards;
}

// Writes the card with the 3.0 Writer and parses that text again, so the source is compared in the
// form the reader gives for written output; if the write fails the card counts as having no
// properties.
std::vector<Property> canonical(const Card &card)
{
    std::string written;
    if (!Writer::write(card, written, nullptr))
        return {};
    return Card::fromSource(written)->properties();
}

// Names 2.1 writes under their own name; any other name without an X- prefix gets one. LABEL and
// MAILER are listed, which is why they stay plain in 2.1 but not in 4.0.
constexpr std::string_view kIn21[] = {"FN",  "N",   "PHOTO", "BDAY", "ADR",  "LABEL", "TEL",   "EMAIL",
                                      "MAILER", "TZ", "GEO", "TITLE", "ROLE", "LOGO", "AGENT", "ORG",
                                      "NOTE", "REV", "SOUND", "URL", "UID", "KEY"};
// Names 4.0 lacks; expectedName prefixes them with X- for that version.
constexpr std::string_view kGoneIn40[] = {"NAME", "MAILER", "LABEL", "CLASS", "AGENT", "SORT-STRING", "PROFILE"};

bool in(std::string_view name, std::span<const std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The name a source property has in `version` (the limits table of VCardFormats.h), or empty
// when it is not written (a photo left out, the X- property that became KIND).
std::string expectedName(const Property &p, Version version, bool photos, bool hasKind)
{
    // Only PHOTO is dropped without photos; LOGO, KEY and SOUND are still expected.
    if (p.name == "PHOTO" && !photos)
        return {};
    const bool x = p.name.starts_with("X-");
    if (version == Version::V40) {
        // Without a KIND of its own the card's X-ADDRESSBOOKSERVER-KIND is turned into KIND in
        // 4.0, as a row of writesEachVersionsOwnForm shows, so the X- property is not expected and
        // sameCard skips the made-up KIND instead.
        if (p.name == "X-ADDRESSBOOKSERVER-KIND" && !hasKind)
            return {};
        // E.g. MAILER is expected as X-MAILER in 4.0, while NICKNAME keeps its name.
        return in(p.name, kGoneIn40) ? "X-" + p.name : p.name;
    }
    // In 2.1 a name outside kIn21 such as NICKNAME is expected as X-NICKNAME; X- names, and every
    // name in 3.0, stay as they are.
    if (version == Version::V21 && !x && !in(p.name, kIn21))
        return "X-" + p.name;
    return p.name;
}

// A value compared across versions: the text unescaped (2.1 cannot tell a list comma from a
// text comma), a tel: URI, a basic ISO date and a geo: URI reduced to what they say.
std::string comparable(const Property &p, std::string_view name)
{
    // Binary values are compared as they stand, with no unescaping or normalising.
    if (p.binary)
        return p.value;
    // Unescaping first makes a 3.0 "a\, b" and a 2.1 "a, b" compare equal.
    std::string v = unescapeText(p.value);
    std::string_view base = name;
    // A property carried as X- (say X-LABEL) is normalised as its base name, because expectedName
    // gives the X- name on both sides.
    if (base.starts_with("X-"))
        base.remove_prefix(2);
    // Only tel: URIs and numbers that start with + are cut down to digits and +:
    // "tel:+44-(20)-7946-0018" and "+44 (20) 7946-0018" both give "+442079460018", while local
    // numbers stay text as 4.0 writes them.
    if (base == "TEL" && (v.starts_with("tel:") || v.starts_with("+"))) {
        std::string digits;
        for (char c : v.substr(v.starts_with("tel:") ? 4 : 0))
            if ((c >= '0' && c <= '9') || c == '+')
                digits.push_back(c);
        return digits;
    }
    // These values lose every '-' and ':' and have ';' turned into ',': "1996-04-15" and
    // "19960415" both give "19960415", and "37.386013;-122.082932" and "geo:37.386013,-122.082932"
    // both give "37.386013,122.082932".
    if (base == "BDAY" || base == "ANNIVERSARY" || base == "REV" || base == "TZ" || base == "GEO") {
        if (v.starts_with("geo:"))
            v.erase(0, 4);
        std::erase_if(v, [](char c) { return c == '-' || c == ':'; });
        std::replace(v.begin(), v.end(), ';', ',');
    }
    return v;
}

// The TYPE values of a property, upper-case, PREF=1 as PREF; EMAIL's INTERNET left implied.
std::string types(const Property &p)
{
    // Binary properties compare with an empty type list, so their TYPE is never compared.
    if (p.binary)
        return {};
    std::set<std::string> values;
    for (const Parameter &param : p.parameters) {
        // PREF as its own parameter (4.0's PREF=1) and PREF inside TYPE both land as PREF, so
        // "TYPE=CELL,PREF" and "TYPE=cell;PREF=1" both give "CELL,PREF,".
        if (param.name == "PREF")
            values.insert("PREF");
        if (param.name != "TYPE")
            continue;
        for (std::string v : param.values) {
            text::toUpper(v);
            // Separators and quotes become blanks so a value split or quoted differently in
            // another version still matches, e.g. "work,home" gives "WORK HOME".
            std::replace_if(v.begin(), v.end(), [](char c) { return c == ',' || c == ';' || c == ':' || c == '"'; }, ' ');
            // INTERNET is left out because the 4.0 writer drops it, as "EMAIL;TYPE=home" in the
            // first test shows.
            if (v != "INTERNET")
                values.insert(v);
        }
    }
    std::string out;
    for (const std::string &v : values)
        out += v + ",";
    return out;
}

using Key = std::tuple<std::string, std::string, std::string, std::string>; // group, name, types, value

QString describe(const Key &k)
{
    // Only the first 80 octets of the value are shown so a huge note or photo does not flood the
    // message; a shorter value is shown whole.
    return QString::fromStdString(std::get<0>(k) + "." + std::get<1>(k) + ";" + std::get<2>(k) + ":" +
                                  std::get<3>(k).substr(0, 80));
}

// Compares what our reader reads back with the source, property by property.
bool sameCard(const Card &source, const Card &back, Version version, bool photos, QString *why)
{
    // The source goes through canonical first, so both sides come from the reader's handling of
    // written output.
    const std::vector<Property> props = canonical(source);
    // hasKind tells whether a KIND in the output came from the source or was made by the 4.0
    // writer.
    const bool hasKind = std::any_of(props.begin(), props.end(), [](const Property &p) { return p.name == "KIND"; });
    // Multisets: property order may differ between versions, but a repeated property must occur as
    // many times on both sides.
    std::multiset<Key> expected, actual;
    for (const Property &p : props) {
        const std::string name = expectedName(p, version, photos, hasKind);
        if (name.empty())
            continue;
        std::string group = p.group;
        text::toUpper(group);
        // Groups compare case-blind because both sides are upper-cased.
        expected.insert({group, name, types(p), comparable(p, name)});
    }
    for (const Property &p : back.properties()) {
        if (version == Version::V40 && p.name == "KIND" && !hasKind)
            continue; // made up from the card
        std::string group = p.group;
        text::toUpper(group);
        // The read-back name is used as it is, so comparable strips an X- prefix here just as it
        // did for the expected name.
        actual.insert({group, p.name, types(p), comparable(p, p.name)});
    }
    if (expected == actual)
        return true;
    QStringList missing, extra;
    // On a mismatch each key absent from the other side is listed; a key present on both sides a
    // different number of times shows in neither list.
    for (const Key &k : expected)
        if (!actual.contains(k))
            missing << describe(k);
    for (const Key &k : actual)
        if (!expected.contains(k))
            extra << describe(k);
    *why = QStringLiteral("missing [%1] extra [%2]").arg(missing.join(QLatin1String(" | ")), extra.join(QLatin1String(" | ")));
    return false;
}

// Every line ends in CRLF and is at most `limit` octets, but for a line whose name and
// parameters alone take more (vCard 2.1 cannot fold them).
bool linesWithin(const std::string &out, std::size_t limit, QString *why)
{
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t crlf = out.find("\r\n", start);
        // Output with bytes after its last CRLF fails; empty output passes.
        if (crlf == std::string::npos) {
            *why = QStringLiteral("no CRLF at the end");
            return false;
        }
        // colon is the first ':' from the line start; when it lies past this line's CRLF it
        // belongs to a later line and the exemption does not apply.
        const std::size_t colon = out.find(':', start);
        // A line over the limit passes only when its name and parameters, colon included, take at
        // least limit - 3 octets: with limit 76 a colon at offset 72, 73 octets with it, exempts
        // the line.
        if (crlf - start > limit && !(colon < crlf && colon - start + 1 >= limit - 3)) {
            *why = QStringLiteral("line of %1 octets: %2")
                       .arg(crlf - start)
                       .arg(QString::fromStdString(out.substr(start, 60)));
            return false;
        }
        // The line without its CRLF must hold no CR or LF, which catches a CR-only or LF-only
        // break inside the output.
        if (out.substr(start, crlf - start).find_first_of("\r\n") != std::string::npos) {
            *why = QStringLiteral("a bare CR or LF");
            return false;
        }
        start = crlf + 2;
    }
    return true;
}

} // namespace

namespace {

// Each version and photo choice that does not copy the card as it is: what write() makes, with
// the split and a photo's base64 kept as it stands, against writeByReader(), which decodes every
// card and encodes every photo again. Empty when they agree, else where they part.
std::string writersDisagree(const Card &card)
{
    // Five combinations are tried: 4.0 and 2.1 with and without photos, and 3.0 without photos.
    for (Version v : {Version::V40, Version::V21, Version::V30})
        for (bool photos : {true, false}) {
            if (v == Version::V30 && photos)
                continue;
            std::string fast;
            std::string slow;
            WriteCounts fastCounts;
            WriteCounts slowCounts;
            std::string fastError;
            std::string slowError;
            const bool fastOk = FormatWriter::write(card, {v, photos}, fast, &fastCounts, &fastError);
            const bool slowOk = FormatWriter::writeByReader(card, {v, photos}, slow, &slowCounts, &slowError);
            // Success flags, outputs, counts and error messages must all match; any difference is
            // reported.
            if (fastOk == slowOk && fast == slow && fastCounts == slowCounts && fastError == slowError)
                continue;
            // at is the first octet where the outputs differ, or the shorter length when one is a
            // prefix of the other; up to 40 octets of each are shown from there, possibly none.
            std::size_t at = 0;
            while (at < fast.size() && at < slow.size() && fast[at] == slow[at])
                ++at;
            // The version is printed as the enum's integer value.
            return "card at line " + std::to_string(card.line) + ", version " + std::to_string(int(v)) +
                   (photos ? " with" : " without") + " photos: differs at octet " + std::to_string(at) + ": \"" +
                   fast.substr(at, 40) + "\" against \"" + slow.substr(at, 40) + "\"";
        }
    return {};
}

} // namespace

// Qt Test suite; each slot with a _data partner runs once for each row that partner adds, reading
// its columns with QFETCH.
class TestVCardFormats : public QObject
{
    Q_OBJECT

private slots:
    void writesEachVersionsOwnForm_data();
    void writesEachVersionsOwnForm();
    void carriesWhatAVersionCannotHold();
    void leavesPhotosOut();
    void keepsVersion30ByteForByte();
    void roundTripsThroughOurReader_data();
    void roundTripsThroughOurReader();
    void otherReadersAgree_data();
    void otherReadersAgree();
    void hostileValues_data();
    void hostileValues();
    void splitAgreesWithTheReader_data();
    void splitAgreesWithTheReader();
    void splitAgreesOnEveryKnownCard();
    void shortcutsWriteTheSameBytes_data();
    void shortcutsWriteTheSameBytes();
};

void TestVCardFormats::writesEachVersionsOwnForm_data()
{
    // Each row converts one small card and lists lines that must appear verbatim somewhere in the
    // output; other lines are left free.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Version>("version");
    QTest::addColumn<QByteArrayList>("lines"); // each must be in the output

    // Most rows add their properties between this 3.0 head with N and FN and the tail; the two
    // non-ASCII rows give whole cards of their own.
    const QByteArray head = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\n";
    const QByteArray tail = "END:VCARD\r\n";
    // A 1x1 PNG's first bytes are enough for the type.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'p');

    // Even a card without KIND gets KIND:individual right after VERSION in 4.0.
    QTest::newRow("4.0 frame and KIND") << head + tail << Version::V40
                                        << QByteArrayList{"BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\n",
                                                          "N:Doe;John;;;\r\n", "FN:John Doe\r\n"};
    // The X-ABShowAs company flag yields KIND:org in 4.0.
    QTest::newRow("4.0 KIND from Apple's company flag")
        << head + "X-ABShowAs:COMPANY\r\n" + tail << Version::V40 << QByteArrayList{"KIND:org\r\n"};
    QTest::newRow("4.0 KIND from X-ADDRESSBOOKSERVER-KIND")
        << head + "X-ADDRESSBOOKSERVER-KIND:group\r\n" + tail << Version::V40 << QByteArrayList{"KIND:group\r\n"};
    // A number starting with + becomes a tel: URI, its blanks turned into '-' and its parentheses
    // kept, and PREF in TYPE becomes PREF=1.
    QTest::newRow("4.0 global number as tel: URI")
        << head + "TEL;TYPE=CELL,PREF:+44 (20) 7946-0018\r\n" + tail << Version::V40
        << QByteArrayList{"TEL;TYPE=cell;PREF=1;VALUE=uri:tel:+44-(20)-7946-0018\r\n"};
    QTest::newRow("4.0 local number stays text")
        << head + "TEL;TYPE=HOME:020 7946 0018\r\n" + tail << Version::V40
        << QByteArrayList{"TEL;TYPE=home:020 7946 0018\r\n"};
    // The extension text keeps the value as plain text even though it starts with +.
    QTest::newRow("4.0 number with an extension stays text")
        << head + "TEL:+1 555 0100 ext. 12\r\n" + tail << Version::V40 << QByteArrayList{"TEL:+1 555 0100 ext. 12\r\n"};
    // The 3.0 base64 photo becomes a data: URI whose media type comes from TYPE=PNG; only its
    // start is checked.
    QTest::newRow("4.0 photo as data: URI") << head + "PHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64() + "\r\n" + tail
                                            << Version::V40
                                            << QByteArrayList{"PHOTO:data:image/png;base64,iVBORw0KGgpwcHBw"};
    // Without TYPE the media type comes from the leading bytes of the image.
    QTest::newRow("4.0 photo type from the bytes")
        << head + "PHOTO;ENCODING=b:" + png.toBase64() + "\r\n" + tail << Version::V40
        << QByteArrayList{"PHOTO:data:image/png;base64,"};
    QTest::newRow("4.0 photo URI") << head + "PHOTO;VALUE=uri:https://example.org/a.jpg\r\n" + tail << Version::V40
                                   << QByteArrayList{"PHOTO:https://example.org/a.jpg\r\n"};
    // Dates and timestamps lose their '-' and ':' separators.
    QTest::newRow("4.0 dates in basic form")
        << head + "BDAY:1996-04-15\r\nREV:1995-10-31T22:27:10Z\r\n" + tail << Version::V40
        << QByteArrayList{"BDAY:19960415\r\n", "REV:19951031T222710Z\r\n"};
    // GEO's ';' pair becomes a geo: URI with ',', and TZ becomes a utc-offset value without its
    // colon.
    QTest::newRow("4.0 GEO and TZ") << head + "GEO:37.386013;-122.082932\r\nTZ:-05:00\r\n" + tail << Version::V40
                                    << QByteArrayList{"GEO:geo:37.386013,-122.082932\r\n",
                                                      "TZ;VALUE=utc-offset:-0500\r\n"};
    // A 2.1 source: its quoted-printable UTF-8 is decoded and written raw, CHARSET and ENCODING
    // disappear, INTERNET is dropped and HOME becomes a lower-case TYPE.
    QTest::newRow("4.0 no CHARSET or ENCODING")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Zo=C3=AB\r\n"
                      "EMAIL;INTERNET;HOME:zoe@example.org\r\nEND:VCARD\r\n")
        << Version::V40 << QByteArrayList{"N:Müller;Zoë\r\n", "EMAIL;TYPE=home:zoe@example.org\r\n"};
    // A caret inside a parameter value is written doubled, as ^^, in 4.0.
    QTest::newRow("4.0 parameter with a caret (RFC 6868)")
        << head + "ADR;LABEL=\"1^2, Main St\":;;12 Main St;;;;\r\n" + tail << Version::V40
        << QByteArrayList{"ADR;LABEL=\"1^^2, Main St\":;;12 Main St;;;;\r\n"};

    // Known types are written as bare parameters in the order given, WORK;VOICE;PREF.
    QTest::newRow("2.1 frame and bare types")
        << head + "TEL;TYPE=WORK,VOICE,PREF:+1 555 0100\r\nEMAIL;TYPE=INTERNET:j@example.org\r\n" + tail
        << Version::V21
        << QByteArrayList{"BEGIN:VCARD\r\nVERSION:2.1\r\n", "TEL;WORK;VOICE;PREF:+1 555 0100\r\n",
                          "EMAIL;INTERNET:j@example.org\r\n"};
    // A type 2.1 does not know keeps the TYPE= form and its case.
    QTest::newRow("2.1 unknown type keeps TYPE=") << head + "TEL;TYPE=iPhone:+1 555 0100\r\n" + tail << Version::V21
                                                  << QByteArrayList{"TEL;TYPE=iPhone:+1 555 0100\r\n"};
    // Non-ASCII text goes out as quoted-printable UTF-8 with CHARSET; ü is the two octets C3 BC,
    // written =C3=BC.
    QTest::newRow("2.1 quoted-printable for non-ASCII")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Zoë;;;\r\nFN:Zoë Müller\r\nEND:VCARD\r\n") << Version::V21
        << QByteArrayList{"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Zo=C3=AB;;;\r\n",
                          "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zo=C3=AB M=C3=BCller\r\n"};
    // In NOTE, '=' becomes =3D and the escaped line break =0D=0A, the comma escape is dropped
    // while the semicolon and backslash escapes stay; the ADR keeps its escaped semicolon and
    // needs no quoted-printable.
    QTest::newRow("2.1 line breaks, '=' and escapes")
        << head + "NOTE:a=b\\nc\\; d\\, e\\\\f\r\nADR:;;1 Main St\\; Rear;Town;;;\r\n" + tail << Version::V21
        << QByteArrayList{"NOTE;ENCODING=QUOTED-PRINTABLE:a=3Db=0D=0Ac\\; d, e\\\\f\r\n",
                          "ADR:;;1 Main St\\; Rear;Town;;;\r\n"};
    // 300 'A' octets give 400 base64 characters, written under ENCODING=BASE64 with the bare JPEG
    // type and followed by an empty line before END.
    QTest::newRow("2.1 base64 photo with a blank line after it")
        << head + "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(300, 'A').toBase64() + "\r\n" + tail << Version::V21
        << QByteArrayList{"PHOTO;ENCODING=BASE64;JPEG:QUFB", "\r\n\r\nEND:VCARD\r\n"};
    // 2.1 GEO keeps the plain pair but with ',' in place of ';'.
    QTest::newRow("2.1 GEO") << head + "GEO:37.386013;-122.082932\r\n" + tail << Version::V21
                             << QByteArrayList{"GEO:37.386013,-122.082932\r\n"};
}

void TestVCardFormats::writesEachVersionsOwnForm()
{
    QFETCH(QByteArray, input);
    QFETCH(Version, version);
    QFETCH(QByteArrayList, lines);
    const std::string out = convert(input.toStdString(), version);
    for (const QByteArray &line : lines)
        QVERIFY2(out.find(line.toStdString()) != std::string::npos,
                 qPrintable(QStringLiteral("%1 not in:\n%2").arg(QString::fromUtf8(line), QString::fromStdString(out))));
    // CHARSET may appear only in 2.1 output.
    QVERIFY(out.find("CHARSET") == std::string::npos || version == Version::V21);
    QString why;
    // The line limit is 76 octets for 2.1 and 75 for the other versions.
    QVERIFY2(linesWithin(out, version == Version::V21 ? 76 : 75, &why), qPrintable(why));
}

void TestVCardFormats::carriesWhatAVersionCannotHold()
{
    // One card mixing properties that 4.0 or 2.1 lack with NICKNAME and an X- property that some
    // versions take as they are.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\nNICKNAME:Jo\r\n"
                             "CATEGORIES:a,b\r\nPRODID:-//Example//EN\r\nLABEL;TYPE=HOME:1 Main St\\nTown\r\n"
                             "MAILER:Mutt\r\nSORT-STRING:Doe\r\nCLASS:PUBLIC\r\nX-FOO:bar\r\nEND:VCARD\r\n";
    WriteCounts counts40, counts21;
    const std::string v40 = convert(card, Version::V40, true, &counts40);
    const std::string v21 = convert(card, Version::V21, true, &counts21);
    // 4.0 has no LABEL, MAILER, SORT-STRING or CLASS.
    QCOMPARE(counts40.carriedAsX, 4u);
    for (const char *line : {"X-LABEL;TYPE=home:1 Main St\\nTown\r\n", "X-MAILER:Mutt\r\n", "X-SORT-STRING:Doe\r\n",
                             "X-CLASS:PUBLIC\r\n", "NICKNAME:Jo\r\n", "X-FOO:bar\r\n"})
        QVERIFY2(v40.find(line) != std::string::npos, line);
    // 2.1 has no NICKNAME, CATEGORIES, PRODID, SORT-STRING or CLASS.
    QCOMPARE(counts21.carriedAsX, 5u);
    // LABEL and MAILER are 2.1 properties and keep their names, LABEL taking the bare HOME type
    // and its line break as =0D=0A.
    for (const char *line : {"X-NICKNAME:Jo\r\n", "X-CATEGORIES:a,b\r\n", "X-PRODID:-//Example//EN\r\n",
                             "LABEL;HOME;ENCODING=QUOTED-PRINTABLE:1 Main St=0D=0ATown\r\n", "MAILER:Mutt\r\n",
                             "X-SORT-STRING:Doe\r\n", "X-CLASS:PUBLIC\r\n", "X-FOO:bar\r\n"})
        QVERIFY2(v21.find(line) != std::string::npos, line);
}

void TestVCardFormats::leavesPhotosOut()
{
    // A base64 PHOTO that must vanish, beside a LOGO URI that must stay.
    const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRg==\r\n";
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\n" + photo +
                             "LOGO;VALUE=uri:https://example.org/l.png\r\nEND:VCARD\r\n";
    for (Version v : {Version::V30, Version::V40, Version::V21}) {
        WriteCounts counts;
        // Two copies of the card check that the count adds up per card, giving 2, and that the
        // output still parses as two cards without problems.
        const std::string out = convert(card + card, v, false, &counts);
        QCOMPARE(counts.photosLeftOut, 2u);
        QVERIFY2(out.find("PHOTO") == std::string::npos, versionName(v));
        QVERIFY2(out.find("LOGO") != std::string::npos, versionName(v));
        const ParseResult back = VCardSerialization::parse(out);
        QCOMPARE(back.cards.size(), 2u);
        QVERIFY(back.problems.empty());
    }
    // A card without a photo goes through as it was.
    const std::string plain = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;;\r\nFN:John Doe\r\nNOTE:no photo\r\nEND:VCARD\r\n";
    // Without a photo the 3.0 output equals the input octet for octet.
    QCOMPARE(convert(plain, Version::V30, false), plain);
}

void TestVCardFormats::keepsVersion30ByteForByte()
{
    // 3.0 through FormatWriter is exactly the 3.0 serializer's output, cards read as valid 3.0
    // byte for byte among them.
    std::vector<Card> cards = test::sharedCards();
    std::vector<Card> generated = generatedCards(50);
    cards.insert(cards.end(), generated.begin(), generated.end());
    std::string expected;
    // The plain 3.0 serializer's output is the reference the format writer must match.
    QVERIFY(VCardSerialization::serialize(cards, expected));
    std::string out;
    WriteCounts counts;
    QVERIFY(FormatWriter::serialize(
        cards, {Version::V30, true},
        [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        },
        &counts, nullptr));
    QVERIFY(out == expected);
    // Nothing was carried as X- and no photo left out, so the counts equal a default WriteCounts.
    QCOMPARE(counts, WriteCounts{});
    for (const Card &card : generated)
        QVERIFY(card.writtenAsIs());
}

void TestVCardFormats::roundTripsThroughOurReader_data()
{
    QTest::addColumn<Version>("version");
    QTest::addColumn<bool>("photos");
    QTest::addColumn<bool>("generated");
    // Twelve rows: shared or generated cards, times three versions, times photos on or off.
    for (bool generated : {false, true})
        for (Version v : {Version::V40, Version::V21, Version::V30})
            for (bool photos : {true, false})
                QTest::addRow("%s %s %s", generated ? "generated" : "shared", versionName(v),
                              photos ? "photos" : "no photos")
                    << v << photos << generated;
}

void TestVCardFormats::roundTripsThroughOurReader()
{
    QFETCH(Version, version);
    QFETCH(bool, photos);
    QFETCH(bool, generated);
    // Either set must hold more than 50 cards so the check covers a sizeable set.
    const std::vector<Card> cards = generated ? generatedCards(300) : test::sharedCards();
    QVERIFY(cards.size() > 50);
    std::string out;
    WriteCounts counts;
    QVERIFY(FormatWriter::serialize(
        cards, {version, photos},
        [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        },
        &counts, nullptr));
    const ParseResult back = VCardSerialization::parse(out);
    QString why;
    // Any parse problem fails the row, showing the first message.
    QVERIFY2(back.problems.empty(), back.problems.empty() ? "" : back.problems.front().message.c_str());
    QCOMPARE(back.cards.size(), cards.size());
    if (version != Version::V30) // 3.0 passes valid cards through with the lines they came with
        QVERIFY2(linesWithin(out, version == Version::V21 ? 76 : 75, &why), qPrintable(why));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Each card read back reports the version it was written in.
        QCOMPARE(back.cards[i].version, std::string(versionName(version)));
        QVERIFY2(sameCard(cards[i], back.cards[i], version, photos, &why),
                 qPrintable(QStringLiteral("card %1 (line %2): %3").arg(i).arg(cards[i].line).arg(why)));
    }
    if (version == Version::V40 || version == Version::V21)
        QVERIFY(counts.carriedAsX > 0); // both sets hold properties the version lacks
    // Photos are counted as left out exactly when photos are off, which needs at least one photo
    // in each set.
    QCOMPARE(counts.photosLeftOut > 0, !photos);
}

void TestVCardFormats::otherReadersAgree_data()
{
    QTest::addColumn<Version>("version");
    QTest::addColumn<QString>("reader");
    // Each version is checked by the outside readers that parse it; 2.1 only by libebook.
    QTest::newRow("3.0 vobject") << Version::V30 << QStringLiteral("vobject");
    QTest::newRow("3.0 libebook") << Version::V30 << QStringLiteral("libebook");
    QTest::newRow("4.0 vobject") << Version::V40 << QStringLiteral("vobject");
    QTest::newRow("4.0 ical.js") << Version::V40 << QStringLiteral("ical.js");
    QTest::newRow("2.1 libebook") << Version::V21 << QStringLiteral("libebook");
}

void TestVCardFormats::otherReadersAgree()
{
    QFETCH(Version, version);
    QFETCH(QString, reader);
    // Shared cards plus 60 generated ones, all written with photos.
    std::vector<Card> cards = test::sharedCards();
    std::vector<Card> generated = generatedCards(60);
    cards.insert(cards.end(), generated.begin(), generated.end());
    std::string out;
    QVERIFY(FormatWriter::serialize(
        cards, {version, true},
        [&](std::string_view chunk) {
            out.append(chunk);
            return true;
        },
        nullptr, nullptr));
    // What was written, as our reader reads it (checked against the source above), by name.
    const ParseResult back = VCardSerialization::parse(out);
    QStringList expected;
    for (const Card &card : back.cards)
        expected << test::propertyNames(card);

    // vobject and ical.js read a file, so the output goes to a temporary one that is removed with
    // dir.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.vcf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(out.data(), qint64(out.size()));
    file.close();
    QString error;
    QStringList actual;
    // libebook gets the bytes directly and takes no error argument, so error stays empty on that
    // branch.
    if (reader == QLatin1String("vobject"))
        actual = test::vobjectPropertyNames(path, &error);
    else if (reader == QLatin1String("ical.js"))
        actual = test::icaljsPropertyNames(path, &error);
    else
        actual = test::gnomePropertyNames(QByteArray::fromStdString(out));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Entries are compared by position; the PROFILE check splits each entry on blanks to look for
    // that name.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // vobject takes a PROFILE property (RFC 2426's example has one) for its own component
        // marker and refuses the card: its limit, whatever wrote the card.
        if (reader == QLatin1String("vobject") && expected[i].split(QLatin1Char(' ')).contains(QLatin1String("PROFILE")))
            continue;
        QCOMPARE(actual[i], expected[i]);
    }
}

void TestVCardFormats::hostileValues_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("note"); // what NOTE must read back as (unescaped)

    // Two million octets and a final é: 2.1 must still keep every line within 76 octets and read
    // the value back whole.
    QTest::newRow("huge value") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nFN:B A\r\nNOTE:" +
                                       QByteArray(2'000'000, 'x') + "é\r\nEND:VCARD\r\n"
                                << QByteArray(2'000'000, 'x') + "é";
    // Lines ended by CR alone must still parse, and the escaped \n in NOTE reads back as a real
    // line break.
    QTest::newRow("CR-only lines") << QByteArray("BEGIN:VCARD\rVERSION:3.0\rN:A;B;;;\rFN:B A\rNOTE:one\\ntwo\rEND:VCARD\r")
                                   << QByteArray("one\ntwo");
    // Bytes that are not UTF-8 in a card made in code: read as Windows-1252 on the way, so that
    // what goes out is UTF-8 and says so.
    QTest::newRow("invalid UTF-8 from code")
        << QByteArray() // made below with Card::fromProperties
        << QByteArray("ab\xC3\x83" "cd");
    // 74 equals signs each become =3D in quoted-printable, so 2.1 must fold inside the encoded
    // run; the blanks at the end and around the line break must read back unchanged.
    QTest::newRow("equals signs and trailing blanks")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nFN:B A\r\nNOTE:" + QByteArray(74, '=') +
                      " \\n \r\nEND:VCARD\r\n")
        << QByteArray(74, '=') + " \n ";
}

void TestVCardFormats::hostileValues()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, note);
    std::vector<Card> cards;
    // An empty input marks the row whose card is built from properties rather than parsed.
    if (input.isEmpty()) {
        // A lone 0xC3 lead byte without its continuation makes the text invalid UTF-8; read as
        // Windows-1252 it is Ã, whose UTF-8 is C3 83, hence the row's expected note.
        Property fn{"", "FN", {}, "ab\xC3" "cd"};
        cards.push_back(Card::fromProperties({fn, Property{"", "NOTE", {}, "ab\xC3" "cd"}}));
    } else {
        cards = VCardSerialization::parse(input.toStdString()).cards;
    }
    QCOMPARE(cards.size(), 1u);
    for (Version v : {Version::V21, Version::V40, Version::V30}) {
        std::string out;
        WriteCounts counts;
        std::string error;
        const bool ok = FormatWriter::write(cards.front(), {v, true}, out, &counts, &error);
        if (!ok && input.isEmpty() && v != Version::V21)
            continue; // the 3.0 writer refuses text that is not UTF-8; 2.1 repairs it
        QVERIFY2(ok, error.c_str());
        QString why;
        // Only 2.1 is held to its 76-octet limit here; for the others the huge limit leaves just
        // the CRLF and bare CR or LF checks.
        QVERIFY2(linesWithin(out, v == Version::V21 ? 76 : 1'000'000'000, &why), qPrintable(why));
        const ParseResult back = VCardSerialization::parse(out);
        QCOMPARE(back.cards.size(), 1u);
        // The first NOTE read back must exist, and its text() must equal the row's unescaped note.
        const std::optional<Property> p = back.cards.front().find("NOTE");
        QVERIFY(p);
        QCOMPARE(QByteArray::fromStdString(p->text()), note);
        // Every output must be valid UTF-8, the repaired card included.
        QVERIFY(text::isValidUtf8(out));
    }
}

// The writers split most cards from their bytes instead of asking the reader to decode them: the
// properties they get that way must be the reader's, down to the line numbers. `fast` says
// whether the card is one the split takes (else the reader decodes it).
void TestVCardFormats::splitAgreesWithTheReader_data()
{
    QTest::addColumn<QByteArray>("body"); // between VERSION:3.0 and END:VCARD
    QTest::addColumn<bool>("fast");

    // About 3 MB of photo octets, folded as one 3.0 property, check that the split handles a very
    // long folded value.
    std::string photo = "\xFF\xD8\xFF\xE0";
    for (unsigned i = 0; photo.size() < 3'000'000; ++i)
        photo.push_back(char(i * 7919 >> 3));
    std::string encoded;
    text::base64Encode(photo, encoded);
    std::string photoLines;
    Writer::appendFolded("PHOTO;ENCODING=b;TYPE=JPEG:" + encoded, photoLines);

    // Rows marked true must be split: escapes, a group, lower-case TYPE values, empty parameter
    // values and an empty value.
    QTest::newRow("plain") << QByteArray("TEL;TYPE=CELL,pref:+44 20 7946 0018\r\nitem1.EMAIL;type=INTERNET:a@b.org\r\n"
                                         "NOTE:a\\, b\\; c\\nd\\\\e: f\r\nX-EMPTY;X-P=;X-Q=a,,b:\r\n")
                           << true;
    QTest::newRow("lower-case names") << QByteArray("tel;type=cell:1\r\nItem2.x-Custom;x-Param=Mixed:Value\r\n") << true;
    // Folds made of CRLF and a blank or tab fall between whole UTF-8 characters, and a
    // continuation line holding only a blank is allowed.
    QTest::newRow("folds at character boundaries")
        << QByteArray("NOTE:Zo\xC3\xAB\r\n M\xC3\xBC\r\n\tller\r\n \r\nFN:x\r\n") << true;
    // A fold through the middle of a two-octet UTF-8 character sends the card to the reader.
    QTest::newRow("fold inside UTF-8") << QByteArray("NOTE:Zo\xC3\r\n \xABM\r\n") << false;
    // Text that merely looks like quoted-printable is taken as it is, since no ENCODING says
    // otherwise.
    QTest::newRow("QP-looking value") << QByteArray("NOTE:caf=C3=A9=\r\nNOTE:=\r\n =41\r\n") << true;
    // A declared QUOTED-PRINTABLE encoding is left to the reader.
    QTest::newRow("QP declared") << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:caf=C3=A9\r\n") << false;
    QTest::newRow("huge photo") << QByteArray::fromStdString(photoLines) << true;
    // ENCODING=B in upper case is split, while ENCODING=BASE64 in the next row is not.
    QTest::newRow("photo ENCODING=B") << QByteArray("PHOTO;ENCODING=B;TYPE=PNG:iVBORw0KGgo=\r\n") << true;
    QTest::newRow("photo ENCODING=BASE64") << QByteArray("PHOTO;ENCODING=BASE64;TYPE=PNG:iVBORw0KGgo=\r\n") << false;
    // Each false row from here holds something the split does not take: bad base64, data: URIs,
    // quoted parameters, CHARSET, bare parameters, a blank before the colon, a second VERSION, a
    // lone CR, an empty line or a nested card.
    QTest::newRow("bad base64") << QByteArray("PHOTO;ENCODING=b:*not base64*\r\n") << false;
    QTest::newRow("photo as data: URI") << QByteArray("PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n") << false;
    QTest::newRow("data: after blanks") << QByteArray("URL: data:text/plain,hi\r\n") << false;
    QTest::newRow("quoted parameter") << QByteArray("EMAIL;TYPE=\"work,home\":a@b.org\r\n") << false;
    QTest::newRow("colon inside quotes") << QByteArray("X-A;X-P=\"a:b;c\":v\r\n") << false;
    QTest::newRow("CHARSET") << QByteArray("NOTE;CHARSET=UTF-8:caf\xC3\xA9\r\n") << false;
    QTest::newRow("bare parameter") << QByteArray("TEL;CELL:1\r\n") << false;
    QTest::newRow("blank before colon") << QByteArray("NOTE :x\r\n") << false;
    // VERSION and BEGIN behind a group are ordinary properties and are split.
    QTest::newRow("grouped VERSION and BEGIN") << QByteArray("a.VERSION:9\r\nb.BEGIN:x\r\n") << true;
    QTest::newRow("second VERSION") << QByteArray("VERSION:3.0\r\n") << false;
    QTest::newRow("lone CR in a value") << QByteArray("NOTE:a\rb\r\n") << false;
    QTest::newRow("empty line") << QByteArray("NOTE:a\r\n\r\nTEL:1\r\n") << false;
    QTest::newRow("nested card") << QByteArray("AGENT:\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:C;D;;;\r\nFN:D C\r\nEND:VCARD\r\n")
                                 << false;
}

void TestVCardFormats::splitAgreesWithTheReader()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fast);
    // Each body sits in a minimal 3.0 card with N and FN.
    const std::string input = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nFN:B A\r\n" + body.toStdString() + "END:VCARD\r\n";
    // The same at the end of a file without a last line end.
    for (const std::string_view bytes : {std::string_view(input), std::string_view(input).substr(0, input.size() - 2)}) {
        const ParseResult parsed = VCardSerialization::parse(bytes);
        QVERIFY(!parsed.cards.empty());
        // splitProperties returns nothing when the card is left to the reader; otherwise its list
        // must equal properties() exactly.
        const std::optional<std::vector<Property>> split = FormatWriter::splitProperties(parsed.cards.front());
        QCOMPARE(split.has_value(), fast);
        if (split)
            QVERIFY(*split == parsed.cards.front().properties());
    }
}

void TestVCardFormats::splitAgreesOnEveryKnownCard()
{
    std::vector<Card> cards = test::sharedCards();
    const std::size_t shared = cards.size();
    // Every .vcf file under the regressions directory of the source tree is added after the shared
    // cards.
    QDirIterator it(QStringLiteral(PELLUMO_SOURCE_DIR "/tests/vcard/regressions"), {QStringLiteral("*.vcf")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (Card &card : VCardSerialization::parse(file.readAll().toStdString()).cards)
            cards.push_back(std::move(card));
    }
    // Cards before index known come from files; the generated cards after it must all take the
    // split.
    const std::size_t known = cards.size();
    for (Card &card : generatedCards(60))
        cards.push_back(std::move(card));
    // splitShared counts shared cards that took the split, so the test fails if none did.
    std::size_t splitShared = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::optional<std::vector<Property>> split = FormatWriter::splitProperties(cards[i]);
        if (!split) {
            QVERIFY2(i < known, "a generated card was not split");
            continue;
        }
        if (i < shared)
            ++splitShared;
        const std::vector<Property> decoded = cards[i].properties();
        if (*split != decoded) {
            std::string diff = "card at line " + std::to_string(cards[i].line) + ":";
            // Only the first differing property is named, or "none" when the decoded list is the
            // shorter one.
            for (std::size_t k = 0; k < std::max(split->size(), decoded.size()); ++k)
                if (k >= split->size() || k >= decoded.size() || (*split)[k] != decoded[k]) {
                    diff += " property " + std::to_string(k) + " (" +
                            (k < decoded.size() ? decoded[k].name : std::string("none")) + ")";
                    break;
                }
            QFAIL(diff.c_str());
        }
    }
    QVERIFY2(splitShared > 0, "no shared card took the split");
    // Every card, split or not, must also be written the same by the fast and the reader-based
    // writer.
    for (const Card &card : cards) {
        const std::string why = writersDisagree(card);
        QVERIFY2(why.empty(), why.c_str());
    }
    // Reports the share of shared cards split for information; it does not fail the test.
    qInfo("%zu of %zu shared cards split, the rest decoded by the reader", splitShared, shared);
}


void TestVCardFormats::shortcutsWriteTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("body"); // between VERSION:3.0 and END:VCARD

    // A 4 MB PNG, and the lines of a 3.0 card that hold it.
    std::string png = "\x89PNG\r\n\x1a\n";
    // The 8-byte signature followed by zeros up to 4,000,000 octets; the generator below
    // overwrites all but the signature.
    png.resize(4'000'000, '\0');
    std::uint32_t seed = 6350;
    // A linear congruential step fills the bytes from a fixed seed, so the photo is the same on
    // each run.
    std::generate(png.begin() + 8, png.end(), [&] { return char((seed = seed * 1103515245u + 12345u) >> 23); });
    std::string base64;
    text::base64Encode(png, base64);
    std::string photoLines;
    Writer::appendFolded("PHOTO;TYPE=PNG;ENCODING=b:" + base64, photoLines);

    QTest::newRow("plain") << QByteArray("TEL;TYPE=CELL,pref:+44 20 7946 0018\r\nitem1.EMAIL;type=INTERNET:a@b.org\r\n"
                                         "NOTE:a\\, b\\; c\\nd\\\\e: f\r\nX-EMPTY;X-P=;X-Q=a,,b:\r\nGEO:1.5;-2\r\n");
    // Types 2.1 writes bare, an X- type, a type with a blank and PREF; both writers must turn them
    // into the same parameters.
    QTest::newRow("types 2.1 knows and not") << QByteArray("TEL;TYPE=cell,x-own,Custom Thing,pref:1\r\n"
                                                           "ADR;TYPE=dom,intl:;;a;b;;;\r\n");
    // Both NOTE and FN split a UTF-8 character across a fold.
    QTest::newRow("fold inside UTF-8") << QByteArray("NOTE:Zo\xC3\r\n \xABM\r\nFN:Zo\xC3\r\n \xAB\r\n");
    QTest::newRow("QP-looking values") << QByteArray("NOTE:caf=C3=A9=\r\nNOTE:=\r\n =41\r\nTITLE:=0D=0A\r\n");
    QTest::newRow("long and blank-edged")
        << QByteArray("NOTE:" + QByteArray(200, 'a') + "\r\nTITLE: lead\r\nROLE:trail \r\n");
    QTest::newRow("params with quotes") << QByteArray("EMAIL;TYPE=\"work,home\":a@b.org\r\nX-A;X-P=\"a:b;c\":v\r\n");
    QTest::newRow("huge photo") << QByteArray::fromStdString(photoLines);
    // The base64 rows vary padding, bits past the end, missing or extra padding, blanks inside,
    // the URL-safe alphabet and an empty value; whatever each writer does with them, both must
    // give the same bytes.
    QTest::newRow("photo, one pad") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n");
    QTest::newRow("photo, two pads") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4A==\r\n");
    QTest::newRow("photo, bits past the end") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4B==\r\nLOGO;ENCODING=b;TYPE=GIF:R0lGOD=\r\n");
    QTest::newRow("photo, no padding") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo\r\n");
    QTest::newRow("photo, too much padding") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGg===\r\n");
    QTest::newRow("photo, blanks inside") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:/9j/ 4AAQ\r\n  SkZJRg==\r\n");
    QTest::newRow("photo, URL-safe alphabet") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:_9j_4AAQ\r\n");
    // Without TYPE, or with an empty or blank-led one, the photo's type must be chosen the same
    // way by both writers.
    QTest::newRow("photo without TYPE") << QByteArray("PHOTO;ENCODING=b:iVBORw0KGgoAAAANSUhEUg==\r\n");
    QTest::newRow("photo, empty TYPE") << QByteArray("PHOTO;ENCODING=b;TYPE=:iVBORw0KGgoAAAANSUhEUg==\r\n");
    QTest::newRow("photo, TYPE after a blank one")
        << QByteArray("PHOTO;ENCODING=b;TYPE=,JPEG;TYPE=PNG:iVBORw0KGgoAAAANSUhEUg==\r\n");
    QTest::newRow("photo, empty value") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:\r\n");
    // KEY and SOUND are binary like PHOTO but are not left out when photos are.
    QTest::newRow("key and sound") << QByteArray("KEY;ENCODING=b;TYPE=PGP:mQENBF==\r\nSOUND;ENCODING=b;TYPE=WAVE:UklGRg==\r\n");
    // Base64 values of the two properties that yield KIND in 4.0, as rows of the first test show.
    QTest::newRow("binary values read for what they say")
        << QByteArray("X-ABSHOWAS;ENCODING=b;TYPE=TEXT:Q09NUEFOWQ==\r\nX-ADDRESSBOOKSERVER-KIND;ENCODING=b;TYPE=TEXT:Z3JvdXA=\r\n");
    // A grouped photo with an extra parameter.
    QTest::newRow("grouped photo") << QByteArray("item3.PHOTO;ENCODING=b;TYPE=JPEG;X-A=b:/9j/4AAQ\r\n");
}

void TestVCardFormats::shortcutsWriteTheSameBytes()
{
    QFETCH(QByteArray, body);
    const std::string input = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nFN:B A\r\n" + body.toStdString() + "END:VCARD\r\n";
    // crOnly turns every LF into CR and then collapses each run of CRs, so every CRLF becomes a
    // lone CR.
    std::string crOnly = input;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    crOnly.erase(std::unique(crOnly.begin(), crOnly.end(), [](char a, char b) { return a == '\r' && b == '\r'; }),
                 crOnly.end());
    // Each card is checked as written, without its last CRLF, and with CR-only line ends.
    for (const std::string_view bytes : {std::string_view(input), std::string_view(input).substr(0, input.size() - 2),
                                         std::string_view(crOnly)}) {
        const ParseResult parsed = VCardSerialization::parse(bytes);
        QVERIFY(!parsed.cards.empty());
        const std::string why = writersDisagree(parsed.cards.front());
        QVERIFY2(why.empty(), why.c_str());
    }
    // One writer after the other: what a card keeps must not reach the next.
    const ParseResult both = VCardSerialization::parse(input + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:C;D;;;\r\nFN:D C\r\n"
                                                                "PHOTO;ENCODING=b:iVBORw0KGgo=\r\nEND:VCARD\r\n" + input);
    QCOMPARE(both.cards.size(), 3u);
    for (const Card &card : both.cards) {
        const std::string why = writersDisagree(card);
        QVERIFY2(why.empty(), why.c_str());
    }
}

// Runs the suite with a core application and no GUI.
QTEST_GUILESS_MAIN(TestVCardFormats)
#include "tst_vcardformats.moc"
