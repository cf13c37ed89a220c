// Writes contacts of an address book into one vCard file. The cards are taken as the store holds
// them, read through our vCard reader and written back by its writer, in the order given. The target
// is replaced atomically: a failed export leaves the previous file whole.
#pragma once

#include "platform/Contact.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace pellumo {

class ContactStore;

class ContactExporter
{
public:
    // The name of the file that the contact list exports into.
    static inline const QString fileName = QStringLiteral("Contacts.vcf");

    // FileSystem::shared().outputsURL() with fileName appended.
    [[nodiscard]] static QUrl outputFileURL();

    // The contacts whose identifier is in `selected`, in the order of `contacts`.
    [[nodiscard]] static QList<Contact> selectedInOrder(const QList<Contact> &contacts,
                                                        const QSet<QString> &selected);

    // One vCard file holding the cards of `contacts`, in order. std::nullopt with *error set when a
    // card can no longer be read from the store or cannot be written.
    [[nodiscard]] static std::optional<QByteArray>
    serialize(const ContactStore &store, const QList<Contact> &contacts, QString *error = nullptr);

    // serialize() written atomically to the local file `target` (mode 0600). False with *error set
    // when nothing was written; the file at `target` is then as it was before.
    static bool exportContacts(const ContactStore &store, const QList<Contact> &contacts, const QUrl &target,
                               QString *error = nullptr);
};

} // namespace pellumo
