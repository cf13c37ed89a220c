// An address book of Evolution Data Server (libebook): the system book, or another book of the
// service named by its source UID. The identifier of a contact is its UID.
#pragma once

#include "platform/ContactStore.h"

#include <QHash>

#include <mutex>

using EBookClient = struct _EBookClient;

namespace pellumo {

class EdsContactStore : public ContactStore
{
public:
    // sourceUid empty: the system (default) address book.
    explicit EdsContactStore(QString sourceUid = {});

    [[nodiscard]] QString uri() const override;
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override;
    [[nodiscard]] QByteArray cardData(const Contact &contact, QString *error) const override;
    [[nodiscard]] std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts,
                                                            QString *error) const override;

private:
    // The cards of `contacts` asked from the service.
    [[nodiscard]] std::optional<QList<QByteArray>> fetchCards(EBookClient *client, const QList<Contact> &contacts,
                                                              QString *error) const;

    QString m_sourceUid;
    // The cards of the last enumeration, as the service sent them, by UID, and the book's revision
    // when they were asked for. The export takes its cards from here while the revision holds.
    mutable std::mutex m_cacheMutex;
    QString m_cacheRevision;
    QHash<QString, QByteArray> m_cache;
};

} // namespace pellumo
