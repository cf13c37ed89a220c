// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/Duplicates.h"

#include "core/addressbook/ContactCardReader.h"
#include "core/addressbook/DisplayName.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <phonenumbers/phonenumberutil.h>

#include <QLocale>

#include <algorithm>
#include <optional>

namespace pellumo {

// The cards of one display name: their phone numbers are compared only once a second card has
// that name (most names are unique, and reading a number costs some microseconds).
// The numbers of the cards that share one display name. Reading a number with libphonenumber
// costs far more than the rest of the pass, so numbers are sorted into buckets by their last
// four digits first, which the same number written two ways shares ("+44 20 7946 0018" and
// "020 7946 0018"; a country code or trunk prefix only ever comes first), and a number is read
// only once a second one lands in its bucket. A number that is not plain digits and punctuation
// (letters, an extension, other scripts' digits) is read at once and bucketed by what it reads as.
struct DuplicateFinder::NameGroup
{
    struct Bucket
    {
        // The bucket's first card and its numbers that wait to be read: a card's own numbers
        // never pair with each other.
        std::size_t card = 0;
        std::vector<std::string> waiting;
        bool read = false; // a second card landed here: every number of the bucket is read
    };
    std::unordered_map<std::uint32_t, Bucket> buckets;    // last four digits -> bucket
    std::unordered_map<std::string, std::size_t> byPhone; // phone key -> first card
};

namespace {

// The last four digits of a number written with nothing but ASCII digits, spaces and the
// punctuation of phone numbers (`+ - . ( )`), read as a number; none when it is written otherwise
// or has fewer than `minDigits` digits.
std::optional<std::uint32_t> lastDigits(std::string_view number, int minDigits)
{
    std::uint32_t last = 0;
    int digits = 0;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            last = (last * 10 + std::uint32_t(c - '0')) % 10000;
            ++digits;
        } else if (c != ' ' && c != '\t' && c != '+' && c != '-' && c != '.' && c != '(' && c != ')') {
            return std::nullopt;
        }
    }
    if (digits < minDigits)
        return std::nullopt;
    return last;
}

// Where the value starts: after the first ':' that is not inside a quoted parameter value.
std::size_t valueStart(std::string_view line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i + 1;
    }
    return line.size();
}

bool hasLowerCase(std::string_view name)
{
    for (char c : name)
        if (c >= 'a' && c <= 'z')
            return true;
    return false;
}

} // namespace

// The lines of the card being looked at, kept from card to card so that their memory is reused.
struct DuplicateFinder::Scratch
{
    // A logical line: a view into the card's text, or (when `owned`) bytes of `aside`.
    struct Line
    {
        const char *data;
        std::size_t at;
        std::size_t size;
        bool owned;
    };
    std::vector<Line> lines;
    std::vector<std::string_view> content; // every line but BEGIN, END, VERSION, UID, REV and PRODID
    std::string aside;
    std::string all;
    std::string rewritten;
};

namespace {

// Takes one logical line: counted among the content unless it is BEGIN, END, VERSION, UID, REV
// or PRODID; a TEL or EMAIL value is kept unescaped as well.
void takeLine(std::string_view line, std::vector<std::string_view> &content, std::vector<std::string> &phones,
              std::vector<std::string> &emails)
{
    const std::size_t nameEnd = std::min(line.find_first_of(";:"), line.size());
    std::string_view name = line.substr(0, nameEnd);
    const std::size_t dot = name.find('.');
    const bool grouped = dot != std::string_view::npos;
    if (grouped)
        name.remove_prefix(dot + 1);
    if (!grouped &&
        (name == "BEGIN" || name == "END" || name == "VERSION" || name == "UID" || name == "REV" || name == "PRODID"))
        return;
    if (name == "TEL" || name == "EMAIL") {
        std::string value = vcard::unescapeText(line.substr(valueStart(line)));
        (name == "TEL" ? phones : emails).push_back(std::move(value));
    }
    content.push_back(line);
}

} // namespace

DuplicateFinder::Reader::Reader() : scratch_(std::make_unique<Scratch>()) {}

DuplicateFinder::Reader::~Reader() = default;

// A card's content lines in vCard 3.0 form, unfolded, with the name (and group) upper-cased
// (parameters and value as they are): a card read as valid 3.0 from its own bytes, any other as
// the 3.0 writer writes it, their sorted set hashed. Two cards with the same are the same card,
// whatever the order of their properties or the folding of their lines. Reading lines instead of
// decoding properties keeps the pass a fraction of the export's cost; a line that is one physical
// line with its name in upper case already is looked at where it is, only the others are put
// together aside.
DuplicateFinder::Reading DuplicateFinder::Reader::read(const vcard::Card &card)
{
    Scratch &scratch = *scratch_;
    Reading reading;
    std::string_view text = card.source;
    scratch.rewritten.clear();
    if (!card.writtenAsIs() && vcard::Writer::write(card, scratch.rewritten, nullptr))
        text = scratch.rewritten;
    scratch.lines.clear();
    scratch.aside.clear();
    // The logical line being put together: its first physical line, and where in `aside` it was
    // copied once a second one is appended to it.
    bool have = false;
    Scratch::Line logical{};
    const auto close = [&] {
        if (!have)
            return;
        std::string_view name(logical.owned ? scratch.aside.data() + logical.at : logical.data, logical.size);
        name = name.substr(0, std::min(name.find_first_of(";:"), name.size()));
        if (hasLowerCase(name)) {
            if (!logical.owned) {
                logical = {nullptr, scratch.aside.size(), logical.size, true};
                scratch.aside.append(name.data(), logical.size);
            }
            for (std::size_t i = logical.at; i < logical.at + name.size(); ++i)
                if (scratch.aside[i] >= 'a' && scratch.aside[i] <= 'z')
                    scratch.aside[i] = char(scratch.aside[i] - 'a' + 'A');
        }
        scratch.lines.push_back(logical);
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view physical = text.substr(at, end - at);
        if (!physical.empty() && physical.back() == '\r')
            physical.remove_suffix(1);
        at = end + 1;
        if (!physical.empty() && (physical.front() == ' ' || physical.front() == '\t') && have) {
            if (!logical.owned) {
                const std::size_t from = scratch.aside.size();
                scratch.aside.append(logical.data, logical.size);
                logical = {nullptr, from, logical.size, true};
            }
            scratch.aside.append(physical.substr(1));
            logical.size += physical.size() - 1;
            continue;
        }
        close();
        logical = {physical.data(), 0, physical.size(), false};
        have = !physical.empty();
    }
    close();

    // Views into `aside` only now that it has stopped growing.
    scratch.content.clear();
    for (const Scratch::Line &line : scratch.lines)
        takeLine(std::string_view(line.owned ? scratch.aside.data() + line.at : line.data, line.size), scratch.content,
                 reading.traits.phones, reading.traits.emails);
    std::sort(scratch.content.begin(), scratch.content.end());
    scratch.all.clear();
    for (const std::string_view line : scratch.content) {
        scratch.all += line;
        scratch.all.push_back('\n');
    }
    reading.digest.bytes = ContactCardReader::fingerprint(scratch.all);
    for (std::string &number : reading.traits.phones)
        if (number.starts_with("tel:") || number.starts_with("TEL:"))
            number.erase(0, 4);
    reading.traits.given = card.givenName();
    reading.traits.family = card.familyName();
    return reading;
}

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// White space as QString::simplified() and trimmed() take it, in ASCII: tab to carriage return, space.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An address as a key: without the white space around it, case-folded. Most addresses are
// ASCII, whose folding is plain lower case.
std::string emailKey(const std::string &address)
{
    if (!isAscii(address))
        return QString::fromUtf8(address).trimmed().toCaseFolded().toStdString();
    std::size_t from = 0, to = address.size();
    while (from < to && isAsciiSpace(address[from]))
        ++from;
    while (to > from && isAsciiSpace(address[to - 1]))
        --to;
    std::string key = address.substr(from, to - from);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

QString nameKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

// nameKey(displayName(given, family)) of ASCII names (most of them), made without QString: in
// ASCII, simplified() takes white space (tab to carriage return, and space) off the ends and
// makes each run of it inside one space, and case folding is lower case. `given` is not empty.
std::string asciiNameKey(std::string_view given, std::string_view family)
{
    std::string key;
    key.reserve(given.size() + 1 + family.size());
    bool gap = false;
    const auto put = [&](std::string_view part) {
        for (char c : part) {
            if (isAsciiSpace(c)) {
                gap = !key.empty();
                continue;
            }
            if (gap)
                key.push_back(' ');
            gap = false;
            key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
    };
    put(given);
    put(" ");
    put(family);
    return key;
}

// Whether ASCII names are the nameless placeholder's, as isNameless() decides it, without
// allocating: the names are widened into buffers on the stack for the comparison.
bool asciiNameless(std::string_view given, std::string_view family)
{
    if (given.empty())
        return true;
    constexpr std::size_t kLonger = 32; // longer than the placeholder's words
    if (given.size() >= kLonger || family.size() >= kLonger)
        return isNameless(QString::fromLatin1(given.data(), qsizetype(given.size())),
                          QString::fromLatin1(family.data(), qsizetype(family.size())));
    char16_t g[kLonger], f[kLonger];
    std::copy(given.begin(), given.end(), g);
    std::copy(family.begin(), family.end(), f);
    return isNameless(QString::fromRawData(reinterpret_cast<const QChar *>(g), qsizetype(given.size())),
                      QString::fromRawData(reinterpret_cast<const QChar *>(f), qsizetype(family.size())));
}

} // namespace

void DuplicateFinder::KeyIndex::reserve(std::size_t keys)
{
    std::size_t wanted = 16;
    while (wanted < 2 * keys)
        wanted *= 2;
    entries_.reserve(keys);
    if (wanted > slots_.size())
        rehash(wanted);
}

void DuplicateFinder::KeyIndex::rehash(std::size_t size)
{
    std::vector<Slot>(size, Slot{}).swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t at = std::size_t(entries_[e].hash) & mask;
        while (slots_[at].entry != kFree)
            at = (at + 1) & mask;
        slots_[at] = Slot{std::uint32_t(entries_[e].hash >> 32), std::uint32_t(e)};
    }
}

std::pair<std::uint32_t, bool> DuplicateFinder::KeyIndex::tryEmplace(std::string_view key, std::uint32_t value)
{
    if (2 * (entries_.size() + 1) > slots_.size())
        rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    const std::uint64_t hash = std::hash<std::string_view>()(key);
    const std::uint32_t tag = std::uint32_t(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
        Slot &slot = slots_[at];
        if (slot.entry == kFree) {
            slot = Slot{tag, std::uint32_t(entries_.size())};
            entries_.push_back(Entry{hash, keys_.size(), std::uint32_t(key.size()), value});
            keys_.append(key);
            return {value, true};
        }
        if (slot.tag != tag)
            continue;
        const Entry &entry = entries_[slot.entry];
        if (entry.hash == hash && entry.size == key.size() &&
            std::string_view(keys_).substr(std::size_t(entry.at), entry.size) == key)
            return {entry.value, false};
    }
}

void DuplicateFinder::reserve(std::size_t cards)
{
    byContent_.reserve(cards);
    byEmail_.reserve(cards);
    byName_.reserve(cards);
    names_.reserve(cards);
}

DuplicateFinder::DuplicateFinder(std::string region) : region_(region.empty() ? defaultRegion() : std::move(region))
{
}

DuplicateFinder::~DuplicateFinder() = default;

std::string DuplicateFinder::defaultRegion()
{
    const QString code = QLocale::territoryToCode(QLocale().territory());
    return code.size() == 2 ? code.toStdString() : std::string("ZZ");
}

std::string DuplicateFinder::phoneKey(std::string_view number, const std::string &region)
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    std::string key;
    if (util->Parse(std::string(number), region, &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
        util->Format(parsed, PhoneNumberUtil::E164, &key);
        if (parsed.has_extension())
            key += "x" + parsed.extension();
        return key;
    }
    for (char c : number)
        if ((c >= '0' && c <= '9') || (c == '+' && key.empty()))
            key.push_back(c);
    return key == "+" ? std::string() : key;
}

void DuplicateFinder::addPair(std::size_t first, std::size_t second, Reason reason)
{
    if (first == second)
        return;
    if (first > second)
        std::swap(first, second);
    pairs_[(std::uint64_t(first) << 32) | std::uint64_t(second)] |= reason;
}

std::ptrdiff_t DuplicateFinder::add(const vcard::Card &card)
{
    Traits traits;
    const std::ptrdiff_t original = addExact(card, traits);
    if (original < 0)
        addLikely(std::move(traits));
    return original;
}

std::ptrdiff_t DuplicateFinder::addExact(const vcard::Card &card, Traits &traits)
{
    return addExact(reader_.read(card), traits);
}

std::ptrdiff_t DuplicateFinder::addExact(Reading &&reading, Traits &traits)
{
    const std::size_t index = count_++;
    const auto [original, inserted] = byContent_.tryEmplace(
        std::string_view(reinterpret_cast<const char *>(reading.digest.bytes.data()), reading.digest.bytes.size()),
        std::uint32_t(index));
    if (!inserted) {
        exact_.push_back({index, original});
        return std::ptrdiff_t(original);
    }
    traits = std::move(reading.traits);
    traits.index = index;
    return -1;
}

void DuplicateFinder::addLikely(Traits &&traits)
{
    const std::size_t index = traits.index;
    for (const std::string &address : traits.emails) {
        std::string key = emailKey(address);
        if (key.empty())
            continue;
        const auto [first, isNew] = byEmail_.tryEmplace(key, std::uint32_t(index));
        if (!isNew)
            addPair(first, index, SameEmail);
    }
    std::vector<std::string> &phones = traits.phones;
    if (phones.empty())
        return;

    // A nameless contact shares its placeholder name with every other one: no name to match on.
    std::string key;
    if (isAscii(traits.given) && isAscii(traits.family)) {
        if (asciiNameless(traits.given, traits.family))
            return;
        key = asciiNameKey(traits.given, traits.family);
    } else {
        const QString givenName = QString::fromStdString(traits.given);
        const QString familyName = QString::fromStdString(traits.family);
        if (isNameless(givenName, familyName))
            return;
        key = nameKey(displayName(givenName, familyName)).toStdString();
    }
    // Most names have one card: its numbers wait, unread, until a second card has the name.
    const auto [at, isNew] = byName_.tryEmplace(key, std::uint32_t(names_.size()));
    if (isNew)
        names_.emplace_back();
    NameEntry &entry = names_[at];
    if (!entry.group && entry.phones.empty()) {
        entry.card = index;
        entry.phones = std::move(phones);
        return;
    }
    if (!entry.group) {
        entry.group = std::make_unique<NameGroup>();
        addNumbers(*entry.group, entry.card, entry.phones);
        entry.phones = {};
    }
    addNumbers(*entry.group, index, phones);
}

void DuplicateFinder::addNumbers(NameGroup &group, std::size_t index, std::vector<std::string> &phones)
{
    const auto enter = [&](std::size_t card, const std::string &key) {
        if (key.empty())
            return;
        const auto [at, isNew] = group.byPhone.try_emplace(key, card);
        if (!isNew)
            addPair(at->second, card, SamePhone);
    };
    for (std::string &number : phones) {
        std::string key;
        std::optional<std::uint32_t> bucket = lastDigits(number, 7);
        if (!bucket) {
            key = phoneKey(number, region_);
            bucket = lastDigits(std::string_view(key).substr(0, key.find('x')), 4);
            if (!bucket) { // fewer than four digits: no other spelling to meet in a bucket
                enter(index, key);
                continue;
            }
        }
        const auto [at, fresh] = group.buckets.try_emplace(*bucket);
        NameGroup::Bucket &b = at->second;
        if (fresh)
            b.card = index;
        if (!b.read && b.card == index) {
            // Nothing of another card to compare with yet: the number waits (read if it was).
            if (!key.empty())
                enter(index, key);
            else
                b.waiting.push_back(std::move(number));
            continue;
        }
        if (!b.read) {
            for (const std::string &waiting : b.waiting)
                enter(b.card, phoneKey(waiting, region_));
            b.waiting = {};
            b.read = true;
        }
        enter(index, key.empty() ? phoneKey(number, region_) : key);
    }
}

std::vector<DuplicateFinder::Likely> DuplicateFinder::likely() const
{
    std::vector<Likely> out;
    out.reserve(pairs_.size());
    for (const auto &[key, reasons] : pairs_)
        out.push_back({std::size_t(key >> 32), std::size_t(key & 0xffffffffu), reasons});
    std::sort(out.begin(), out.end(), [](const Likely &a, const Likely &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return out;
}

} // namespace pellumo
