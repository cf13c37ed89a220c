#include "platform/VcfFileContactStore.h"

#include "platform/ContactCardReader.h"
#include "platform/vcard/VCardSerialization.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <string_view>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct VcfFileContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(VcfFileContactStore)
};

bool lineIs(std::string_view line, std::string_view word)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.size() != word.size())
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i] >= 'a' && line[i] <= 'z' ? char(line[i] - 'a' + 'A') : line[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// The byte range of a card kept in a handle still holds a whole card.
bool looksLikeCard(std::string_view bytes)
{
    const std::size_t firstEnd = bytes.find('\n');
    if (firstEnd == std::string_view::npos || !lineIs(bytes.substr(0, firstEnd), "BEGIN:VCARD"))
        return false;
    std::string_view rest = bytes;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    const std::size_t lastStart = rest.rfind('\n');
    return lastStart != std::string_view::npos && lineIs(rest.substr(lastStart + 1), "END:VCARD");
}

} // namespace

VcfFileContactStore::VcfFileContactStore(QString path) : m_path(std::move(path)) {}

QString VcfFileContactStore::uri() const
{
    return QStringLiteral("file:") + m_path;
}

bool VcfFileContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    QFile file(m_path);
    if (QFileInfo(m_path).isDir()) {
        if (error)
            *error = VcfFileContactStoreTexts::tr("%1 is a folder; use vdir: for a folder of vCards").arg(m_path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = VcfFileContactStoreTexts::tr("Cannot read %1: %2").arg(m_path, file.errorString());
        return false;
    }
    // Mapped, not read: the pages of photos the scan passes over are not kept.
    const qint64 size = file.size();
    std::string fallback;
    const char *data = nullptr;
    if (size > 0) {
        data = reinterpret_cast<const char *>(file.map(0, size));
        if (!data) {
            const QByteArray bytes = file.readAll();
            if (bytes.size() != size) {
                if (error)
                    *error = VcfFileContactStoreTexts::tr("Cannot read %1: %2").arg(m_path, file.errorString());
                return false;
            }
            fallback.assign(bytes.constData(), std::size_t(bytes.size()));
            data = fallback.data();
        }
    }
    const std::string_view all(data ? data : "", std::size_t(size));

    // Read the file a piece at a time, so that only one piece's cards are in memory at once. A
    // piece ends after an END:VCARD that closes every BEGIN:VCARD before it; whatever lies between
    // cards goes to the reader with the next piece, so its problems are reported as usual.
    const QByteArray fileName = m_path.toUtf8();
    const std::string_view name(fileName.constData(), std::size_t(fileName.size()));
    std::size_t position = 0;
    std::size_t lineNumber = 0;
    std::size_t pieceStart = 0;
    std::size_t pieceLine = 1;
    int depth = 0;
    int ordinal = 0;
    constexpr std::size_t pieceSize = 256 * 1024;
    auto readPiece = [&](std::size_t end) {
        const std::string_view piece = all.substr(pieceStart, end - pieceStart);
        vcard::ParseResult result = vcard::VCardSerialization::parse(piece, name);
        ContactCardReader::logProblems(result.problems, pieceLine);
        std::size_t searchFrom = 0;
        for (const vcard::Card &card : result.cards) {
            ++ordinal;
            // The card's bytes are a copy of the file's: find where they start.
            std::size_t at = piece.find(card.source, searchFrom);
            if (at == std::string_view::npos)
                at = piece.find(card.source);
            Contact contact;
            contact.identifier = QString::number(ordinal);
            contact.givenName = QString::fromStdString(card.givenName());
            contact.familyName = QString::fromStdString(card.familyName());
            contact.handle.location = m_path;
            if (at != std::string_view::npos) {
                contact.handle.offset = qint64(pieceStart + at);
                contact.handle.length = qint64(card.source.size());
                searchFrom = at + card.source.size();
            }
            deliver(std::move(contact));
        }
        pieceStart = end;
        pieceLine = lineNumber + 1;
    };
    while (position < all.size()) {
        std::size_t lineEnd = all.find('\n', position);
        lineEnd = lineEnd == std::string_view::npos ? all.size() : lineEnd + 1;
        const std::string_view line = all.substr(position, lineEnd - position);
        ++lineNumber;
        const std::string_view content = line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0));
        if (lineIs(content, "BEGIN:VCARD")) {
            ++depth;
        } else if (depth > 0 && lineIs(content, "END:VCARD")) {
            // Pieces of a few hundred kilobytes: one reader call per card would cost more than
            // the reading.
            if (--depth == 0 && lineEnd - pieceStart >= pieceSize) {
                position = lineEnd;
                readPiece(lineEnd);
                continue;
            }
        }
        position = lineEnd;
    }
    if (pieceStart < all.size())
        readPiece(all.size());
    return true;
}

QByteArray VcfFileContactStore::cardData(const Contact &contact, QString *error) const
{
    const std::optional<QList<QByteArray>> cards = cardData(QList<Contact>{contact}, error);
    return cards ? cards->constFirst() : QByteArray();
}

std::optional<QList<QByteArray>> VcfFileContactStore::cardData(const QList<Contact> &contacts,
                                                               QString *error) const
{
    // One open file for all cards instead of one per card.
    QList<QByteArray> cards;
    cards.reserve(contacts.size());
    QFile file;
    for (const Contact &contact : contacts) {
        if (file.fileName() != contact.handle.location) {
            file.close();
            file.setFileName(contact.handle.location);
            if (!file.open(QIODevice::ReadOnly)) {
                if (error)
                    *error = VcfFileContactStoreTexts::tr("Cannot read %1: %2").arg(contact.handle.location, file.errorString());
                return std::nullopt;
            }
        }
        QByteArray bytes;
        if (contact.handle.offset >= 0 && contact.handle.length > 0 && file.seek(contact.handle.offset))
            bytes = file.read(contact.handle.length);
        if (bytes.size() != contact.handle.length ||
            !looksLikeCard(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
            if (error) {
                *error = VcfFileContactStoreTexts::tr("%1 changed since it was read; open the address book again")
                             .arg(contact.handle.location);
            }
            return std::nullopt;
        }
        cards.append(std::move(bytes));
    }
    return cards;
}

} // namespace pellumo
