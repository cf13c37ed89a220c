// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/SampleContactStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace pellumo {

namespace {

// One writing system's pool of names; namesAt() indexes the given and family lists independently.
struct Script
{
    QStringList given;
    QStringList family;
};

const QList<Script> &scripts()
{
    // Built on the first call; entry 0 is the Latin pool, which namesAt() uses for every index not
    // divisible by 3.
    static const QList<Script> all = {
        {{"Anna",    "Ben",   "Chloé", "David", "Émile", "Fatima", "Grace",   "Hugo",
          "Ingrid",  "Jonas", "Karin", "Lukas", "María", "Noah",   "Olivia",  "Paweł",
          "Quentin", "Rosa",  "Søren", "Tomás", "Ulla",  "Vera",   "William", "Zoë"},
         {"Andersen", "Bauer",    "Castillo", "Dubois",       "Eriksson", "Fischer", "García",  "Hoffmann",
          "Ivanović", "Jansen",   "Kowalski", "Lefèvre",      "Müller",   "Nowak",   "O'Brien", "Petit",
          "Rossi",    "Schröder", "Taylor",   "van der Berg", "Weiß",     "Yılmaz"}},
        {{"Αλέξανδρος", "Ελένη", "Γιώργος", "Μαρία", "Νίκος", "Σοφία"},
         {"Παπαδόπουλος", "Γεωργίου", "Οικονόμου", "Καραγιάννη"}},
        {{"Алексей", "Ольга", "Дмитрий", "Наталья", "Сергей", "Юлия"},
         {"Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов"}},
        {{"محمد", "فاطمة", "علي", "مريم", "يوسف"}, {"الحسن", "العلي", "منصور", "حداد"}},
        {{"דוד", "שרה", "יוסף", "רחל"}, {"כהן", "לוי", "מזרחי"}},
        {{"伟", "芳", "娜", "磊", "静"}, {"王", "李", "张", "刘", "陈"}},
        {{"さくら", "翔太", "陽菜", "蓮", "結衣"}, {"佐藤", "鈴木", "高橋", "田中"}},
        {{"민준", "서연", "지호", "하은"}, {"김", "이", "박", "최"}},
        {{"आरव", "प्रिया", "अर्जुन", "अनन्या"}, {"शर्मा", "वर्मा", "पटेल"}},
        {{"สมชาย", "สุดา", "ณัฐ"}, {"ใจดี", "ศรีสุข"}},
    };
    return all;
}

// Which names person `index` has; deterministic, spread over the scripts (Latin the most).
void namesAt(int index, QString *given, QString *family)
{
    const QList<Script> &all = scripts();
    // Every third person takes one of the 9 other pools in turn: index 0 gives 1 + 0 % 9 = pool 1,
    // index 3 gives pool 2, index 27 gives 1 + 9 % 9 = pool 1 again.
    const int script = index % 3 == 0 ? 1 + (index / 3) % int(all.size() - 1) : 0;
    const Script &pool = all[script];
    *given = pool.given[(index * 7 + 3) % pool.given.size()];
    *family = pool.family[(index * 11 + index / 5) % pool.family.size()];
    // Index 7 (7 % 29 == 7) loses its given name, index 4 (4 % 23 == 4) its family name, and index
    // 50 both, so cardAt() falls back to the organisation for its FN.
    if (index % 29 == 7)
        given->clear(); // only a family name: listed as "No name"
    if (index % 23 == 4)
        family->clear();
    if (index % 97 == 50) {
        given->clear(); // no name at all, only an organisation
        family->clear();
    }
}

QString escaped(QString text)
{
    // Backslashes first, so the backslashes added before commas and semicolons are not doubled
    // again.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(','), QLatin1String("\\,"));
    text.replace(QLatin1Char(';'), QLatin1String("\\;"));
    return text;
}

// The photos are made-up portraits (a white figure on a coloured ground) kept as PNG files in the
// library's resources, one for every person who has a photo.
QByteArray photoAt(int index)
{
    // The index zero-padded to three digits: person 2 reads photo-002.png.
    QFile file(QStringLiteral(":/pellumo/sample-photos/photo-%1.png").arg(index, 3, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "The sample photo" << file.fileName() << "is missing";
        // An empty photo makes cardAt() leave out the PHOTO line instead of failing the card.
        return {};
    }
    return file.readAll();
}

// Folds a line at 75 octets, between UTF-8 sequences.
QByteArray folded(const QByteArray &line)
{
    QByteArray out;
    qsizetype start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Moves the cut back over UTF-8 continuation bytes (10xxxxxx) so that no multi-byte
        // character is split between lines.
        while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        // A 160-octet ASCII line becomes pieces of 75, 74 and 11 octets, each ending in CRLF and
        // each continuation starting with a space.
        out += line.mid(start, cut - start) + "\r\n ";
        start = cut;
        limit = 74;
    }
    return out + line.mid(start) + "\r\n";
}

} // namespace

QString SampleContactStore::uri() const
{
    return QStringLiteral("sample");
}

Contact SampleContactStore::contactAt(int index)
{
    Contact contact;
    // One-based and zero-padded: index 0 is "sample-0001"; the offset keeps the zero-based index
    // that cardData() looks up.
    contact.identifier = QStringLiteral("sample-%1").arg(index + 1, 4, 10, QLatin1Char('0'));
    namesAt(index, &contact.givenName, &contact.familyName);
    contact.handle.location = contact.identifier;
    contact.handle.offset = index;
    return contact;
}

QByteArray SampleContactStore::cardAt(int index)
{
    const Contact contact = contactAt(index);
    // trimmed() drops the space left by a missing given or family name.
    QString formatted = (contact.givenName + QLatin1Char(' ') + contact.familyName).trimmed();
    const QString organisation = QStringLiteral("Example Works %1").arg(index % 7 + 1);
    if (formatted.isEmpty())
        formatted = organisation;
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    card += folded("UID:" + contact.identifier.toUtf8());
    card += folded("N:" + escaped(contact.familyName).toUtf8() + ';' + escaped(contact.givenName).toUtf8() +
                   ";;;");
    card += folded("FN:" + escaped(formatted).toUtf8());
    card += folded("ORG:" + organisation.toUtf8());
    card +=
        folded(QStringLiteral("TEL;TYPE=CELL:+1 555 %1").arg(1000 + index, 4, 10, QLatin1Char('0')).toUtf8());
    card += folded(QStringLiteral("EMAIL;TYPE=INTERNET:person%1@example.org").arg(index + 1).toUtf8());
    // Only indexes with index % 5 == 2 have a photo, base64-encoded and then folded like any other
    // line.
    if (const QByteArray photo = index % 5 == 2 ? photoAt(index) : QByteArray(); !photo.isEmpty())
        card += folded("PHOTO;ENCODING=b;TYPE=PNG:" + photo.toBase64());
    card += "END:VCARD\r\n";
    return card;
}

bool SampleContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *)
{
    // Each enumeration delivers the same 320 contacts in index order and never fails, so error is
    // left untouched.
    for (int index = 0; index < count; ++index)
        deliver(contactAt(index));
    return true;
}

QByteArray SampleContactStore::cardData(const Contact &contact, QString *error) const
{
    const qint64 index = contact.handle.offset;
    // The offset must be in range and regenerate the same identifier, so a contact whose offset
    // and identifier do not match is refused.
    if (index < 0 || index >= count || contactAt(int(index)).identifier != contact.identifier) {
        if (error)
            *error = QCoreApplication::translate("SampleContactStore", "The sample book has no contact %1")
                         .arg(contact.identifier);
        return {};
    }
    // The card is generated again on each request rather than kept.
    return cardAt(int(index));
}

} // namespace pellumo
