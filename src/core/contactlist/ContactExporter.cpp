// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/ContactExporter.h"

#include "core/addressbook/ContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/system/FileSystem.h"
#include "core/vcard/VCardSerialization.h"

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

ContactExporter::Export ContactExporter::serialize(const ContactStore &store, const QList<Contact> &contacts)
{
    Export result;
    const ContactStore::Cards read = store.readCards(contacts);
    std::vector<vcard::Card> cards;
    cards.reserve(std::size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const QByteArray bytes = read.cards.value(i);
        QString problem = read.problems.value(i);
        // The card as the store holds it. Cards nested in a vCard 2.1 card are not this contact:
        // only the outer card is taken. Malformed lines were reported when the store was read and
        // are left out the same way here.
        std::optional<vcard::Card> card;
        const bool gone = !problem.isEmpty();
        if (problem.isEmpty() && !bytes.isEmpty()) {
            card = vcard::Card::fromSource(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            if (!card)
                problem = ContactExporterTexts::tr("its card can no longer be read");
        } else if (problem.isEmpty()) {
            problem = ContactExporterTexts::tr("its card can no longer be read");
        }
        if (!card) {
            result.leftOut.append({contacts[i], problem, gone});
            continue;
        }
        cards.push_back(std::move(*card));
    }
    if (cards.empty()) {
        result.error = ContactExporterTexts::tr("Nothing to export");
        return result;
    }

    std::string out;
    std::string writeError;
    if (!vcard::VCardSerialization::serialize(cards, out, &writeError)) {
        result.error = ContactExporterTexts::tr("A card could not be written: %1").arg(QString::fromStdString(writeError));
        return result;
    }
    result.data = QByteArray(out.data(), qsizetype(out.size()));
    result.count = qsizetype(cards.size());
    return result;
}

QString ContactExporter::leftOutSummary(const QList<LeftOut> &leftOut, bool plainReasons)
{
    constexpr qsizetype named = 3;
    QStringList entries;
    for (qsizetype i = 0; i < leftOut.size() && i < named; ++i) {
        const Contact &contact = leftOut[i].contact;
        const QString reason = plainReasons && leftOut[i].gone
                                   ? QCoreApplication::translate("ExportJob", "no longer in the address book")
                                   : leftOut[i].reason;
        entries.append(QStringLiteral("%1 (%2)").arg(displayName(contact.givenName, contact.familyName), reason));
    }
    if (leftOut.size() > named)
        entries.append(ContactExporterTexts::tr("and %1 more").arg(leftOut.size() - named));
    if (entries.isEmpty())
        return {};
    const QString list = entries.join(QStringLiteral("; "));
    if (leftOut.size() == 1)
        return ContactExporterTexts::tr("1 contact left out: %1").arg(list);
    return ContactExporterTexts::tr("%1 contacts left out: %2").arg(leftOut.size()).arg(list);
}

QString ContactExporter::leftOutForLog(const QList<LeftOut> &leftOut)
{
    QStringList reasons;
    for (const LeftOut &entry : leftOut) {
        if (!reasons.contains(entry.reason))
            reasons.append(entry.reason);
    }
    return QStringLiteral("%1 contact(s) left out: %2").arg(leftOut.size()).arg(reasons.join(QStringLiteral("; ")));
}

} // namespace pellumo
