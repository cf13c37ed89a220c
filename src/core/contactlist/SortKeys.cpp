// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/SortKeys.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <thread>

namespace pellumo {

namespace {

// Writes the ASCII key of `name` to `out` (name.size() bytes) and returns true, or returns false
// as soon as a character outside ASCII shows up (what was written is then to be dropped).
bool asciiKey(QStringView name, char *out)
{
    const char16_t *in = name.utf16();
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80)
            return false;
        out[i] = char(unsigned(c - u'A') < 26u ? c + 0x20 : c);
    }
    return true;
}

QByteArray unicodeKey(const QString &name)
{
    return name.toLower().normalized(QString::NormalizationForm_C).toUtf8();
}

} // namespace

QByteArray SortKeys::key(const QString &displayName)
{
    QByteArray key(displayName.size(), Qt::Uninitialized);
    if (asciiKey(displayName, key.data()))
        return key;
    return unicodeKey(displayName);
}

void SortKeys::add(const QString &displayName)
{
    const std::size_t offset = m_bytes.size();
    m_bytes.resize(offset + std::size_t(displayName.size()));
    if (!asciiKey(displayName, m_bytes.data() + offset)) {
        const QByteArray key = unicodeKey(displayName);
        m_bytes.resize(offset);
        m_bytes.append(key.constData(), std::size_t(key.size()));
    }
    addSpan(offset);
}

void SortKeys::addKey(std::string_view key)
{
    const std::size_t offset = m_bytes.size();
    m_bytes.append(key);
    addSpan(offset);
}

void SortKeys::addKey(const SortKeys &other, std::size_t index)
{
    Span span = other.m_spans[index];
    const std::size_t offset = m_bytes.size();
    m_bytes.append(other.m_bytes, span.offset, span.size);
    span.offset = offset;
    m_spans.push_back(span);
}

void SortKeys::addSpan(std::size_t offset)
{
    const std::size_t size = m_bytes.size() - offset;
    unsigned char first[16] = {};
    std::memcpy(first, m_bytes.data() + offset, std::min<std::size_t>(size, sizeof first));
    quint64 words[2];
    std::memcpy(words, first, sizeof words);
    m_spans.push_back({qFromBigEndian(words[0]), qFromBigEndian(words[1]), offset, size});
}

void SortKeys::append(const SortKeys &other)
{
    const std::size_t shift = m_bytes.size();
    m_bytes.append(other.m_bytes);
    // No reserve() of the exact sum: the list appends a batch a frame, and growing to fit each
    // one copied every span so far each time.
    m_spans.insert(m_spans.end(), other.m_spans.begin(), other.m_spans.end());
    for (auto span = m_spans.end() - std::ptrdiff_t(other.m_spans.size()); span != m_spans.end(); ++span)
        span->offset += shift;
}

void SortKeys::reserve(std::size_t count, std::size_t bytes)
{
    m_spans.reserve(count);
    m_bytes.reserve(bytes);
}

std::vector<int> SortKeys::order(const std::vector<char> &nameless) const
{
    struct Item
    {
        quint64 prefix;
        quint64 next;
        int index;
    };
    std::vector<Item> named;
    named.reserve(m_spans.size());
    std::vector<int> rest;
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        if (nameless[i])
            rest.push_back(int(i));
        else
            named.push_back({m_spans[i].prefix, m_spans[i].next, int(i)});
    }
    // Ties broken by position make the order total, so an unstable sort gives the stable result.
    const auto before = [this](const Item &a, const Item &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.next != b.next)
            return a.next < b.next;
        // Sixteen equal bytes (the zeros padding a shorter key included): the keys decide.
        const int cmp = at(std::size_t(a.index)).compare(at(std::size_t(b.index)));
        return cmp != 0 ? cmp < 0 : a.index < b.index;
    };
    // A long list is sorted in two halves at once, then merged: the order is total, so this is
    // the order one sort gives.
    constexpr std::size_t twoThreadsFrom = 16384;
    if (named.size() >= twoThreadsFrom) {
        const auto middle = named.begin() + std::ptrdiff_t(named.size() / 2);
        std::thread second([&] { std::sort(middle, named.end(), before); });
        std::sort(named.begin(), middle, before);
        second.join();
        std::inplace_merge(named.begin(), middle, named.end(), before);
    } else {
        std::sort(named.begin(), named.end(), before);
    }
    std::vector<int> result;
    result.reserve(m_spans.size());
    for (const Item &item : named)
        result.push_back(item.index);
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

SortKeys SortKeys::permuted(const std::vector<int> &order) const
{
    SortKeys out;
    out.m_bytes.reserve(m_bytes.size());
    out.m_spans.reserve(order.size());
    for (const int from : order) {
        Span span = m_spans[std::size_t(from)];
        const std::size_t offset = out.m_bytes.size();
        out.m_bytes.append(m_bytes, span.offset, span.size);
        span.offset = offset;
        out.m_spans.push_back(span);
    }
    return out;
}

} // namespace pellumo
