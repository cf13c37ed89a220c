// An address book of Evolution Data Server (libebook): the system book, or another book of the
// service named by its source UID. The identifier of a contact is its UID.
#pragma once

#include "platform/ContactStore.h"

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
    QString m_sourceUid;
};

} // namespace pellumo
