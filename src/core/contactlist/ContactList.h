// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list without its screen: every contact of one address book, in display-name order,
// with the search filter and the selection. The window's list (MenuViewModel) and the command line's
// `list` and `export` use the same one.
//
// Loading runs on the background queue and hands the contacts to the main thread at most once a
// frame, in delivery order, while the load goes on; when it ends the list is sorted once (nameless
// contacts last, in delivery order) and finished() is emitted. Contacts are never removed.
#pragma once

#include "core/addressbook/Contact.h"
#include "core/contactlist/SortKeys.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace pellumo {

class ContactStore;

class ContactList : public QObject
{
    Q_OBJECT
public:
    explicit ContactList(std::shared_ptr<ContactStore> store, QObject *parent = nullptr);
    ~ContactList() override;

    [[nodiscard]] const std::shared_ptr<ContactStore> &store() const { return m_store; }

    // Starts reading the store on the background queue (see the class comment). loadFailed() says
    // why a read stopped early; finished() follows either way.
    void load();
    // Reads the whole store on the calling thread, sorts, emits finished() and returns whether the
    // read went to the end (else *error says why; what came before stays). For the command line,
    // which has no frames to keep.
    bool loadHere(QString *error);
    // The display names of every contact of `store`, in the order loadHere() puts them in, read on
    // the calling thread without keeping the contacts: for a listing of names only. False with
    // *error when the read stopped early (*names is then left as it was).
    static bool displayNamesInOrder(ContactStore &store, QList<QString> *names, QString *error);
    // Sorts what has arrived, then emits finished() (posted to the main thread).
    void finish();
    // Whether a load has finished once.
    [[nodiscard]] bool hasFinished() const { return m_finished; }

    [[nodiscard]] const QList<Contact> &contacts() const { return m_contacts; }
    [[nodiscard]] int count() const { return int(m_contacts.size()); }
    // Display names, parallel to contacts().
    [[nodiscard]] const QList<QString> &displayNames() const { return m_displayNames; }
    // Whether the contact at `index` counts as nameless (isNameless() in DisplayName.h).
    [[nodiscard]] bool isNameless(int index) const { return m_nameless[std::size_t(index)] != 0; }

    // The search: a contact passes when the text is empty or its display name holds the text
    // (case-sensitive, not trimmed).
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool passes(int index) const;
    // The contacts that pass the search, in list order.
    [[nodiscard]] QList<Contact> filteredContacts() const;

    // The selection. Select-all costs nothing at 100,000 contacts: the list keeps either the
    // selected identifiers or those left out of "everything loaded".
    [[nodiscard]] const QSet<QString> &selectedIDs() const;
    // The selected contacts in list order, without building selectedIDs(): after select-all it
    // is contacts() itself, shared.
    [[nodiscard]] QList<Contact> selectedContacts() const;
    [[nodiscard]] bool isSelected(const QString &identifier) const;
    [[nodiscard]] int selectedCount() const;
    void toggleSelection(const Contact &contact);
    // Everything loaded when not all of it is selected, else nothing.
    void toggleSelectAll();

    // The order of named contacts: the display name lower-cased and normalised (NFC), as UTF-8,
    // whose byte order is the order of Unicode scalar values.
    [[nodiscard]] static QByteArray sortKey(const QString &displayName);

signals:
    void contactsAppended(int first, int count);
    void contactsAboutToBeSorted();
    // newPosition[i] is where the contact that was at i before the sort is now.
    void contactsSorted(const QList<int> &newPosition);
    // After contactsAppended and contactsSorted.
    void contactsChanged();
    void searchTextChanged();
    void selectionChanged();
    // The read stopped early (the contacts that came before stay).
    void loadFailed(const QString &error);
    // A load has ended and the list is in order; also after contacts that came later were sorted in.
    void finished();

private:
    struct Entry;
    struct Batch;
    struct Handover;
    struct Sorted;
    static void finish(const QPointer<ContactList> &list, std::shared_ptr<Sorted> sorted);
    void append(Batch &&batch);
    void sort(const std::shared_ptr<Sorted> &presorted);
    // sort() for loadHere(): the same order and signals, in place.
    void sortInPlace();
    // Makes the keys that m_sortKeys lacks: those of the contacts a load handed over (the load
    // keeps its own and brings them in order at its end).
    void keyAll();

    std::shared_ptr<ContactStore> m_store;
    bool m_finished = false;
    QList<Contact> m_contacts;
    // Derived when a contact arrives; a contact's names never change afterwards.
    QList<QString> m_displayNames;
    SortKeys m_sortKeys; // of the first m_sortKeys.size() contacts; keyAll() makes the rest
    std::vector<char> m_nameless;
    QString m_searchText;
    // The selection is `m_marked` (m_markedAreSelected) or every loaded contact except `m_marked`
    // (!m_markedAreSelected). Either way m_marked only holds identifiers of loaded contacts.
    QSet<QString> m_marked;
    bool m_markedAreSelected = true;
    mutable QSet<QString> m_selectedIDs; // selectedIDs(), built when asked for
    mutable bool m_selectedIDsStale = false;
};

} // namespace pellumo
