// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sample address book that ships with Pellumo: a few hundred made-up people with names in several
// scripts, some without a given or a family name, some with photos. Generated the same way every
// time, so that a newcomer (and a test) sees a real list at once.
#pragma once

#include "core/addressbook/ContactStore.h"

namespace pellumo {

class SampleContactStore : public ContactStore
{
public:
    static constexpr int count = 320;

    [[nodiscard]] QString uri() const override;
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override;
    [[nodiscard]] QByteArray cardData(const Contact &contact, QString *error) const override;
    using ContactStore::cardData;

    [[nodiscard]] static Contact contactAt(int index);
    [[nodiscard]] static QByteArray cardAt(int index);
};

} // namespace pellumo
