// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardFormats.h"

#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <algorithm>
#include <array>
#include <optional>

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

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    text::toUpper(out);
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isX(std::string_view name)
{
    return text::startsWithIgnoringCase(name, "X-");
}

// The properties a card holds in a form every version can start from: a card read as valid 3.0
// as it is, any other through the 3.0 writer first (which makes up N and FN where one is missing
// and gives names outside the grammar an X- name), so that each version's writer has one input.
std::optional<std::vector<Property>> canonicalProperties(const Card &card, std::string *error)
{
    if (card.writtenAsIs())
        return card.properties();
    std::string written;
    if (!Writer::write(card, written, error))
        return std::nullopt;
    std::optional<Card> canonical = Card::fromSource(written);
    if (!canonical) {
        if (error)
            *error = "the card at line " + std::to_string(card.line) + " could not be read";
        return std::nullopt;
    }
    return canonical->properties();
}

// The card's own frame, and a photo the caller leaves out (counted).
bool skipped(const Property &p, const WriteOptions &options, WriteCounts &counts)
{
    if (p.group.empty() && (p.name == "VERSION" || p.name == "BEGIN" || p.name == "END"))
        return true;
    if (p.name == "PHOTO" && !options.photos) {
        ++counts.photosLeftOut;
        return true;
    }
    return false;
}

// ---- vCard 4.0 ----

// RFC 6868 caret encoding, then quotes where the value holds ';', ':' or ','.
void appendParamValue40(std::string_view value, std::string &out)
{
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

constexpr std::array<std::string_view, 7> kGoneIn40 = {"NAME",  "MAILER",      "LABEL",  "CLASS",
                                                       "AGENT", "SORT-STRING", "PROFILE"};

void appendProperty40(const Property &p, std::string &line, WriteCounts &counts)
{
    line.clear();
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    const bool gone = std::find(kGoneIn40.begin(), kGoneIn40.end(), p.name) != kGoneIn40.end();
    if (gone) {
        line += "X-";
        ++counts.carriedAsX;
    }
    line += p.name;

    const bool isTel = p.name == "TEL";
    const bool isEmail = p.name == "EMAIL";
    std::string value = p.value;
    std::optional<std::string> valueType; // VALUE= we decide
    if (p.binary) {
        value = "data:" + FormatWriter::mediaType(p) + ";base64,";
        text::base64Encode(p.value, value);
    } else if (!gone) {
        if (isTel) {
            if (text::startsWithIgnoringCase(p.value, "tel:"))
                valueType = "uri";
            else if (std::optional<std::string> uri = telUri(p.text())) {
                value = *uri;
                valueType = "uri";
            }
        } else if (oneOf(p.name, {"BDAY", "ANNIVERSARY", "DEATHDATE", "REV"})) {
            if (std::optional<std::string> basic = basicDateTime(p.value))
                value = *basic;
        } else if (p.name == "GEO" && !text::startsWithIgnoringCase(p.value, "geo:")) {
            const std::vector<std::string> c = p.components();
            if (c.size() == 2)
                value = "geo:" + c[0] + ',' + c[1];
        } else if (p.name == "TZ") {
            if (std::optional<std::string> offset = utcOffset(p.value)) {
                value = *offset;
                valueType = "utc-offset";
            }
        }
    }

    bool pref = false;
    bool hasPref = false;
    for (const Parameter &param : p.parameters) {
        if (param.name == "ENCODING" || param.name == "CHARSET")
            continue;
        if (param.name == "VALUE") {
            // A binary value is a data: URI now; a TEL's value type is decided above; URI is the
            // default of PHOTO, LOGO, SOUND, KEY and URL.
            if (p.binary || (isTel && valueType))
                continue;
            if (!param.values.empty() && (text::equalsIgnoringCase(param.values.front(), "uri") ||
                                          text::equalsIgnoringCase(param.values.front(), "url")) &&
                oneOf(p.name, {"PHOTO", "LOGO", "SOUND", "KEY", "URL"}))
                continue;
        }
        if (param.name == "PREF")
            hasPref = true;
        std::vector<std::string> values;
        if (param.name == "TYPE") {
            if (p.binary)
                continue; // it is in the media type
            for (const std::string &v : param.values) {
                const std::string l = lowerAscii(v);
                if (l == "pref")
                    pref = true;
                else if (isEmail && l == "internet")
                    continue;
                else if (oneOf(l, {"home", "work", "voice", "fax", "cell", "video", "pager", "text", "textphone",
                                   "msg", "car", "isdn", "modem", "bbs", "pcs"}))
                    values.push_back(l);
                else
                    values.push_back(v);
            }
            if (values.empty())
                continue;
        } else {
            values = param.values;
        }
        line.push_back(';');
        line += param.name;
        line.push_back('=');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                line.push_back(',');
            appendParamValue40(values[i], line);
        }
    }
    if (pref && !hasPref)
        line += ";PREF=1";
    if (valueType)
        line += ";VALUE=" + *valueType;
    line.push_back(':');
    line += value;
}

bool write40(const std::vector<Property> &properties, const WriteOptions &options, std::string &out,
             WriteCounts &counts)
{
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    // KIND first: the card's own, else what Apple's and others' X- properties say.
    const bool hasKind =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return p.name == "KIND"; });
    if (!hasKind) {
        std::string kind = "individual";
        for (const Property &p : properties) {
            if (p.name == "X-ADDRESSBOOKSERVER-KIND" && !p.value.empty())
                kind = lowerAscii(p.text());
            else if (p.name == "X-ABSHOWAS" && text::equalsIgnoringCase(p.value, "COMPANY") && kind == "individual")
                kind = "org";
        }
        Writer::appendFolded("KIND:" + escapeText(kind), out);
    }
    std::string line;
    for (const Property &p : properties) {
        if (skipped(p, options, counts))
            continue;
        if (p.name == "X-ADDRESSBOOKSERVER-KIND" && !hasKind)
            continue; // it is the KIND now
        appendProperty40(p, line, counts);
        Writer::appendFolded(line, out);
    }
    out += "END:VCARD\r\n";
    return true;
}

// ---- vCard 2.1 ----

constexpr std::array<std::string_view, 22> kIn21 = {
    "FN",  "N",   "PHOTO", "BDAY", "ADR", "LABEL", "TEL",  "EMAIL", "MAILER", "TZ",  "GEO",
    "TITLE", "ROLE", "LOGO", "AGENT", "ORG", "NOTE", "REV", "SOUND", "URL", "UID", "KEY"};

// The type values vCard 2.1 knows, which it writes without "TYPE=".
constexpr std::array<std::string_view, 44> kKnownTypes21 = {
    "DOM",  "INTL", "POSTAL", "PARCEL", "HOME", "WORK",  "PREF",  "VOICE", "FAX",  "MSG",  "CELL",
    "PAGER", "BBS", "MODEM", "CAR",    "ISDN", "VIDEO", "AOL",   "APPLELINK", "ATTMAIL", "CIS", "EWORLD",
    "INTERNET", "IBMMAIL", "MCIMAIL", "POWERSHARE", "PRODIGY", "TLX", "X400", "GIF", "CGM", "WMF", "BMP",
    "MET", "PMB", "DIB", "PICT", "TIFF", "PDF", "PS", "JPEG", "MPEG", "AVI", "PGP"};

bool isKnownType21(std::string_view upper)
{
    return std::find(kKnownTypes21.begin(), kKnownTypes21.end(), upper) != kKnownTypes21.end() ||
           oneOf(upper, {"QTIME", "MPEG2", "WAVE", "PCM", "AIFF", "X509"}) || isX(upper);
}

// The properties whose value is one text, where a 2.1 ';' is a plain character (the reader's
// rule, so that what is written reads back the same).
bool isSingleText21(std::string_view name)
{
    return oneOf(name, {"FN", "NOTE", "TITLE", "ROLE", "LABEL", "EMAIL", "URL", "TEL", "UID", "MAILER",
                        "SORT-STRING", "CLASS", "NICKNAME", "BDAY", "REV", "PRODID", "TZ", "KEY", "CATEGORIES"});
}

// A 2.1 parameter value has no quoting: the characters that would end it become blanks.
std::string paramValue21(std::string_view v)
{
    std::string out(v);
    for (char &c : out)
        if (c == ';' || c == ':' || c == ',' || c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

// A 3.0 escaped value in 2.1 form: ';' that separates components stays, a ';' in text is "\;",
// a backslash is "\\", a line break is a raw CRLF (the value then goes out quoted-printable) and
// ',' is plain ("\," only in the list properties).
std::string value21(std::string_view in, bool structured, bool list)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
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

bool needsQuotedPrintable(std::string_view value, std::size_t column)
{
    if (column + value.size() > kQpLineLimit)
        return true;
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t'))
        return true;
    return std::any_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x7f || (u < 0x20 && c != '\t');
    });
}

void appendParams21(const Property &p, std::string &line)
{
    for (const Parameter &param : p.parameters) {
        if (param.name == "ENCODING" || param.name == "CHARSET")
            continue;
        if (param.name == "TYPE") {
            for (const std::string &v : param.values) {
                const std::string upper = upperAscii(v);
                if (isKnownType21(upper)) {
                    line.push_back(';');
                    line += upper;
                } else {
                    line += ";TYPE=" + paramValue21(v);
                }
            }
            continue;
        }
        if (param.name == "PREF") { // 4.0's preference order: 2.1 has only "preferred"
            line += ";PREF";
            continue;
        }
        if (param.name == "VALUE") {
            if (p.binary)
                continue;
            for (const std::string &v : param.values)
                line += ";VALUE=" + (text::equalsIgnoringCase(v, "uri") ? std::string("URL") : paramValue21(v));
            continue;
        }
        for (const std::string &v : param.values)
            line += ";" + param.name + "=" + paramValue21(v);
    }
}

void appendProperty21(const Property &p, std::string &out, WriteCounts &counts)
{
    std::string line;
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    const bool known = std::find(kIn21.begin(), kIn21.end(), p.name) != kIn21.end();
    const std::string name = known || isX(p.name) ? p.name : "X-" + p.name;
    if (!known && !isX(p.name))
        ++counts.carriedAsX;
    line += name;
    if (p.binary)
        line += ";ENCODING=BASE64";
    appendParams21(p, line);

    if (p.binary) {
        const bool hasType = std::any_of(p.parameters.begin(), p.parameters.end(),
                                         [](const Parameter &x) { return x.name == "TYPE"; });
        if (!hasType) {
            const std::string type = Writer::imageType(p.value);
            if (!type.empty())
                line += ";" + type;
        }
        line.push_back(':');
        std::string encoded;
        text::base64Encode(p.value, encoded);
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

    std::string v21 = value21(p.value, !isSingleText21(name), name == "CATEGORIES" || name == "NICKNAME");
    if (name == "GEO") // 2.1 separates latitude and longitude with a comma
        std::replace(v21.begin(), v21.end(), ';', ',');
    if (!needsQuotedPrintable(v21, line.size() + 1)) {
        out += line;
        out.push_back(':');
        out += v21;
        out += "\r\n";
        return;
    }
    const bool ascii = std::all_of(v21.begin(), v21.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        line += ";CHARSET=UTF-8";
    line += ";ENCODING=QUOTED-PRINTABLE:";
    out += line;
    FormatWriter::appendQuotedPrintable(v21, line.size(), out);
    out += "\r\n";
}

bool write21(const std::vector<Property> &properties, const WriteOptions &options, std::string &out,
             WriteCounts &counts)
{
    out += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    for (const Property &p : properties)
        if (!skipped(p, options, counts))
            appendProperty21(p, out, counts);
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
    std::size_t col = column;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto u = static_cast<unsigned char>(in[i]);
        const bool atLineEnd = i + 1 == in.size() || in[i + 1] == '\r';
        const bool encode =
            u == '=' || u >= 0x7f || (u < 0x20 && u != '\t') || ((u == ' ' || u == '\t') && atLineEnd);
        const std::size_t width = encode ? 3 : 1;
        // Room for this and a soft break's '=' on the line.
        if (col + width + 1 > kQpLineLimit) {
            out += "=\r\n";
            col = 0;
        }
        if (encode) {
            out.push_back('=');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xf]);
        } else {
            out.push_back(char(u));
        }
        col += width;
    }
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
    if (p.name == "SOUND")
        return type == "wave" ? "audio/wav" : "audio/" + type;
    if (p.name == "KEY") {
        if (type == "pgp")
            return "application/pgp-keys";
        if (type == "x509")
            return "application/pkix-cert";
        return "application/" + type;
    }
    return "image/" + type;
}

bool FormatWriter::write(const Card &card, const WriteOptions &options, std::string &out, WriteCounts *counts,
                         std::string *error)
{
    WriteCounts local;
    WriteCounts &c = counts ? *counts : local;
    if (options.version == Version::V30 && (options.photos || !mayHavePhoto(card)))
        return Writer::write(card, out, error);
    std::optional<std::vector<Property>> properties = canonicalProperties(card, error);
    if (!properties)
        return false;
    WriteCounts mine;
    std::string written;
    switch (options.version) {
    case Version::V30: {
        const std::size_t before = properties->size();
        std::erase_if(*properties, [](const Property &p) { return p.name == "PHOTO"; });
        if (properties->size() == before)
            return Writer::write(card, out, error);
        mine.photosLeftOut = before - properties->size();
        if (!Writer::writeProperties(*properties, written, error))
            return false;
        break;
    }
    case Version::V40:
        write40(*properties, options, written, mine);
        break;
    case Version::V21:
        write21(*properties, options, written, mine);
        break;
    }
    out += written;
    c.carriedAsX += mine.carriedAsX;
    c.photosLeftOut += mine.photosLeftOut;
    return true;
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
