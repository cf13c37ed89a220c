// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardFormats.h"

#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <bit>
#include <optional>
#include <span>
#include <unordered_set>

namespace pellumo::vcard {

namespace {

constexpr std::size_t kQpLineLimit = 76;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lower(c);
    return out;
}


bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `name` is one of `names` (exactly). The length and first octet are compared before
// the rest: these lookups run for every property written.
template <typename Names>
bool inNames(std::string_view name, const Names &names)
{
    for (std::string_view n : names)
        if (n.size() == name.size() && !n.empty() && n.front() == name.front() && n == name)
            return true;
    return false;
}

// A set of a few dozen names, looked up for every property written: open addressing on a hash of
// the length and the first and last octets, which tells these names apart with few collisions.
template <std::size_t N>
class NameSet
{
public:
    constexpr explicit NameSet(const std::array<std::string_view, N> &names)
    {
        for (std::string_view n : names) {
            std::size_t at = hash(n);
            while (!slots_[at].empty())
                at = (at + 1) % kSlots;
            slots_[at] = n;
        }
    }
    [[nodiscard]] constexpr bool contains(std::string_view name) const
    {
        if (name.empty())
            return false;
        for (std::size_t at = hash(name);; at = (at + 1) % kSlots) {
            const std::string_view s = slots_[at];
            if (s.empty())
                return false;
            if (s.size() == name.size() && s == name)
                return true;
        }
    }

private:
    static constexpr std::size_t kSlots = std::bit_ceil(N * 4);
    static constexpr std::size_t hash(std::string_view n)
    {
        return (n.size() * 31 + static_cast<unsigned char>(n.front()) * 7 + static_cast<unsigned char>(n.back())) %
               kSlots;
    }
    std::array<std::string_view, kSlots> slots_{};
};

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return inNames(name, names);
}

bool isX(std::string_view name)
{
    return text::startsWithIgnoringCase(name, "X-");
}

constexpr std::array<bool, 256> kNameChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_';
    return t;
}();

bool isName(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!kNameChars[static_cast<unsigned char>(c)])
            return false;
    return true;
}

// The element at `index` of `v`, made when `v` is not that long yet: the elements keep their
// strings' storage from one card to the next.
template <typename T>
T &slot(std::vector<T> &v, std::size_t index)
{
    if (index == v.size())
        v.emplace_back();
    return v[index];
}

// `to` = `from`, which is never part of `to` (cheaper than assign(), which allows for that).
void set(std::string &to, std::string_view from)
{
    to.clear();
    to.append(from.data(), from.size());
}

// The properties of a card read as valid 3.0, split from its bytes the way the reader decodes
// them, without the reader's full pass. It takes the lines that need no decoding but the unfolding
// and an ENCODING=b value: a name or group.name from the grammar and NAME=value parameters without
// quotes. False for a card with anything else in it (quoted or bare parameters, CHARSET, data:
// URIs, other encodings, a nested card, ...), which the reader then decodes. The first `count`
// elements of `out` are the card's.
// Base64 values kept as they stand in the card, per property split: what the writers of 4.0 and
// 2.1 copy instead of decoding a photo and encoding it again.
struct KeptBase64
{
    std::vector<std::string> text;
    std::vector<unsigned char> kept; // per property: whether text[i] stands for its value
};

// Whether `b` is base64 as text::base64Encode writes it: the standard alphabet, '=' padding to a
// multiple of four, and no bits set past the last octet. Decoding such a value and encoding it
// again gives it back unchanged.
bool isCanonicalBase64(std::string_view b)
{
    static constexpr std::array<signed char, 256> kValue = [] {
        std::array<signed char, 256> t{};
        for (auto &v : t)
            v = -1;
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    if (b.size() % 4 != 0)
        return false;
    std::size_t data = b.size();
    while (data > 0 && b.size() - data < 2 && b[data - 1] == '=')
        --data;
    for (std::size_t i = 0; i < data; ++i)
        if (kValue[static_cast<unsigned char>(b[i])] < 0)
            return false;
    const std::size_t padding = b.size() - data;
    if (padding == 0)
        return true;
    if (data % 4 < 2) // "x===" or "====": not one
        return false;
    const int last = kValue[static_cast<unsigned char>(b[data - 1])];
    return (last & (padding == 1 ? 0x3 : 0xF)) == 0;
}

bool splitPlain(const Card &card, std::vector<Property> &out, std::size_t &count, std::string &unfolded,
                KeptBase64 *keep = nullptr)
{
    constexpr std::size_t npos = std::string_view::npos;
    count = 0;
    if (!card.writtenAsIs())
        return false;
    const std::string_view s = card.source;
    std::size_t at = s.find("\r\n");
    if (at == npos || !text::equalsIgnoringCase(s.substr(0, at), "BEGIN:VCARD"))
        return false;
    at += 2;
    std::size_t lineNo = (card.line == 0 ? 1 : card.line) + 1;
    // Where the line from `from` ends: its CR LF, or the end of the card (the last line of a file
    // may have no line end); npos at a CR without its LF or an LF without its CR.
    const auto lineEnd = [&](std::size_t from) {
        const void *cr = std::memchr(s.data() + from, '\r', s.size() - from);
        const std::size_t end = cr ? std::size_t(static_cast<const char *>(cr) - s.data()) : s.size();
        if (cr && (end + 1 == s.size() || s[end + 1] != '\n'))
            return npos;
        if (std::memchr(s.data() + from, '\n', end - from))
            return npos;
        return end;
    };
    while (at < s.size()) {
        const std::size_t end = lineEnd(at);
        if (end == npos)
            return false;
        std::string_view line = s.substr(at, end - at);
        std::size_t next = std::min(end + 2, s.size());
        std::size_t physical = 1;
        if (next < s.size() && (s[next] == ' ' || s[next] == '\t')) {
            set(unfolded, line);
            while (next < s.size() && (s[next] == ' ' || s[next] == '\t')) {
                const std::size_t e = lineEnd(next);
                if (e == npos || e == s.size())
                    return false;
                unfolded.append(s.substr(next + 1, e - next - 1));
                next = e + 2;
                ++physical;
            }
            line = unfolded;
        }
        if (next == s.size()) // the last line: the card's END
            return physical == 1 && text::equalsIgnoringCase(line, "END:VCARD");
        const std::size_t lineOfProperty = lineNo;
        at = next;
        lineNo += physical;

        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n && line[i] != ';' && line[i] != ':')
            ++i;
        if (i >= n)
            return false;
        const std::string_view head = line.substr(0, i);
        std::string_view group;
        std::string_view name = head;
        if (!isName(head)) {
            const std::size_t dot = head.find('.');
            if (dot == npos || !isName(head.substr(0, dot)) || !isName(head.substr(dot + 1)))
                return false;
            group = head.substr(0, dot);
            name = head.substr(dot + 1);
        } else if (text::equalsIgnoringCase(name, "VERSION")) {
            continue; // the reader keeps it as the card's version
        } else if (text::equalsIgnoringCase(name, "BEGIN") || text::equalsIgnoringCase(name, "END")) {
            return false;
        }

        if (keep)
            slot(keep->kept, count) = 0;
        Property &p = slot(out, count++);
        set(p.group, group);
        set(p.name, name);
        text::toUpper(p.name);
        p.line = lineOfProperty;
        p.binary = false;
        p.value.clear();
        std::size_t params = 0;
        bool base64 = false;
        while (i < n && line[i] == ';') {
            const std::size_t start = ++i;
            while (i < n && line[i] != ';' && line[i] != ':') {
                if (line[i] == '"')
                    return false;
                ++i;
            }
            const std::string_view raw = line.substr(start, i - start);
            const std::size_t eq = raw.find('=');
            if (eq == npos || !isName(raw.substr(0, eq)))
                return false;
            const std::string_view paramName = raw.substr(0, eq);
            const std::string_view values = raw.substr(eq + 1);
            if (text::equalsIgnoringCase(paramName, "ENCODING")) {
                if (base64 || !text::equalsIgnoringCase(values, "b"))
                    return false;
                base64 = true;
                continue;
            }
            if (text::equalsIgnoringCase(paramName, "CHARSET"))
                return false;
            Parameter &param = slot(p.parameters, params++);
            set(param.name, paramName);
            text::toUpper(param.name);
            std::size_t valueCount = 0;
            for (std::size_t from = 0;;) {
                const std::size_t comma = std::min(values.find(',', from), values.size());
                set(slot(param.values, valueCount++), values.substr(from, comma - from));
                if (comma == values.size())
                    break;
                from = comma + 1;
            }
            param.values.resize(valueCount);
        }
        p.parameters.resize(params);
        if (i >= n)
            return false;
        const std::string_view value = line.substr(i + 1);
        std::string_view trimmed = value;
        while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
            trimmed.remove_prefix(1);
        if (text::startsWithIgnoringCase(trimmed, "data:"))
            return false;
        if (base64) {
            // A photo, logo, sound or key with a TYPE (which tells its media type without a look
            // at its bytes) is kept as it stands where encoding it again would give the same
            // text. (Other binary values are few, and some are read for what they say.)
            const auto type = std::find_if(p.parameters.begin(), p.parameters.begin() + std::ptrdiff_t(params),
                                           [](const Parameter &x) { return std::string_view(x.name) == "TYPE"; });
            const bool typed = type != p.parameters.begin() + std::ptrdiff_t(params) && !type->values.empty() &&
                               !type->values.front().empty();
            if (keep && typed && oneOf(p.name, {"PHOTO", "LOGO", "SOUND", "KEY"}) && isCanonicalBase64(value)) {
                if (keep->text.size() < count)
                    keep->text.resize(count);
                set(keep->text[count - 1], value);
                keep->kept[count - 1] = 1;
            } else if (!text::base64Decode(value, p.value)) {
                return false;
            }
            p.binary = true;
        } else {
            set(p.value, value);
        }
    }
    return false;
}

// Storage kept from card to card by the writers of one thread.
struct Scratch
{
    std::vector<Property> split; // splitPlain's
    KeptBase64 kept;             // and its base64 values when they are kept
    std::vector<Property> decoded; // the reader's
    std::string unfolded;
    std::string line;
    std::string value;
};

Scratch &scratch()
{
    thread_local Scratch s;
    return s;
}

// The properties a card holds in a form every version can start from: a card read as valid 3.0
// as it is, any other through the 3.0 writer first (which makes up N and FN where one is missing
// and gives names outside the grammar an X- name), so that each version's writer has one input.
// With `keep`, base64 values may come back kept in s.kept instead of decoded (see splitPlain());
// `byReader` takes Card::properties() for every card.
// *kept is set to s.kept when values were kept, else to null.
std::optional<std::span<const Property>> canonicalProperties(const Card &card, Scratch &s, std::string *error,
                                                             bool keep, bool byReader, const KeptBase64 **kept)
{
    *kept = nullptr;
    if (card.writtenAsIs()) {
        std::size_t count = 0;
        if (!byReader && splitPlain(card, s.split, count, s.unfolded, keep ? &s.kept : nullptr)) {
            if (keep)
                *kept = &s.kept;
            return std::span<const Property>(s.split.data(), count);
        }
        s.decoded = card.properties();
        return std::span<const Property>(s.decoded);
    }
    std::string written;
    if (!Writer::write(card, written, error))
        return std::nullopt;
    std::optional<Card> canonical = Card::fromSource(written);
    if (!canonical) {
        if (error)
            *error = "the card at line " + std::to_string(card.line) + " could not be read";
        return std::nullopt;
    }
    s.decoded = canonical->properties();
    return std::span<const Property>(s.decoded);
}

// The card's own frame, and a photo the caller leaves out (counted).
bool skipped(const Property &p, const WriteOptions &options, WriteCounts &counts)
{
    if (p.group.empty() && (std::string_view(p.name) == "VERSION" || std::string_view(p.name) == "BEGIN" || std::string_view(p.name) == "END"))
        return true;
    if (std::string_view(p.name) == "PHOTO" && !options.photos) {
        ++counts.photosLeftOut;
        return true;
    }
    return false;
}

// ---- vCard 4.0 ----

// Writer::appendFolded(), which cuts a line only between UTF-8 characters: a line of ASCII (a
// photo's data: URI) is cut every 75 octets without a look at each.
void appendFolded40(std::string_view line, std::string &out)
{
    constexpr std::size_t kLimit = 75;
    unsigned char high = 0;
    for (char c : line)
        high |= static_cast<unsigned char>(c);
    if (line.size() <= kLimit || (high & 0x80) != 0) {
        Writer::appendFolded(line, out);
        return;
    }
    out.reserve(out.size() + line.size() + 3 * (line.size() / (kLimit - 1) + 1));
    out.append(line.substr(0, kLimit));
    out += "\r\n";
    for (std::size_t at = kLimit; at < line.size(); at += kLimit - 1) {
        out.push_back(' ');
        out.append(line.substr(at, kLimit - 1));
        out += "\r\n";
    }
}

// RFC 6868 caret encoding, then quotes where the value holds ';', ':' or ','.
void appendParamValue40(std::string_view value, std::string &out)
{
    // Most values need neither: appended as they are.
    const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
        return c == '^' || c == '"' || c == ';' || c == ':' || c == ',' ||
               (static_cast<unsigned char>(c) < 0x20 && c != '\t');
    });
    if (plain) {
        out += value;
        return;
    }
    std::string clean;
    clean.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '^')
            clean += "^^";
        else if (c == '"')
            clean += "^'";
        else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            clean += "^n";
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            clean.push_back(' ');
        else
            clean.push_back(c);
    }
    const bool quote = clean.find_first_of(";:,") != std::string::npos;
    if (quote)
        out.push_back('"');
    out += clean;
    if (quote)
        out.push_back('"');
}

// A 3.0 date or date-time in extended ISO 8601 ("1996-04-15", "1953-10-15T23:10:00Z",
// "--04-15") in the basic form 4.0 asks for; nullopt when it is not one.
std::optional<std::string> basicDateTime(std::string_view v)
{
    std::string out;
    std::size_t i = 0;
    const auto digits = [&](std::size_t n) {
        if (i + n > v.size())
            return false;
        for (std::size_t k = 0; k < n; ++k)
            if (!isDigit(v[i + k]))
                return false;
        out.append(v.substr(i, n));
        i += n;
        return true;
    };
    const auto skip = [&](char c) {
        if (i < v.size() && v[i] == c)
            ++i;
    };
    if (v.substr(0, 2) == "--") {
        out += "--";
        i = 2;
        if (!digits(2))
            return std::nullopt;
        skip('-');
        if (!digits(2))
            return std::nullopt;
        return i == v.size() ? std::optional(out) : std::nullopt;
    }
    if (!digits(4))
        return std::nullopt;
    skip('-');
    if (!digits(2))
        return std::nullopt;
    skip('-');
    if (!digits(2))
        return std::nullopt;
    if (i == v.size())
        return out;
    if (v[i] != 'T' && v[i] != 't')
        return std::nullopt;
    out.push_back('T');
    ++i;
    if (!digits(2))
        return std::nullopt;
    skip(':');
    if (!digits(2))
        return std::nullopt;
    if (i < v.size() && (v[i] == ':' || isDigit(v[i]))) {
        skip(':');
        if (!digits(2))
            return std::nullopt;
    }
    if (i < v.size() && (v[i] == '.' || v[i] == ',')) { // fractions of a second: 4.0 has none
        ++i;
        while (i < v.size() && isDigit(v[i]))
            ++i;
    }
    if (i == v.size())
        return out;
    if (v[i] == 'Z' || v[i] == 'z') {
        out.push_back('Z');
        ++i;
    } else if (v[i] == '+' || v[i] == '-') {
        out.push_back(v[i++]);
        if (!digits(2))
            return std::nullopt;
        skip(':');
        if (i < v.size() && !digits(2))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return i == v.size() ? std::optional(out) : std::nullopt;
}

// "+44 20 7946 0018" as "tel:+44-20-7946-0018"; nullopt for a number that is not global (a
// tel: URI of a local number needs a phone context that a card does not have) or holds more than
// digits and visual separators.
std::optional<std::string> telUri(std::string_view number)
{
    while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
        number.remove_prefix(1);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    if (number.size() < 2 || number.front() != '+')
        return std::nullopt;
    std::string out = "tel:+";
    std::size_t digitCount = 0;
    for (std::size_t i = 1; i < number.size(); ++i) {
        const char c = number[i];
        if (isDigit(c)) {
            out.push_back(c);
            ++digitCount;
        } else if (c == ' ' || c == '-' || c == '.') {
            if (out.back() != '-' && out.back() != '+')
                out.push_back('-');
        } else if (c == '(' || c == ')') {
            out.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    while (out.back() == '-')
        out.pop_back();
    if (digitCount < 3)
        return std::nullopt;
    return out;
}

// "-05:00" / "+0530" as "-0500" / "+0530"; nullopt for anything else.
std::optional<std::string> utcOffset(std::string_view v)
{
    if (v.size() < 3 || (v[0] != '+' && v[0] != '-'))
        return std::nullopt;
    std::string out(1, v[0]);
    std::size_t i = 1;
    for (; i < v.size(); ++i) {
        if (isDigit(v[i]))
            out.push_back(v[i]);
        else if (v[i] != ':' || i != 3)
            return std::nullopt;
    }
    if (out.size() == 3)
        out += "00";
    return out.size() == 5 ? std::optional(out) : std::nullopt;
}

// The TYPE values 4.0 writes in lower case.
bool isKnownType40(std::string_view v)
{
    static constexpr std::string_view kKnown[] = {"home", "work",  "voice", "fax",  "cell",  "video", "pager", "text",
                                                  "textphone", "msg", "car", "isdn", "modem", "bbs", "pcs"};
    return std::any_of(std::begin(kKnown), std::end(kKnown),
                       [&](std::string_view k) { return text::equalsIgnoringCase(v, k); });
}

constexpr std::array<std::string_view, 7> kGoneIn40 = {"NAME",  "MAILER",      "LABEL",  "CLASS",
                                                       "AGENT", "SORT-STRING", "PROFILE"};

// `base64`: the value as base64 when the card's own text is kept, else null.
void appendProperty40(const Property &p, const std::string *base64, std::string &line, WriteCounts &counts)
{
    line.clear();
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    const bool gone = inNames(p.name, kGoneIn40);
    if (gone) {
        line += "X-";
        ++counts.carriedAsX;
    }
    line += p.name;

    const bool isTel = std::string_view(p.name) == "TEL";
    const bool isEmail = std::string_view(p.name) == "EMAIL";
    std::string_view value = p.value;
    std::string converted; // the value when it is not p.value
    std::string_view valueType; // VALUE= we decide
    if (p.binary) {
        value = {}; // the data: URI goes straight onto the line below
    } else if (!gone) {
        if (isTel) {
            if (text::startsWithIgnoringCase(p.value, "tel:"))
                valueType = "uri";
            else if (std::optional<std::string> uri = telUri(p.value.find('\\') == std::string::npos ? p.value : p.text())) {
                converted = std::move(*uri);
                value = converted;
                valueType = "uri";
            }
        } else if (oneOf(p.name, {"BDAY", "ANNIVERSARY", "DEATHDATE", "REV"})) {
            if (std::optional<std::string> basic = basicDateTime(p.value)) {
                converted = std::move(*basic);
                value = converted;
            }
        } else if (std::string_view(p.name) == "GEO" && !text::startsWithIgnoringCase(p.value, "geo:")) {
            const std::vector<std::string> c = p.components();
            if (c.size() == 2) {
                converted = "geo:" + c[0] + ',' + c[1];
                value = converted;
            }
        } else if (std::string_view(p.name) == "TZ") {
            if (std::optional<std::string> offset = utcOffset(p.value)) {
                converted = std::move(*offset);
                value = converted;
                valueType = "utc-offset";
            }
        }
    }

    bool pref = false;
    bool hasPref = false;
    for (const Parameter &param : p.parameters) {
        if (std::string_view(param.name) == "ENCODING" || std::string_view(param.name) == "CHARSET")
            continue;
        if (std::string_view(param.name) == "VALUE") {
            // A binary value is a data: URI now; a TEL's value type is decided above; URI is the
            // default of PHOTO, LOGO, SOUND, KEY and URL.
            if (p.binary || (isTel && !valueType.empty()))
                continue;
            if (!param.values.empty() && (text::equalsIgnoringCase(param.values.front(), "uri") ||
                                          text::equalsIgnoringCase(param.values.front(), "url")) &&
                oneOf(p.name, {"PHOTO", "LOGO", "SOUND", "KEY", "URL"}))
                continue;
        }
        if (std::string_view(param.name) == "PREF")
            hasPref = true;
        if (std::string_view(param.name) == "TYPE") {
            if (p.binary)
                continue; // it is in the media type
            // PREF becomes PREF=1 and an EMAIL's INTERNET is implied; the types 4.0 knows in
            // lower case, any other as it is.
            const auto dropped = [&](const std::string &v) {
                return text::equalsIgnoringCase(v, "pref") || (isEmail && text::equalsIgnoringCase(v, "internet"));
            };
            bool first = true;
            for (const std::string &v : param.values) {
                if (dropped(v)) {
                    if (text::equalsIgnoringCase(v, "pref"))
                        pref = true;
                    continue;
                }
                if (first)
                    line += ";TYPE=";
                else
                    line.push_back(',');
                first = false;
                if (isKnownType40(v)) {
                    for (char c : v)
                        line.push_back(lower(c));
                } else {
                    appendParamValue40(v, line);
                }
            }
            continue;
        }
        line.push_back(';');
        line += param.name;
        line.push_back('=');
        for (std::size_t i = 0; i < param.values.size(); ++i) {
            if (i > 0)
                line.push_back(',');
            appendParamValue40(param.values[i], line);
        }
    }
    if (pref && !hasPref)
        line += ";PREF=1";
    if (!valueType.empty()) {
        line += ";VALUE=";
        line += valueType;
    }
    line.push_back(':');
    if (p.binary) {
        line += "data:";
        line += FormatWriter::mediaType(p);
        line += ";base64,";
        if (base64)
            line += *base64;
        else
            text::base64Encode(p.value, line);
        return;
    }
    line += value;
}

const std::string *keptBase64(const KeptBase64 *kept, std::size_t index)
{
    return kept && kept->kept[index] ? &kept->text[index] : nullptr;
}

bool write40(std::span<const Property> properties, const KeptBase64 *kept, const WriteOptions &options,
             std::string &out, WriteCounts &counts, std::string &line)
{
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    // KIND first: the card's own, else what Apple's and others' X- properties say.
    const bool hasKind =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return std::string_view(p.name) == "KIND"; });
    if (!hasKind) {
        std::string kind = "individual";
        for (const Property &p : properties) {
            if (std::string_view(p.name) == "X-ADDRESSBOOKSERVER-KIND" && !p.value.empty())
                kind = lowerAscii(p.text());
            else if (std::string_view(p.name) == "X-ABSHOWAS" && text::equalsIgnoringCase(p.value, "COMPANY") && kind == "individual")
                kind = "org";
        }
        Writer::appendFolded("KIND:" + escapeText(kind), out);
    }
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const Property &p = properties[i];
        if (skipped(p, options, counts))
            continue;
        if (std::string_view(p.name) == "X-ADDRESSBOOKSERVER-KIND" && !hasKind)
            continue; // it is the KIND now
        appendProperty40(p, keptBase64(kept, i), line, counts);
        appendFolded40(line, out);
    }
    out += "END:VCARD\r\n";
    return true;
}

// ---- vCard 2.1 ----

constexpr std::array<std::string_view, 22> kIn21 = {
    "FN",  "N",   "PHOTO", "BDAY", "ADR", "LABEL", "TEL",  "EMAIL", "MAILER", "TZ",  "GEO",
    "TITLE", "ROLE", "LOGO", "AGENT", "ORG", "NOTE", "REV", "SOUND", "URL", "UID", "KEY"};

bool isIn21(std::string_view name)
{
    static constexpr NameSet kNames(kIn21);
    return kNames.contains(name);
}

// The type values vCard 2.1 knows, which it writes without "TYPE=".
constexpr std::array<std::string_view, 44> kKnownTypes21 = {
    "DOM",  "INTL", "POSTAL", "PARCEL", "HOME", "WORK",  "PREF",  "VOICE", "FAX",  "MSG",  "CELL",
    "PAGER", "BBS", "MODEM", "CAR",    "ISDN", "VIDEO", "AOL",   "APPLELINK", "ATTMAIL", "CIS", "EWORLD",
    "INTERNET", "IBMMAIL", "MCIMAIL", "POWERSHARE", "PRODIGY", "TLX", "X400", "GIF", "CGM", "WMF", "BMP",
    "MET", "PMB", "DIB", "PICT", "TIFF", "PDF", "PS", "JPEG", "MPEG", "AVI", "PGP"};

constexpr std::array<std::string_view, 50> kKnownTypes21AndMore = [] {
    std::array<std::string_view, 50> all{};
    std::size_t i = 0;
    for (std::string_view t : kKnownTypes21)
        all[i++] = t;
    for (std::string_view t : {"QTIME", "MPEG2", "WAVE", "PCM", "AIFF", "X509"})
        all[i++] = t;
    return all;
}();

bool isKnownType21(std::string_view upper)
{
    static constexpr NameSet kKnown(kKnownTypes21AndMore);
    return kKnown.contains(upper) || isX(upper);
}

// The properties whose value is one text, where a 2.1 ';' is a plain character (the reader's
// rule, so that what is written reads back the same).
bool isSingleText21(std::string_view name)
{
    static constexpr NameSet kSingle(std::array<std::string_view, 19>{
        "FN",  "NOTE",        "TITLE", "ROLE",     "LABEL", "EMAIL", "URL",    "TEL", "UID",       "MAILER",
        "SORT-STRING", "CLASS", "NICKNAME", "BDAY", "REV",   "PRODID", "TZ",  "KEY", "CATEGORIES"});
    return kSingle.contains(name);
}

// A 2.1 parameter value has no quoting: the characters that would end it become blanks.
void appendParamValue21(std::string_view v, std::string &out)
{
    const std::size_t from = out.size();
    out += v;
    for (std::size_t i = from; i < out.size(); ++i) {
        const char c = out[i];
        if (c == ';' || c == ':' || c == ',' || c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20)
            out[i] = ' ';
    }
}

// A 3.0 escaped value in 2.1 form: ';' that separates components stays, a ';' in text is "\;",
// a backslash is "\\", a line break is a raw CRLF (the value then goes out quoted-printable) and
// ',' is plain ("\," only in the list properties).
constexpr std::array<bool, 256> kChanged21 = [] {
    std::array<bool, 256> t{};
    t['\\'] = t[';'] = t['\r'] = t['\n'] = true;
    return t;
}();

std::string_view value21(std::string_view in, bool structured, bool list, std::string &out)
{
    std::size_t first = 0;
    while (first < in.size() && !kChanged21[static_cast<unsigned char>(in[first])])
        ++first;
    if (first == in.size()) // most values: nothing changes
        return in;
    out.clear();
    out.reserve(in.size());
    out.append(in.substr(0, first));
    for (std::size_t i = first; i < in.size(); ++i) {
        // The run up to the next character that changes, copied as it is.
        std::size_t run = i;
        while (run < in.size() && !kChanged21[static_cast<unsigned char>(in[run])])
            ++run;
        out.append(in.substr(i, run - i));
        if (run == in.size())
            break;
        i = run;
        const char c = in[i];
        if (c == '\\' && i + 1 < in.size()) {
            const char d = in[++i];
            if (d == 'n' || d == 'N')
                out += "\r\n";
            else if (d == '\\')
                out += "\\\\";
            else if (d == ';')
                out += "\\;";
            else if (d == ',')
                out += list ? "\\," : ",";
            else { // an escape 3.0 does not know keeps its backslash, which 2.1 doubles
                out += "\\\\";
                out.push_back(d);
            }
        } else if (c == ';') {
            out += structured ? ";" : "\\;";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Octets that a 2.1 value cannot hold as they are: 1 for control octets and DEL, 2 for octets
// above 0x7F (which also ask for CHARSET=UTF-8).
constexpr std::array<unsigned char, 256> kQpOctet = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = c >= 0x80 ? 2 : ((c < 0x20 && c != '\t') || c == 0x7f ? 1 : 0);
    return t;
}();

// Whether `value` goes out quoted-printable, and whether it is all ASCII.
bool needsQuotedPrintable(std::string_view value, std::size_t column, bool &ascii)
{
    unsigned char seen = 0;
    for (char c : value)
        seen |= kQpOctet[static_cast<unsigned char>(c)];
    ascii = (seen & 2) == 0;
    if (seen != 0 || column + value.size() > kQpLineLimit)
        return true;
    return !value.empty() &&
           (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t');
}

void appendParams21(const Property &p, std::string &line)
{
    for (const Parameter &param : p.parameters) {
        if (std::string_view(param.name) == "ENCODING" || std::string_view(param.name) == "CHARSET")
            continue;
        if (std::string_view(param.name) == "TYPE") {
            for (const std::string &v : param.values) {
                // Upper-cased in place: kept when it is a type 2.1 knows.
                const std::size_t from = line.size() + 1;
                line.push_back(';');
                for (char c : v)
                    line.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
                if (!isKnownType21(std::string_view(line).substr(from))) {
                    line.resize(from);
                    line += "TYPE=";
                    appendParamValue21(v, line);
                }
            }
            continue;
        }
        if (std::string_view(param.name) == "PREF") { // 4.0's preference order: 2.1 has only "preferred"
            line += ";PREF";
            continue;
        }
        if (std::string_view(param.name) == "VALUE") {
            if (p.binary)
                continue;
            for (const std::string &v : param.values) {
                line += ";VALUE=";
                if (text::equalsIgnoringCase(v, "uri"))
                    line += "URL";
                else
                    appendParamValue21(v, line);
            }
            continue;
        }
        for (const std::string &v : param.values) {
            line.push_back(';');
            line += param.name;
            line.push_back('=');
            appendParamValue21(v, line);
        }
    }
}

void appendProperty21(const Property &p, const std::string *base64, std::string &out, WriteCounts &counts,
                      std::string &line, std::string &v21)
{
    line.clear();
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    const bool known = isIn21(p.name);
    if (!known && !isX(p.name)) {
        ++counts.carriedAsX;
        line += "X-";
    }
    const std::size_t nameAt = line.size();
    line += p.name;
    const std::string_view name = std::string_view(line).substr(nameAt);
    const bool structured = !isSingleText21(name);
    const bool list = name == "CATEGORIES" || name == "NICKNAME";
    const bool geo = name == "GEO";
    if (p.binary)
        line += ";ENCODING=BASE64";
    appendParams21(p, line);

    if (p.binary) {
        const bool hasType = std::any_of(p.parameters.begin(), p.parameters.end(),
                                         [](const Parameter &x) { return std::string_view(x.name) == "TYPE"; });
        if (!hasType) {
            const std::string type = Writer::imageType(p.value);
            if (!type.empty())
                line += ";" + type;
        }
        line.push_back(':');
        std::string made;
        if (!base64)
            text::base64Encode(p.value, made);
        const std::string &encoded = base64 ? *base64 : made;
        // The first part on the property's line, the rest on lines that start with a blank, and
        // a blank line after the last (2.1's end of a base64 value).
        std::size_t take = line.size() < kQpLineLimit ? kQpLineLimit - line.size() : 0;
        take = std::min(take, encoded.size());
        out += line;
        out.append(encoded, 0, take);
        out += "\r\n";
        for (std::size_t at = take; at < encoded.size(); at += kQpLineLimit - 2) {
            out += "  ";
            out.append(encoded, at, std::min(kQpLineLimit - 2, encoded.size() - at));
            out += "\r\n";
        }
        out += "\r\n";
        return;
    }

    std::string_view value = value21(p.value, structured, list, v21);
    if (geo) { // 2.1 separates latitude and longitude with a comma
        if (value.data() != v21.data())
            set(v21, value);
        std::replace(v21.begin(), v21.end(), ';', ',');
        value = v21;
    }
    bool ascii = true;
    if (!needsQuotedPrintable(value, line.size() + 1, ascii)) {
        out += line;
        out.push_back(':');
        out += value;
        out += "\r\n";
        return;
    }
    if (!ascii)
        line += ";CHARSET=UTF-8";
    line += ";ENCODING=QUOTED-PRINTABLE:";
    out += line;
    FormatWriter::appendQuotedPrintable(value, line.size(), out);
    out += "\r\n";
}

bool write21(std::span<const Property> properties, const KeptBase64 *kept, const WriteOptions &options,
             std::string &out, WriteCounts &counts, std::string &line, std::string &v21)
{
    out += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (!skipped(properties[i], options, counts))
            appendProperty21(properties[i], keptBase64(kept, i), out, counts, line, v21);
    out += "END:VCARD\r\n";
    return true;
}

// Whether the card may hold a PHOTO line, by a look at its bytes (a false yes costs a decode).
bool mayHavePhoto(const Card &card)
{
    const std::string_view s = card.source;
    for (std::size_t at = 0; (at = s.find_first_of("pP", at)) != std::string_view::npos; ++at)
        if (text::startsWithIgnoringCase(s.substr(at), "PHOTO"))
            return true;
    return false;
}

} // namespace

void FormatWriter::appendQuotedPrintable(std::string_view in, std::size_t column, std::string &out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Written in place: at most three octets per input octet, and a soft break ("=" CRLF, three
    // octets) at most once per input octet.
    const std::size_t start = out.size();
    out.resize(start + 6 * in.size());
    char *o = out.data() + start;
    std::size_t col = column;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto u = static_cast<unsigned char>(in[i]);
        const bool atLineEnd = i + 1 == in.size() || in[i + 1] == '\r';
        const bool encode =
            u == '=' || u >= 0x7f || (u < 0x20 && u != '\t') || ((u == ' ' || u == '\t') && atLineEnd);
        const std::size_t width = encode ? 3 : 1;
        // Room for this and a soft break's '=' on the line.
        if (col + width + 1 > kQpLineLimit) {
            *o++ = '=';
            *o++ = '\r';
            *o++ = '\n';
            col = 0;
        }
        if (encode) {
            *o++ = '=';
            *o++ = kHex[u >> 4];
            *o++ = kHex[u & 0xf];
        } else {
            *o++ = char(u);
        }
        col += width;
    }
    out.resize(std::size_t(o - out.data()));
}

std::optional<std::vector<Property>> FormatWriter::splitProperties(const Card &card)
{
    std::vector<Property> properties;
    std::size_t count = 0;
    std::string unfolded;
    if (!splitPlain(card, properties, count, unfolded))
        return std::nullopt;
    properties.resize(count);
    return properties;
}

std::string FormatWriter::mediaType(const Property &p)
{
    std::string type;
    if (std::optional<std::string> t = p.parameter("TYPE"))
        type = lowerAscii(*t);
    if (type.empty()) {
        type = lowerAscii(Writer::imageType(p.value));
        if (type.empty())
            return "application/octet-stream";
    }
    if (type.find('/') != std::string::npos)
        return type;
    if (type == "jpg")
        type = "jpeg";
    if (std::string_view(p.name) == "SOUND")
        return type == "wave" ? "audio/wav" : "audio/" + type;
    if (std::string_view(p.name) == "KEY") {
        if (type == "pgp")
            return "application/pgp-keys";
        if (type == "x509")
            return "application/pkix-cert";
        return "application/" + type;
    }
    return "image/" + type;
}

namespace {

bool writeCard(const Card &card, const WriteOptions &options, std::string &out, WriteCounts *counts,
               std::string *error, bool byReader)
{
    WriteCounts local;
    WriteCounts &c = counts ? *counts : local;
    if (options.version == Version::V30 && (options.photos || !mayHavePhoto(card)))
        return Writer::write(card, out, error);
    Scratch &scratchSpace = scratch();
    const KeptBase64 *kept = nullptr;
    // 3.0 writes the properties with Writer, which wants every value decoded.
    const std::optional<std::span<const Property>> canonical =
        canonicalProperties(card, scratchSpace, error, options.version != Version::V30, byReader, &kept);
    if (!canonical)
        return false;
    WriteCounts mine;
    std::string written;
    switch (options.version) {
    case Version::V30: {
        std::vector<Property> properties(canonical->begin(), canonical->end());
        const std::size_t before = properties.size();
        std::erase_if(properties, [](const Property &p) { return std::string_view(p.name) == "PHOTO"; });
        if (properties.size() == before)
            return Writer::write(card, out, error);
        mine.photosLeftOut = before - properties.size();
        if (!Writer::writeProperties(properties, written, error))
            return false;
        break;
    }
    case Version::V40: // neither fails: written straight into `out`
        write40(*canonical, kept, options, out, mine, scratchSpace.line);
        break;
    case Version::V21:
        write21(*canonical, kept, options, out, mine, scratchSpace.line, scratchSpace.value);
        break;
    }
    out += written;
    c.carriedAsX += mine.carriedAsX;
    c.photosLeftOut += mine.photosLeftOut;
    return true;
}

} // namespace

bool FormatWriter::write(const Card &card, const WriteOptions &options, std::string &out, WriteCounts *counts,
                         std::string *error)
{
    return writeCard(card, options, out, counts, error, false);
}

bool FormatWriter::writeByReader(const Card &card, const WriteOptions &options, std::string &out,
                                 WriteCounts *counts, std::string *error)
{
    return writeCard(card, options, out, counts, error, true);
}

bool FormatWriter::serialize(const std::vector<Card> &cards, const WriteOptions &options,
                             const std::function<bool(std::string_view)> &write, WriteCounts *counts,
                             std::string *error)
{
    std::string buffer;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card &card = cards[i];
        bool written;
        if (options.version == Version::V30 && options.photos && card.writtenAsIs() && !card.source.empty() &&
            card.source.back() == '\n') {
            written = write(card.source);
        } else {
            buffer.clear();
            std::string reason;
            if (!FormatWriter::write(card, options, buffer, counts, &reason)) {
                if (error)
                    *error = "contact " + std::to_string(i + 1) + ": " + reason;
                return false;
            }
            written = write(buffer);
        }
        if (!written) {
            if (error)
                *error = "contact " + std::to_string(i + 1) + ": could not be written out";
            return false;
        }
    }
    return true;
}

} // namespace pellumo::vcard
