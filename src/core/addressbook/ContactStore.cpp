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
#include <deque>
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
    // A relative path such as `"vdir:contacts"` resolves against the current directory. An empty
    // rest stays empty, so `open()` falls through to its error.
    return rest.isEmpty() ? rest : QDir::cleanPath(QDir::current().absoluteFilePath(rest));
}

} // namespace

std::optional<QList<QByteArray>> ContactStore::cardData(const QList<Contact> &contacts, QString *error) const
{
    QList<QByteArray> cards;
    cards.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        QByteArray card = cardData(contact, error);
        // The first empty card ends the loop with `std::nullopt`, leaving whatever error the
        // single-contact `cardData` set.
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
    // All cards are tried at once first. On success, every problem is an empty string, parallel to
    // `cards`.
    if (std::optional<QList<QByteArray>> all = cardData(contacts, &error)) {
        read.cards = std::move(*all);
        read.problems = QStringList(contacts.size(), QString());
        return read;
    }
    read.cards.reserve(contacts.size());
    read.problems.reserve(contacts.size());
    // After a failed batch, each contact is read alone, so one bad card does not cost the others.
    // Each gets its card, or an empty card with its own error, or "its card is empty" when none
    // was given.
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
    // A size of 0 or less becomes 1. Example: 5 contacts in batches of 2 call `take` with `first`
    // 0, 2 and 4, of sizes 2, 2 and 1. When `take` returns false, the remaining batches are not
    // read.
    batchSize = std::max<qsizetype>(1, batchSize);
    for (qsizetype first = 0; first < contacts.size(); first += batchSize) {
        if (!take(first, readCards(contacts.mid(first, batchSize))))
            return;
    }
}

std::shared_ptr<ContactStore> ContactStore::open(const QString &uri, QString *error)
{
    // Checks go in order: "sample" exactly, then "eds:" with the rest as the source uid (which may
    // be empty), then "vdir:", then "file:".
    if (uri == QLatin1String("sample"))
        return std::make_shared<SampleContactStore>();
    if (uri.startsWith(QLatin1String("eds:")))
        return std::make_shared<EdsContactStore>(uri.mid(4));
    if (uri.startsWith(QLatin1String("vdir:"))) {
        const QString path = pathPart(uri, 5);
        // The second argument is true only when the folder equals `localVdirPath()`.
        if (!path.isEmpty())
            return std::make_shared<VdirContactStore>(path, path == localVdirPath());
    }
    if (uri.startsWith(QLatin1String("file:"))) {
        const QString path = pathPart(uri, 5);
        if (!path.isEmpty())
            return std::make_shared<VcfFileContactStore>(path);
    }
    // This is reached for an unknown scheme and for a "vdir:" or "file:" whose path came out
    // empty.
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
    // A non-empty `PELLUMO_ADDRESS_BOOK` overrides the default.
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
        // Evolution Data Server is chosen when its registry is running on the session bus or can
        // be activated there. Otherwise, and when there is no session bus, the local folder is
        // used.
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

// Runs `read` on a thread of its own and calls `deliver` on the calling thread, in the order
// `read` produced the contacts. It returns what `read` returned, after joining that thread.
bool ContactStore::readAside(const std::function<bool(const std::function<void(Contact &&)> &)> &read,
                             const std::function<void(Contact &&)> &deliver)
{
    // Contacts go over in batches, so that the two threads meet once per batch, not per contact.
    // A batch keeps its size: when the taking falls behind, batches queue up instead of one list
    // growing (and being copied into ever larger memory), and emptied ones go back to be filled
    // again.
    constexpr std::size_t batchSize = 512;
    using Batch = std::vector<Contact>;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Batch> handed;
    std::vector<Batch> empties;
    bool done = false;
    bool result = false;
    // A few batches to fill made before the reading starts: one made while it goes on is a large
    // allocation after many small ones freed, which costs the reading thread a pass over the
    // allocator's free lists.
    for (int i = 0; i < 4; ++i) {
        empties.emplace_back();
        empties.back().reserve(batchSize);
    }
    std::thread reader([&] {
        Batch batch;
        batch.reserve(batchSize);
        // Moves the full batch to `handed` and takes a pooled empty one, or a fresh one when the
        // pool is empty. Reserving and notifying happen after the lock is released, so the
        // consumer never waits on an allocation.
        const auto handOver = [&] {
            if (batch.empty())
                return;
            {
                const std::lock_guard lock(mutex);
                handed.push_back(std::move(batch));
                if (empties.empty()) {
                    batch = Batch();
                } else {
                    batch = std::move(empties.back());
                    empties.pop_back();
                }
            }
            ready.notify_one();
            batch.reserve(batchSize);
        };
        const bool ok = read([&](Contact &&contact) {
            batch.push_back(std::move(contact));
            if (batch.size() >= batchSize)
                handOver();
        });
        // The last, partly filled batch is handed over before `done` is set under the lock. The
        // consumer therefore sees every batch before it can see `done`.
        handOver();
        {
            const std::lock_guard lock(mutex);
            result = ok;
            done = true;
        }
        ready.notify_one();
    });
    Batch taken;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex);
            // The batch just delivered returns to the pool with its capacity kept. The first pass
            // has nothing to return, since `taken` starts with no capacity.
            if (taken.capacity() > 0)
                empties.push_back(std::move(taken));
            ready.wait(lock, [&] { return !handed.empty() || done; });
            // The loop stops only when the queue is empty and `done` is set, which leaves no
            // contact behind.
            if (handed.empty()) {
                last = true;
            } else {
                taken = std::move(handed.front());
                handed.pop_front();
            }
        }
        if (last)
            break;
        // `deliver` runs without the lock, so the reader keeps filling batches meanwhile.
        for (Contact &contact : taken)
            deliver(std::move(contact));
        // `clear()` keeps the capacity, so this batch can go back to the pool on the next pass.
        taken.clear();
    }
    reader.join();
    return result;
}

} // namespace pellumo
