// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The list's sort keys, one per contact, kept in one buffer: the display name lower-cased and
// normalised (NFC), as UTF-8, whose byte order is the order of Unicode scalar values. Each key also
// keeps its first sixteen bytes as two numbers, so that most comparisons in a sort touch no key bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace pellumo {

class SortKeys
{
public:
    // The key of one display name. Names in plain ASCII (most of them) are lower-cased byte by
    // byte, which gives the same key without the Unicode case and normalisation tables; names in
    // Latin, Cyrillic, kana and CJK letters without combining marks a character at a time.
    [[nodiscard]] static QByteArray key(const QString &displayName);

    void add(const QString &displayName);
    // Adds a key made elsewhere (by key() or another table's at()).
    void addKey(std::string_view key);
    // Adds the key at `index` of `other`, without working out its leading words again.
    void addKey(const SortKeys &other, std::size_t index);
    void append(const SortKeys &other);
    void reserve(std::size_t count, std::size_t bytes);

    [[nodiscard]] std::size_t size() const { return m_spans.size(); }
    [[nodiscard]] std::size_t byteSize() const { return m_bytes.size(); }
    [[nodiscard]] std::string_view at(std::size_t index) const
    {
        const Span &span = m_spans[index];
        return {m_bytes.data() + span.offset, span.size};
    }

    // Positions in delivery order, sorted: nameless contacts last, the others by key; equal keys
    // and the nameless keep their delivery order.
    [[nodiscard]] std::vector<int> order(const std::vector<char> &nameless) const;
    // Puts the keys in the given order (order[i] is the position of the i-th key). Their bytes keep
    // their places in the buffer; only at() follows the new order.
    void permute(const std::vector<int> &order);

private:
    // A named key's place in a sort: its first sixteen bytes decide most comparisons.
    struct OrderItem
    {
        quint64 prefix;
        quint64 next;
        int index;
        quint32 size; // the key's length, capped at 17 (longer than the two words)
    };
    [[nodiscard]] OrderItem orderItem(std::size_t index) const;
    // Whether `a` sorts before `b`: by key, ties by position (a total order, so an unstable sort
    // gives the stable result, and sorted parts merge into the order one sort of them all gives).
    [[nodiscard]] bool before(const OrderItem &a, const OrderItem &b) const;
    // Sorts [first, last) by before(); with `twoThreads`, a long range on two threads.
    void sortItems(std::vector<OrderItem>::iterator first, std::vector<OrderItem>::iterator last,
                   bool twoThreads) const;

public:
    // order() of keys that are still being added, worked out as they come: sortAdded() sorts the
    // keys added since it was last called in with those sorted before, on the calling thread
    // alone (the one that adds them, while more are read), and order() then only has the last
    // ones to sort in. The same result as SortKeys::order() for the same keys and flags; the keys
    // are only added to in between, never permuted.
    class Presorted
    {
    public:
        void sortAdded(const SortKeys &keys, const std::vector<char> &nameless);
        [[nodiscard]] std::vector<int> order(const SortKeys &keys, const std::vector<char> &nameless);

    private:
        void sortIn(const SortKeys &keys, const std::vector<char> &nameless, bool twoThreads);

        std::vector<OrderItem> m_named; // the first m_done keys' named ones, in order
        std::vector<int> m_nameless;            // the first m_done keys' nameless ones
        std::size_t m_done = 0;
    };

private:
    struct Span
    {
        quint64 prefix; // the first eight bytes, big-endian, zero-padded
        quint64 next;   // the eight after them, the same way
        std::size_t offset;
        std::size_t size;
    };

    void addSpan(std::size_t offset);

    std::string m_bytes;
    std::vector<Span> m_spans;
};

} // namespace pellumo
