// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One .vcf file with any number of cards. The identifier of a contact is the card's position in the
// file (1 for the first card); its handle finds the card again for the export. A FIFO or pipe named
// on purpose ("file:/dev/stdin") is read too; it cannot be read twice, so its cards are kept.
#pragma once

#include "core/addressbook/ContactStore.h"

#include <QHash>
#include <QMutex>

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
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_streamCards; // by identifier, for a FIFO or pipe
};

} // namespace pellumo
