// One .vcf file with any number of cards. The identifier of a contact is the card's position in the
// file (1 for the first card); its handle is the card's byte range, read again for the export.
#pragma once

#include "platform/ContactStore.h"

namespace pellumo {

class VcfFileContactStore : public ContactStore
{
public:
    explicit VcfFileContactStore(QString path);

    [[nodiscard]] QString uri() const override;
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override;
    [[nodiscard]] QByteArray cardData(const Contact &contact, QString *error) const override;
    [[nodiscard]] std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts,
                                                            QString *error) const override;

private:
    QString m_path;
};

} // namespace pellumo
