// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An address book of Evolution Data Server (libebook): the system book, or another book of the
// service named by its source UID. The identifier of a contact is its UID.
#pragma once

#include "core/addressbook/ContactStore.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using EBookClient = struct _EBookClient;
using GSList = struct _GSList;

namespace pellumo {

// Card texts kept one after the other in blocks of memory.
class CardCache
{
public:
    // Returns the position of the card, for at(). `linksFile`: whether the card may link a file
    // (its photo, which the export puts back into the card), for mayLinkFile().
    qint64 add(std::string_view card, bool linksFile = true);
    // The card at `position` with `length` bytes; empty when there is none.
    [[nodiscard]] std::string_view at(qint64 position, qint64 length) const;
    // False only for a card added at `position` with `length` bytes that links no file.
    [[nodiscard]] bool mayLinkFile(qint64 position, qint64 length) const;
    // Takes the blocks of `other` after its own: a position `other` gave out is found here once
    // blockCount() (as it was before) is added to its upper 32 bits.
    void append(CardCache &&other);
    [[nodiscard]] qint64 blockCount() const { return qint64(m_blocks.size()); }

private:
    // Below the size malloc serves from fresh pages: blocks reuse what the loop frees.
    static constexpr std::size_t blockSize = 64 * 1024;
    // The cards of a block, in the order added.
    struct Added
    {
        quint32 offset;
        quint32 length;
        bool linksFile;
    };
    std::vector<std::string> m_blocks;
    std::vector<std::vector<Added>> m_added; // per block
};

class EdsContactStore : public ContactStore
{
public:
    // sourceUid empty: the system (default) address book.
    explicit EdsContactStore(QString sourceUid = {});

    // The book's cards asked for ahead of the listing, on a thread of its own: for a program that
    // knows early that it will list a book (the command line), so that the service answers while
    // it sets up the rest. The next enumerateContacts() of a store of the same book takes the
    // answer (once) instead of asking again. The cards libebook made stay with the reading until
    // it is gone: the listing does not free them one by one, which costs as much again on two
    // threads that free what a third one made.
    class ReadAhead
    {
    public:
        explicit ReadAhead(QString sourceUid);
        // Waits for the reading when no listing took it, and frees the cards.
        ~ReadAhead();
        ReadAhead(const ReadAhead &) = delete;
        ReadAhead &operator=(const ReadAhead &) = delete;
        // Whether the service has answered (or failed to).
        [[nodiscard]] bool answered() const { return m_answered.load(); }

        // What the service answered.
        struct Answer
        {
            bool ok = false;
            QString error;
            QString revision; // the book's, asked for before the cards
            qint64 readAt = 0; // seconds since the epoch, when the revision was asked for
            GSList *contacts = nullptr; // owned by the ReadAhead
        };

    private:
        friend class EdsContactStore;
        // Waits for the answer; nullptr when it was taken already.
        Answer *take();

        QString m_sourceUid;
        std::mutex m_mutex;
        bool m_taken = false;
        Answer m_answer;
        std::atomic<bool> m_answered{false};
        std::thread m_thread; // last: it starts with everything above in place
    };
    // Starts reading the book of `sourceUid` ahead; enumerateContacts() of a store of that book
    // takes it while the returned object lives. One at a time: a later one replaces an earlier one.
    [[nodiscard]] static std::shared_ptr<ReadAhead> readAhead(const QString &sourceUid);

    [[nodiscard]] QString uri() const override;
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override;
    [[nodiscard]] QByteArray cardData(const Contact &contact, QString *error) const override;
    [[nodiscard]] std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts,
                                                            QString *error) const override;
    // One connection for all; a contact the book no longer holds is "no longer in the address book".
    [[nodiscard]] Cards readCards(const QList<Contact> &contacts) const override;
    // One connection for all batches. While the book's revision is the one of the list's reading,
    // the cards come from that reading; once it has changed, the service is asked for the UID and
    // REV of every contact (which it answers from its index, without the cards) and only the cards
    // whose REV differs from the one read are fetched again.
    void readCardsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                            const std::function<bool(qsizetype first, Cards &&cards)> &take) const override;
    // The same, with the cards taken from the reading handed out as views of it.
    void readCardViewsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                const std::function<bool(qsizetype first, Cards &&cards)> &take) const override;

    // How many cards the service was asked for since this store was made (not those taken from
    // the reading); for tests and benchmarks.
    [[nodiscard]] qint64 cardsFetched() const { return m_cardsFetched.load(); }

private:
    void readBatches(const QList<Contact> &contacts, qsizetype batchSize, bool views,
                     const std::function<bool(qsizetype first, Cards &&cards)> &take) const;
    // The cards of `contacts` that the service still holds, by UID.
    [[nodiscard]] std::optional<QHash<QString, QByteArray>> fetchCards(EBookClient *client,
                                                                       const QList<Contact> &contacts,
                                                                       QString *error) const;

    QString m_sourceUid;
    mutable std::atomic<qint64> m_cardsFetched{0};
    // The cards of the last enumeration as the service sent them, one after the other (a contact's
    // handle holds the offset and length of its card), and the book's revision when they were
    // asked for. The export takes its cards from here while the revision holds.
    mutable std::mutex m_cacheMutex;
    QString m_cacheRevision;
    // Shared with a reading of cards under way, which keeps it while a new enumeration replaces it.
    std::shared_ptr<const CardCache> m_cache;
};

} // namespace pellumo
