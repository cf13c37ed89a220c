// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/ContactStore.h"

#include "core/addressbook/eds/EdsContactStore.h"
#include "core/addressbook/SampleContactStore.h"
#include "core/addressbook/VcfFileContactStore.h"
#include "core/addressbook/VdirContactStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>
#include <QUrl>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pellumo {

namespace {

// A path given as "vdir:<folder>" or "file:<path>": also accepts the URL forms "file:///…".
QString pathPart(const QString &uri, qsizetype schemeLength)
{
    QString rest = uri.mid(schemeLength);
    if (rest.startsWith(QLatin1String("//")))
        rest = QUrl(uri.left(schemeLength) + rest).path();
    return rest.isEmpty() ? rest : QDir::cleanPath(QDir::current().absoluteFilePath(rest));
}

} // namespace

std::optional<QList<QByteArray>> ContactStore::cardData(const QList<Contact> &contacts, QString *error) const
{
    QList<QByteArray> cards;
    cards.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        QByteArray card = cardData(contact, error);
        if (card.isEmpty())
            return std::nullopt;
        cards.append(std::move(card));
    }
    return cards;
}

ContactStore::Cards ContactStore::readCards(const QList<Contact> &contacts) const
{
    Cards read;
    QString error;
    if (std::optional<QList<QByteArray>> all = cardData(contacts, &error)) {
        read.cards = std::move(*all);
        read.problems = QStringList(contacts.size(), QString());
        return read;
    }
    read.cards.reserve(contacts.size());
    read.problems.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        error.clear();
        read.cards.append(cardData(contact, &error));
        read.problems.append(read.cards.constLast().isEmpty()
                                 ? (error.isEmpty() ? QCoreApplication::translate("ContactStore", "its card is empty") : error)
                                 : QString());
    }
    return read;
}

void ContactStore::readCardsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                      const std::function<bool(qsizetype, Cards &&)> &take) const
{
    batchSize = std::max<qsizetype>(1, batchSize);
    for (qsizetype first = 0; first < contacts.size(); first += batchSize) {
        if (!take(first, readCards(contacts.mid(first, batchSize))))
            return;
    }
}

std::shared_ptr<ContactStore> ContactStore::open(const QString &uri, QString *error)
{
    if (uri == QLatin1String("sample"))
        return std::make_shared<SampleContactStore>();
    if (uri.startsWith(QLatin1String("eds:")))
        return std::make_shared<EdsContactStore>(uri.mid(4));
    if (uri.startsWith(QLatin1String("vdir:"))) {
        const QString path = pathPart(uri, 5);
        if (!path.isEmpty())
            return std::make_shared<VdirContactStore>(path, path == localVdirPath());
    }
    if (uri.startsWith(QLatin1String("file:"))) {
        const QString path = pathPart(uri, 5);
        if (!path.isEmpty())
            return std::make_shared<VcfFileContactStore>(path);
    }
    if (error) {
        *error =
            QCoreApplication::translate(
                "ContactStore", "Unknown address book \"%1\": use eds:, eds:<source uid>, vdir:<folder>, "
                                "file:<path> or sample")
                .arg(uri);
    }
    return nullptr;
}

QString ContactStore::addressBookUri()
{
    const QString fromEnvironment = qEnvironmentVariable("PELLUMO_ADDRESS_BOOK");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return defaultUri();
}

QString ContactStore::defaultUri()
{
    static const QString registryService = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusConnectionInterface *busInterface = bus.interface();
        if (busInterface->isServiceRegistered(registryService).value())
            return QStringLiteral("eds:");
        const QDBusReply<QStringList> activatable = busInterface->activatableServiceNames();
        if (activatable.isValid() && activatable.value().contains(registryService))
            return QStringLiteral("eds:");
    }
    return QStringLiteral("vdir:") + localVdirPath();
}

QString ContactStore::localVdirPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pellumo/contacts");
}

bool ContactStore::readAside(const std::function<bool(const std::function<void(Contact &&)> &)> &read,
                             const std::function<void(Contact &&)> &deliver)
{
    // Contacts go over in batches, so that the two threads meet once per batch, not per contact.
    constexpr std::size_t batchSize = 512;
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<Contact> handed;
    bool done = false;
    bool result = false;
    std::thread reader([&] {
        std::vector<Contact> batch;
        batch.reserve(batchSize);
        const auto handOver = [&] {
            {
                const std::lock_guard lock(mutex);
                if (handed.empty())
                    handed.swap(batch);
                else
                    handed.insert(handed.end(), std::make_move_iterator(batch.begin()),
                                  std::make_move_iterator(batch.end()));
            }
            batch.clear();
            ready.notify_one();
        };
        const bool ok = read([&](Contact &&contact) {
            batch.push_back(std::move(contact));
            if (batch.size() >= batchSize)
                handOver();
        });
        handOver();
        {
            const std::lock_guard lock(mutex);
            result = ok;
            done = true;
        }
        ready.notify_one();
    });
    std::vector<Contact> taken;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !handed.empty() || done; });
            taken.swap(handed);
            last = done;
        }
        for (Contact &contact : taken)
            deliver(std::move(contact));
        taken.clear();
        if (last)
            break;
    }
    reader.join();
    return result;
}

} // namespace pellumo
