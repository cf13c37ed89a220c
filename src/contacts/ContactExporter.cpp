#include "contacts/ContactExporter.h"

#include "platform/ContactStore.h"
#include "platform/FileSystem.h"
#include "platform/vcard/VCardSerialization.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct ContactExporterTexts
{
    Q_DECLARE_TR_FUNCTIONS(ContactExporter)
};

} // namespace

QUrl ContactExporter::outputFileURL()
{
    return FileSystem::shared().outputsURL().resolved(QUrl(fileName));
}

QList<Contact> ContactExporter::selectedInOrder(const QList<Contact> &contacts, const QSet<QString> &selected)
{
    QList<Contact> taken;
    if (selected.isEmpty())
        return taken;
    taken.reserve(selected.size());
    for (const Contact &contact : contacts) {
        if (selected.contains(contact.identifier))
            taken.append(contact);
    }
    return taken;
}

std::optional<QByteArray> ContactExporter::serialize(const ContactStore &store,
                                                     const QList<Contact> &contacts, QString *error)
{
    QString readError;
    const std::optional<QList<QByteArray>> cardData = store.cardData(contacts, &readError);
    if (!cardData || cardData->size() != contacts.size()) {
        if (error) {
            *error = readError.isEmpty() ? ContactExporterTexts::tr("The address book did not give back every card") : readError;
        }
        return std::nullopt;
    }

    std::vector<vcard::Card> cards;
    cards.reserve(std::size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const QByteArray &bytes = cardData->at(i);
        // The card as the store holds it. Cards nested in a vCard 2.1 card are not this contact:
        // only the outer card is taken. Malformed lines were reported when the store was read and
        // are left out the same way here.
        std::optional<vcard::Card> card =
            vcard::Card::fromSource(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!card) {
            if (error)
                *error = ContactExporterTexts::tr("The card of \"%1\" can no longer be read").arg(contacts[i].identifier);
            return std::nullopt;
        }
        cards.push_back(std::move(*card));
    }

    std::string out;
    std::string writeError;
    if (!vcard::VCardSerialization::serialize(cards, out, &writeError)) {
        if (error)
            *error = ContactExporterTexts::tr("A card could not be written: %1").arg(QString::fromStdString(writeError));
        return std::nullopt;
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

bool ContactExporter::exportContacts(const ContactStore &store, const QList<Contact> &contacts,
                                     const QUrl &target, QString *error)
{
    const std::optional<QByteArray> data = serialize(store, contacts, error);
    if (!data)
        return false;
    return FileSystem::writeAtomically(target, *data, error);
}

} // namespace pellumo
