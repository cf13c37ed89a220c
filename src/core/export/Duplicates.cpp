// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/Duplicates.h"

#include "core/addressbook/DisplayName.h"

#include <gcrypt.h>
#include <phonenumbers/phonenumberutil.h>

#include <QLocale>

#include <algorithm>
#include <mutex>

namespace pellumo {

// The cards of one display name: their phone numbers are compared only once a second card has
// that name (most names are unique, and reading a number costs some microseconds).
struct DuplicateFinder::NameGroup
{
    std::vector<std::pair<std::size_t, std::vector<std::string>>> unread; // cards whose numbers wait
    std::unordered_map<std::string, std::size_t> byPhone;                 // phone key -> first card
};

namespace {

void appendField(std::string_view field, std::string &out)
{
    out += std::to_string(field.size());
    out.push_back(':');
    out.append(field);
}

// The card's properties but UID, REV and PRODID, each in one unambiguous string, sorted: two
// cards with the same are the same card, whatever their version or order of properties.
std::string contentDigest(const std::vector<vcard::Property> &properties)
{
    std::vector<std::string> lines;
    lines.reserve(properties.size());
    for (const vcard::Property &p : properties) {
        if (p.group.empty() && (p.name == "UID" || p.name == "REV" || p.name == "PRODID"))
            continue;
        std::string line;
        appendField(p.group, line);
        appendField(p.name, line);
        for (const vcard::Parameter &param : p.parameters) {
            appendField(param.name, line);
            line += std::to_string(param.values.size());
            for (const std::string &v : param.values)
                appendField(v, line);
        }
        line.push_back(p.binary ? 'b' : 't');
        appendField(p.value, line);
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string &line : lines)
        appendField(line, all);
    static std::once_flag initialised;
    std::call_once(initialised, [] { gcry_check_version(nullptr); });
    std::string digest(32, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), all.data(), all.size());
    return digest;
}

QString emailKey(const std::string &address)
{
    return QString::fromUtf8(address).trimmed().toCaseFolded();
}

QString nameKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

} // namespace

DuplicateFinder::DuplicateFinder(std::string region) : region_(region.empty() ? defaultRegion() : std::move(region))
{
}

DuplicateFinder::~DuplicateFinder() = default;

std::string DuplicateFinder::defaultRegion()
{
    const QString code = QLocale::territoryToCode(QLocale::system().territory());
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
    const std::size_t index = count_++;
    const std::vector<vcard::Property> properties = card.properties();

    const auto [it, inserted] = byContent_.try_emplace(contentDigest(properties), index);
    if (!inserted) {
        exact_.push_back({index, it->second});
        return std::ptrdiff_t(it->second);
    }

    std::string given, family;
    std::vector<std::string> phones;
    for (const vcard::Property &p : properties) {
        if (p.binary)
            continue;
        if (p.name == "N" && given.empty() && family.empty()) {
            std::vector<std::string> c = p.components();
            c.resize(2);
            family = c[0];
            given = c[1];
        } else if (p.name == "TEL") {
            std::string number = p.text();
            if (number.starts_with("tel:") || number.starts_with("TEL:"))
                number.erase(0, 4);
            phones.push_back(std::move(number));
        } else if (p.name == "EMAIL") {
            const QString key = emailKey(p.text());
            if (key.isEmpty())
                continue;
            const auto [at, isNew] = byEmail_.try_emplace(key.toStdString(), index);
            if (!isNew)
                addPair(at->second, index, SameEmail);
        }
    }

    // A nameless contact shares its placeholder name with every other one: no name to match on.
    const QString givenName = QString::fromStdString(given);
    const QString familyName = QString::fromStdString(family);
    if (phones.empty() || isNameless(givenName, familyName))
        return -1;
    std::unique_ptr<NameGroup> &group = byName_[nameKey(displayName(givenName, familyName)).toStdString()];
    if (!group) {
        group = std::make_unique<NameGroup>();
        group->unread.emplace_back(index, std::move(phones));
        return -1;
    }
    const auto enter = [&](std::size_t card, const std::vector<std::string> &numbers) {
        for (const std::string &number : numbers) {
            const std::string key = phoneKey(number, region_);
            if (key.empty())
                continue;
            const auto [at, isNew] = group->byPhone.try_emplace(key, card);
            if (!isNew)
                addPair(at->second, card, SamePhone);
        }
    };
    for (const auto &[card, numbers] : group->unread)
        enter(card, numbers);
    group->unread.clear();
    group->unread.shrink_to_fit();
    enter(index, phones);
    return -1;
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
