// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/ContactList.h"

#include "core/addressbook/ContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/system/Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace pellumo {

Q_LOGGING_CATEGORY(lcContactList, "pellumo.contacts")

namespace {

QString noStoreError()
{
    return QCoreApplication::translate("MenuViewModel", "No address book to read");
}

// Below this many contacts a second thread costs more than it saves.
constexpr qsizetype kTwoThreadsFrom = 8192;

// A load sorts its keys this many at a time as they come (each part merged with those before), so
// that little of the sort is left for after the last contact.
constexpr std::size_t kPresortPart = 16384;

// Puts items[from[i]] at items[i] for every i, in place: the item at the start of a cycle of the
// order makes room, each place then takes the one the order puts there, until the place that
// wants the first one. Every item moves once, as its bytes (relocatable types, the way QList moves
// them), with no reference counts touched, nothing destroyed and no second list.
template<typename T>
void permuteInPlace(T *items, const int *from, qsizetype count)
{
    static_assert(QTypeInfo<T>::isRelocatable);
    const auto relocate = [](void *to, const void *item) { std::memcpy(to, item, sizeof(T)); };
    std::vector<bool> placed(std::size_t(count), false);
    alignas(T) unsigned char held[sizeof(T)];
    for (qsizetype start = 0; start < count; ++start) {
        if (placed[std::size_t(start)] || from[start] == start)
            continue;
        relocate(held, items + start);
        qsizetype to = start;
        for (qsizetype next = from[to]; next != start; next = from[to]) {
            // The places come in no order: the one after this is fetched early.
            __builtin_prefetch(items + from[next]);
            relocate(items + to, items + next);
            placed[std::size_t(to)] = true;
            to = next;
        }
        relocate(items + to, held);
        placed[std::size_t(to)] = true;
    }
}

// Puts the contacts, their names, nameless flags and keys in `order` in place (order[i] is where
// the i-th of the new order was), the names and keys on another thread for a large list.
void putInOrder(Contact *contacts, QString *names, char *nameless, SortKeys &keys, const std::vector<int> &order)
{
    const auto count = qsizetype(order.size());
    const int *const from = order.data();
    runAlongside(count >= kTwoThreadsFrom, [&] {
        permuteInPlace(contacts, from, count);
        permuteInPlace(nameless, from, count);
    }, [&] {
        permuteInPlace(names, from, count);
        keys.permute(order);
    });
}

} // namespace

// A contact with what the list derives from its names, once, when it arrives (off the main thread
// while loading): they never change afterwards.
struct ContactList::Entry
{
    Contact contact;
    QString displayName;
    bool nameless = false;

    explicit Entry(Contact &&from)
        : contact(std::move(from)), displayName(pellumo::displayName(contact.givenName, contact.familyName)),
          nameless(pellumo::isNameless(contact.givenName, contact.familyName))
    {
    }
};

struct ContactList::Batch
{
    QList<Contact> contacts;
    QList<QString> displayNames;
    SortKeys sortKeys;
    std::vector<char> nameless;

    void add(Entry &&entry)
    {
        sortKeys.add(entry.displayName);
        addKeyed(std::move(entry));
    }

    // Without its key (in sortKeys already, or left for the list to make when it needs it).
    void addKeyed(Entry &&entry)
    {
        contacts.append(std::move(entry.contact));
        displayNames.append(std::move(entry.displayName));
        nameless.push_back(entry.nameless);
    }
};

// Contacts travel from the enumeration to the main thread through a hand-over buffer: the enumeration
// adds each contact and, when no block is on its way, posts one that takes everything gathered by
// the time it runs. The list takes new contacts at most once a frame: a block that runs sooner after
// the last take waits for the rest of the frame, and what arrives meanwhile comes along in the same
// append. Contacts still appear in delivery order while the load goes on, a frame after they arrive
// at the latest, without one main-thread hop per contact.
struct ContactList::Handover
{
    static constexpr qint64 frameMs = 16;

    QMutex mutex;
    Batch pending;
    bool blockPosted = false;
    QElapsedTimer sinceTake; // main thread only

    // Returns true when a block has to be posted to take the buffer. The keys stay with the load,
    // which puts the list in order; the list makes its own only for a sort of its own
    // (ContactList::keyAll).
    bool put(Entry &&entry)
    {
        QMutexLocker lock(&mutex);
        pending.addKeyed(std::move(entry));
        return !std::exchange(blockPosted, true);
    }

    Batch take()
    {
        QMutexLocker lock(&mutex);
        blockPosted = false;
        return std::exchange(pending, Batch());
    }

    // The block: hands what is gathered to the list, or waits until a frame has passed since the
    // last time it did.
    static void deliverTo(ContactList *list, const std::shared_ptr<Handover> &handover)
    {
        const qint64 since = handover->sinceTake.isValid() ? handover->sinceTake.elapsed() : frameMs;
        if (since < frameMs) {
            QTimer::singleShot(frameMs - since, list, [list, handover] { deliverTo(list, handover); });
            return;
        }
        handover->sinceTake.start();
        flush(list, *handover);
    }

    static void flush(ContactList *list, Handover &handover)
    {
        Batch batch = handover.take();
        if (!batch.contacts.isEmpty())
            list->append(std::move(batch));
    }
};

// The whole list in order, put together by the load off the main thread from copies of what it
// handed over (copies share their text with the list's): the main thread only swaps it in, and
// the unsorted lists go back to a background thread to be freed. Moving 100,000 contacts into
// their places took the main thread some 40 ms.
struct ContactList::Sorted
{
    Batch batch;
    QList<int> newPosition; // newPosition[i]: where the i-th contact in delivery order went

    // `delivered` with `keys` (its own keys are not used), put in `order` in place, order[i] being
    // where in `delivered` the i-th of the sorted list is. The main thread waits for this at the
    // end of a load with the reading done, so a large list is put in order on two threads: the
    // contacts here, the names and keys on another.
    Sorted(Batch &&delivered, SortKeys &&keys, const std::vector<int> &order) : batch(std::move(delivered))
    {
        const qsizetype count = batch.contacts.size();
        batch.sortKeys = std::move(keys);
        newPosition.resize(count);
        int *const position = newPosition.data();
        for (qsizetype i = 0; i < count; ++i)
            position[order[std::size_t(i)]] = int(i);
        putInOrder(batch.contacts.data(), batch.displayNames.data(), batch.nameless.data(), batch.sortKeys, order);
    }
};

ContactList::ContactList(std::shared_ptr<ContactStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

ContactList::~ContactList() = default;

QByteArray ContactList::sortKey(const QString &displayName)
{
    return SortKeys::key(displayName);
}

void ContactList::load()
{
    QPointer<ContactList> list(this);
    std::shared_ptr<ContactStore> store = m_store;
    dispatchBackground([list, store] {
        if (list.isNull())
            return;
        auto handover = std::make_shared<Handover>();
        // The order is worked out here too, so that the finishing step on the main thread only
        // has to apply it.
        SortKeys keys;
        // Sorted a part at a time while the rest is read: at the end only the last part is left.
        SortKeys::Presorted presorted;
        Batch delivered; // copies, in delivery order; the keys are `keys`
        auto deliver = [&](Contact &&contact) {
            Entry entry(std::move(contact));
            keys.add(entry.displayName);
            delivered.contacts.append(entry.contact);
            delivered.displayNames.append(entry.displayName);
            delivered.nameless.push_back(entry.nameless);
            if (handover->put(std::move(entry)))
                dispatchMain(list, [handover](ContactList *l) { Handover::deliverTo(l, handover); });
            if (keys.size() % kPresortPart == 0)
                presorted.sortAdded(keys, delivered.nameless);
        };
        QString error;
        bool ok = false;
        if (store)
            ok = store->enumerateContacts(deliver, &error);
        else
            error = noStoreError();
        if (!ok)
            qCWarning(lcContactList).noquote() << "Reading the address book stopped:" << error;
        if (list.isNull())
            return;
        // What still waits for its frame is handed over before the finishing step.
        dispatchMain(list, [handover](ContactList *l) { Handover::flush(l, *handover); });
        if (!ok)
            dispatchMain(list, [error](ContactList *l) { emit l->loadFailed(error); });
        const std::vector<int> order = presorted.order(keys, delivered.nameless);
        finish(list, std::make_shared<Sorted>(std::move(delivered), std::move(keys), order));
    });
}

bool ContactList::loadHere(QString *error)
{
    Batch batch;
    QString failure;
    bool ok = false;
    if (m_store)
        ok = m_store->enumerateContacts([&](Contact &&contact) { batch.add(Entry(std::move(contact))); }, &failure);
    else
        failure = noStoreError();
    if (!batch.contacts.isEmpty())
        append(std::move(batch));
    sortInPlace();
    m_finished = true;
    emit finished();
    if (!ok && error)
        *error = failure;
    return ok;
}

bool ContactList::displayNamesInOrder(ContactStore &store, QList<QString> *names, QString *error)
{
    // Each contact goes as soon as its name and key are made: its memory is used again for the
    // next one instead of the list growing by all of them.
    QList<QString> delivered;
    SortKeys keys;
    std::vector<char> nameless;
    QString failure;
    const bool ok = store.enumerateContacts(
        [&](Contact &&contact) {
            Entry entry(std::move(contact));
            keys.add(entry.displayName);
            nameless.push_back(entry.nameless);
            delivered.append(std::move(entry.displayName));
        },
        &failure);
    if (!ok) {
        if (error)
            *error = failure;
        return false;
    }
    const std::vector<int> order = keys.order(nameless);
    permuteInPlace(delivered.data(), order.data(), delivered.size());
    *names = std::move(delivered);
    return true;
}

void ContactList::finish()
{
    finish(QPointer<ContactList>(this), {});
}

void ContactList::finish(const QPointer<ContactList> &list, std::shared_ptr<Sorted> sorted)
{
    dispatchMain(list, [sorted](ContactList *l) {
        l->sort(sorted);
        l->m_finished = true;
        emit l->finished();
    });
}

void ContactList::append(Batch &&batch)
{
    const qsizetype first = m_contacts.size();
    const qsizetype count = batch.contacts.size();
    if (first == 0) {
        // The first contacts (all of them, read on the calling thread): taken over whole.
        m_contacts = std::move(batch.contacts);
        m_displayNames = std::move(batch.displayNames);
        m_sortKeys = std::move(batch.sortKeys);
        m_nameless = std::move(batch.nameless);
    } else {
        m_contacts.append(std::move(batch.contacts));
        m_displayNames.append(std::move(batch.displayNames));
        // Keys come along with a batch read on the calling thread, not with the load's hand-over.
        if (m_sortKeys.size() == std::size_t(first) && batch.sortKeys.size() == std::size_t(count))
            m_sortKeys.append(batch.sortKeys);
        m_nameless.insert(m_nameless.end(), batch.nameless.begin(), batch.nameless.end());
    }
    if (!m_markedAreSelected) {
        // Selected are the contacts loaded at select-all (and those tapped since), not these.
        for (qsizetype i = first; i < first + count; ++i)
            m_marked.insert(m_contacts[i].identifier);
        m_selectedIDsStale = true;
    }
    emit contactsAppended(int(first), int(count));
    emit contactsChanged();
    // A load after the first one: keep the list in order as it grows.
    if (m_finished)
        finish();
}

void ContactList::sort(const std::shared_ptr<Sorted> &presorted)
{
    const qsizetype count = m_contacts.size();
    // Put together by the load over exactly these contacts, in this order (no other load added
    // any), or worked out now.
    std::shared_ptr<Sorted> sorted = presorted;
    if (!sorted || sorted->batch.contacts.size() != count) {
        keyAll();
        const std::vector<int> order = m_sortKeys.order(m_nameless);
        bool unchanged = true;
        for (qsizetype i = 0; i < count && unchanged; ++i)
            unchanged = order[std::size_t(i)] == i;
        if (unchanged)
            return;
        Batch current;
        current.contacts = std::move(m_contacts);
        current.displayNames = std::move(m_displayNames);
        current.nameless = std::move(m_nameless);
        sorted = std::make_shared<Sorted>(std::move(current), std::exchange(m_sortKeys, SortKeys()), order);
    }
    Batch &batch = sorted->batch;
    bool unchanged = true;
    for (qsizetype i = 0; i < count && unchanged; ++i)
        unchanged = sorted->newPosition[i] == i;
    if (!unchanged) {
        emit contactsAboutToBeSorted();
        m_contacts.swap(batch.contacts);
        m_displayNames.swap(batch.displayNames);
        std::swap(m_sortKeys, batch.sortKeys);
        m_nameless.swap(batch.nameless);
        emit contactsSorted(sorted->newPosition);
        emit contactsChanged();
    }
    // What is left of the other order (a copy of every contact, after a load) is let go of off
    // the main thread.
    dispatchBackground([old = std::make_shared<Batch>(std::move(batch))] {});
}

void ContactList::sortInPlace()
{
    // On the calling thread, with nothing to keep responsive: the contacts are moved along the
    // cycles of the order, without a second list of them.
    const qsizetype count = m_contacts.size();
    keyAll();
    const std::vector<int> order = m_sortKeys.order(m_nameless);
    QList<int> newPosition(count);
    bool unchanged = true;
    for (qsizetype i = 0; i < count; ++i) {
        newPosition[order[std::size_t(i)]] = int(i);
        unchanged = unchanged && order[std::size_t(i)] == i;
    }
    if (unchanged)
        return;
    emit contactsAboutToBeSorted();
    // The names and keys are put in order on another thread meanwhile (the reading is over: a
    // core is free).
    putInOrder(m_contacts.data(), m_displayNames.data(), m_nameless.data(), m_sortKeys, order);
    emit contactsSorted(newPosition);
    emit contactsChanged();
}

void ContactList::keyAll()
{
    for (auto i = qsizetype(m_sortKeys.size()); i < m_displayNames.size(); ++i)
        m_sortKeys.add(m_displayNames[i]);
}

void ContactList::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

bool ContactList::passes(int index) const
{
    return m_searchText.isEmpty() || m_displayNames[index].contains(m_searchText, Qt::CaseSensitive);
}

QList<Contact> ContactList::filteredContacts() const
{
    if (m_searchText.isEmpty())
        return m_contacts;
    QList<Contact> shown;
    for (int i = 0; i < count(); ++i) {
        if (passes(i))
            shown.append(m_contacts[i]);
    }
    return shown;
}

int ContactList::selectedCount() const
{
    return int(m_markedAreSelected ? m_marked.size() : m_contacts.size() - m_marked.size());
}

bool ContactList::isSelected(const QString &identifier) const
{
    return m_marked.contains(identifier) == m_markedAreSelected;
}

const QSet<QString> &ContactList::selectedIDs() const
{
    if (m_markedAreSelected)
        return m_marked;
    if (m_selectedIDsStale) {
        m_selectedIDs.clear();
        m_selectedIDs.reserve(selectedCount());
        for (const Contact &contact : m_contacts) {
            if (!m_marked.contains(contact.identifier))
                m_selectedIDs.insert(contact.identifier);
        }
        m_selectedIDsStale = false;
    }
    return m_selectedIDs;
}

QList<Contact> ContactList::selectedContacts() const
{
    if (!m_markedAreSelected && m_marked.isEmpty())
        return m_contacts;
    QList<Contact> selected;
    if (m_markedAreSelected && m_marked.isEmpty())
        return selected;
    selected.reserve(selectedCount());
    for (const Contact &contact : m_contacts) {
        if (m_marked.contains(contact.identifier) == m_markedAreSelected)
            selected.append(contact);
    }
    return selected;
}

void ContactList::toggleSelection(const Contact &contact)
{
    if (!m_marked.remove(contact.identifier))
        m_marked.insert(contact.identifier);
    m_selectedIDsStale = true;
    emit selectionChanged();
}

void ContactList::toggleSelectAll()
{
    if (selectedCount() == m_contacts.size()) {
        if (m_contacts.isEmpty())
            return;
        m_marked.clear();
        m_markedAreSelected = true;
    } else {
        // Every loaded contact: nothing left out.
        m_marked.clear();
        m_markedAreSelected = false;
    }
    m_selectedIDs.clear();
    m_selectedIDsStale = true;
    emit selectionChanged();
}

} // namespace pellumo
