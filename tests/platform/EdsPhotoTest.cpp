// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Photos linked from cards of Evolution Data Server's system book, on the private session bus: the
// photos the service stored for the book go back into the exported card; a link to anything else
// stays a link, so that a crafted card cannot pull a local file (mail, the book's own database)
// into an export.
#include "EdsTestBook.h"

#include "core/addressbook/ContactStore.h"
#include "core/vcard/VCardSerialization.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellumo;

namespace {

// The fixed bytes that start every generated image. The explicit length of 11 keeps the embedded
// zero bytes, which would otherwise end the string.
const QByteArray jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);

// The header, then bytes of value size × 7 truncated to a char, cut to `size`. For example,
// jpeg(4000) has byte 11 = 77 and byte 12 = 84; jpeg(5) is the first 5 header bytes.
QByteArray jpeg(qsizetype size)
{
    QByteArray bytes = jpegStart;
    while (bytes.size() < size)
        bytes += char(bytes.size() * 7);
    return bytes.left(size);
}

// A vCard 3.0 whose PHOTO is a file URI of `path`. The uid serves as its UID, given name and FN,
// so a test row can find the contact by uid.
QByteArray linkCard(const QString &uid, const QString &path)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid.toUtf8() + "\r\nN:Link;" + uid.toUtf8() +
           ";;;\r\nFN:" + uid.toUtf8() + "\r\nPHOTO;VALUE=uri:" + QUrl::fromLocalFile(path).toEncoded() +
           "\r\nEND:VCARD\r\n";
}

// Makes the parent folders first. Returns true only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class EdsPhotoTest : public QObject
{
    Q_OBJECT

    const QByteArray m_photo = jpeg(4000);
    // Filled from the service's data folder once the stored card is added; the checks fail if the
    // service put no photo there.
    QString m_photos; // the service's photo folder of the system book
    QList<Contact> m_contacts;

private slots:
    // The card with an inline photo goes in first. The service writes that photo into the book's
    // photo folder, and its file is taken as storedPhoto before the test adds files of its own
    // there.
    void initTestCase()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QByteArray stored = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:stored\r\nN:Photo;Stored;;;\r\nFN:Stored\r\n"
                                  "PHOTO;ENCODING=b;TYPE=JPEG:" +
                                  m_photo.toBase64() + "\r\nEND:VCARD\r\n";
        QString error;
        QVERIFY2(test::addToSystemBook(QList<QByteArray>{stored}, &error), qPrintable(error));
        m_photos = data + QStringLiteral("/evolution/addressbook/system/photos");
        QVERIFY2(!QDir(m_photos).entryList(QDir::Files).isEmpty(), "the service keeps photos elsewhere");
        const QString storedPhoto = m_photos + QLatin1Char('/') + QDir(m_photos).entryList(QDir::Files).constFirst();

        const QString mail = data + QStringLiteral("/evolution/mail/local/cur/1.eml");
        QVERIFY(writeFile(mail, "From: bank@example.org\r\n\r\nYour PIN is 1234\r\n"));
        QVERIFY(writeFile(m_photos + QStringLiteral("/notes.image-2FJPEG"), "not an image at all"));
        // 21 × 1024 × 1024 = 22,020,096 bytes, over the 20 MB limit its data row names.
        QVERIFY(writeFile(m_photos + QStringLiteral("/huge.image-2FJPEG"), jpeg(21 * 1024 * 1024)));
        QVERIFY(QFile::link(mail, m_photos + QStringLiteral("/mail.image-2FJPEG")));
        QVERIFY(QFile::link(storedPhoto, m_photos + QStringLiteral("/again.image-2FJPEG")));
        QCOMPARE(::mkfifo(QFile::encodeName(m_photos + QStringLiteral("/fifo.image-2FJPEG")).constData(), 0600), 0);
        // A photo of the same bytes as m_photo, but in another book's folder, so only its place
        // differs from the stored photo.
        const QString otherBook = data + QStringLiteral("/evolution/addressbook/other-book/photos/x.image-2FJPEG");
        QVERIFY(writeFile(otherBook, m_photo));

        // Ten cards, each linking to one prepared path, with the uid its data row looks for.
        const QList<QByteArray> links = {
            linkCard(QStringLiteral("mail"), mail),
            linkCard(QStringLiteral("database"), data + QStringLiteral("/evolution/addressbook/system/contacts.db")),
            linkCard(QStringLiteral("not-an-image"), m_photos + QStringLiteral("/notes.image-2FJPEG")),
            linkCard(QStringLiteral("too-large"), m_photos + QStringLiteral("/huge.image-2FJPEG")),
            linkCard(QStringLiteral("symlink-to-mail"), m_photos + QStringLiteral("/mail.image-2FJPEG")),
            linkCard(QStringLiteral("fifo"), m_photos + QStringLiteral("/fifo.image-2FJPEG")),
            linkCard(QStringLiteral("other-book"), otherBook),
            linkCard(QStringLiteral("dot-dot"), m_photos + QStringLiteral("/../contacts.db")),
            linkCard(QStringLiteral("symlink-to-photo"), m_photos + QStringLiteral("/again.image-2FJPEG")),
            linkCard(QStringLiteral("through-dot"), m_photos + QStringLiteral("/./") + QFileInfo(storedPhoto).fileName()),
        };
        QVERIFY2(test::addToSystemBook(links, &error), qPrintable(error));
        // The database link then names a real file, not a missing one.
        QVERIFY(QFile::exists(data + QStringLiteral("/evolution/addressbook/system/contacts.db")));

        const std::shared_ptr<ContactStore> store = ContactStore::open(QStringLiteral("eds:"));
        QVERIFY(store->enumerateContacts([this](Contact &&c) { m_contacts.append(std::move(c)); }, &error));
        // The ten link cards plus the stored card.
        QCOMPARE(m_contacts.size(), links.size() + 1);
    }

    void photosOfTheBookOnly_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("a photo the service stored") << "stored" << true;
        QTest::newRow("the service's mail") << "mail" << false;
        QTest::newRow("the book's database") << "database" << false;
        QTest::newRow("the database through ..") << "dot-dot" << false;
        QTest::newRow("not an image, in the photo folder") << "not-an-image" << false;
        QTest::newRow("over 20 MB, in the photo folder") << "too-large" << false;
        QTest::newRow("a symlink from the photo folder to mail") << "symlink-to-mail" << false;
        QTest::newRow("a FIFO in the photo folder") << "fifo" << false;
        QTest::newRow("a symlink in the photo folder to a photo there") << "symlink-to-photo" << true;
        QTest::newRow("a photo of the folder named through .") << "through-dot" << true;
        QTest::newRow("another book's photo folder") << "other-book" << false;
    }
    void photosOfTheBookOnly()
    {
        QFETCH(QString, uid);
        QFETCH(bool, inlined);
        const auto contact = std::find_if(m_contacts.cbegin(), m_contacts.cend(),
                                          [&](const Contact &c) { return c.identifier == uid; });
        QVERIFY(contact != m_contacts.cend());
        QString error;
        const QByteArray card = ContactStore::open(QStringLiteral("eds:"))->cardData(*contact, &error);
        QVERIFY2(!card.isEmpty(), qPrintable(error));
        const std::optional<vcard::Card> read = vcard::Card::fromSource(card.toStdString());
        QVERIFY(read);
        const std::optional<vcard::Property> photo = read->find("PHOTO");
        QVERIFY(photo);
        QCOMPARE(photo->binary, inlined);
        if (inlined) {
            QVERIFY(photo->value == m_photo.toStdString());
        } else {
            QVERIFY2(photo->text().starts_with("file:///"), photo->text().c_str());
            QVERIFY(!card.contains("PIN") && !card.contains("SQLite"));
        }
    }
};

// QTEST_GUILESS_MAIN runs the test under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(EdsPhotoTest)
#include "EdsPhotoTest.moc"
