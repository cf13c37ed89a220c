// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A vdir: a folder with one vCard per file, as vdirsyncer, khard and Plasma's local address book keep
// them. The identifier of a contact is its file name ("NAME#2", "NAME#3" ... for further cards of a
// file that holds several).
#pragma once

#include "core/addressbook/ContactStore.h"

namespace pellumo {

class VdirContactStore : public ContactStore
{
public:
    // missingIsEmpty: a folder that does not exist yet counts as an empty book (Pellumo's own local
    // vdir before anything was put there) instead of an error.
    explicit VdirContactStore(QString folder, bool missingIsEmpty = false);

    [[nodiscard]] QString uri() const override;
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override;
    [[nodiscard]] QByteArray cardData(const Contact &contact, QString *error) const override;
    [[nodiscard]] std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts,
                                                            QString *error) const override;

private:
    QString m_folder;
    bool m_missingIsEmpty;
};

} // namespace pellumo
