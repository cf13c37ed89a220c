// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/SortKeys.h"

#include "core/system/Dispatch.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

// Characters whose lower case is one character of the same set and that are in NFC whatever
// comes next: letters of the Latin, Cyrillic and kana blocks and the unified CJK ideographs,
// without the combining marks and the one Latin letter whose lower case is two characters (U+0130).
bool inSimpleBlock(char32_t c)
{
    return (c < 0x300 && c != 0x130) || (c >= 0x400 && c < 0x483) || (c >= 0x48A && c < 0x530) ||
           (c >= 0x3041 && c < 0x3097) || (c >= 0x30A1 && c < 0x30FB) || (c >= 0x4E00 && c < 0xA000);
}

// Appends the key of `name` to `out` when every character is in inSimpleBlock(), which gives what
// unicodeKey() gives one character at a time, without its three copies of the name; returns false
// (what was appended is then to be dropped) at the first other character.
bool simpleKey(QStringView name, std::string &out)
{
    for (const QChar unit : name) {
        char32_t c = unit.unicode();
        if (c < 0x80) {
            out.push_back(char(unsigned(c - u'A') < 26u ? c + 0x20 : c));
            continue;
        }
        if (!inSimpleBlock(c))
            return false;
        c = QChar::toLower(c);
        if (!inSimpleBlock(c))
            return false;
        if (c < 0x800) {
            const char bytes[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 2);
        } else {
            const char bytes[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 3);
        }
    }
    return true;
}

} // namespace

QByteArray SortKeys::key(const QString &displayName)
{
    QByteArray key(displayName.size(), Qt::Uninitialized);
    if (asciiKey(displayName, key.data()))
        return key;
    std::string simple;
    if (simpleKey(displayName, simple))
        return QByteArray(simple.data(), qsizetype(simple.size()));
    return unicodeKey(displayName);
}

void SortKeys::add(const QString &displayName)
{
    const std::size_t offset = m_bytes.size();
    m_bytes.resize(offset + std::size_t(displayName.size()));
    if (!asciiKey(displayName, m_bytes.data() + offset)) {
        m_bytes.resize(offset);
        if (!simpleKey(displayName, m_bytes)) {
            const QByteArray key = unicodeKey(displayName);
            m_bytes.resize(offset);
            m_bytes.append(key.constData(), std::size_t(key.size()));
        }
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

SortKeys::OrderItem SortKeys::orderItem(std::size_t index) const
{
    const Span &span = m_spans[index];
    return {span.prefix, span.next, int(index), quint32(std::min<std::size_t>(span.size, 17))};
}

bool SortKeys::before(const OrderItem &a, const OrderItem &b) const
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    if (a.next != b.next)
        return a.next < b.next;
    // Sixteen equal bytes (the zeros padding a shorter key included). Two keys of the same length
    // that fit in them are the same key (a list with many of one name has many such pairs);
    // otherwise the keys decide.
    if (a.size == b.size && a.size <= 16)
        return a.index < b.index;
    const int cmp = at(std::size_t(a.index)).compare(at(std::size_t(b.index)));
    return cmp != 0 ? cmp < 0 : a.index < b.index;
}

void SortKeys::sortItems(std::vector<OrderItem>::iterator first, std::vector<OrderItem>::iterator last,
                         bool twoThreads) const
{
    const auto before = [this](const OrderItem &x, const OrderItem &y) { return this->before(x, y); };
    // A long range is sorted in two halves at once, then merged.
    constexpr std::ptrdiff_t twoThreadsFrom = 16384;
    if (twoThreads && last - first >= twoThreadsFrom) {
        const auto middle = first + (last - first) / 2;
        runAlongside(true, [&] { std::sort(first, middle, before); }, [&] { std::sort(middle, last, before); });
        std::inplace_merge(first, middle, last, before);
    } else {
        std::sort(first, last, before);
    }
}

void SortKeys::Presorted::sortAdded(const SortKeys &keys, const std::vector<char> &nameless)
{
    sortIn(keys, nameless, false);
}

void SortKeys::Presorted::sortIn(const SortKeys &keys, const std::vector<char> &nameless, bool twoThreads)
{
    const auto sortedBefore = std::ptrdiff_t(m_named.size());
    if (m_done == 0)
        m_named.reserve(keys.size());
    for (; m_done < keys.size(); ++m_done) {
        if (nameless[m_done])
            m_nameless.push_back(int(m_done));
        else
            m_named.push_back(keys.orderItem(m_done));
    }
    const auto middle = m_named.begin() + sortedBefore;
    keys.sortItems(middle, m_named.end(), twoThreads);
    // Merged with those sorted before: the order is total, so this is what one sort of all of
    // them gives.
    std::inplace_merge(m_named.begin(), middle, m_named.end(),
                       [&keys](const OrderItem &x, const OrderItem &y) { return keys.before(x, y); });
}

std::vector<int> SortKeys::Presorted::order(const SortKeys &keys, const std::vector<char> &nameless)
{
    sortIn(keys, nameless, true);
    std::vector<int> result;
    result.reserve(m_named.size() + m_nameless.size());
    for (const OrderItem &item : m_named)
        result.push_back(item.index);
    result.insert(result.end(), m_nameless.begin(), m_nameless.end());
    return result;
}

std::vector<int> SortKeys::order(const std::vector<char> &nameless) const
{
    Presorted presorted;
    return presorted.order(*this, nameless);
}

void SortKeys::permute(const std::vector<int> &order)
{
    // Only the spans change places: a key's bytes stay where they are in the buffer, so no key is
    // copied on its own (the keys need not lie in their order in the buffer).
    std::vector<Span> spans(order.size());
    const Span *const from = m_spans.data();
    for (std::size_t i = 0; i < order.size(); ++i)
        spans[i] = from[order[i]];
    m_spans.swap(spans);
}

} // namespace pellumo
