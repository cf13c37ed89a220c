// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardWriter.h"

#include "core/vcard/VCardText.h"

#include <algorithm>

namespace pellumo::vcard {

namespace {

constexpr std::size_t kLineLimit = 75;

bool isValidName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// A parameter value as RFC 2426 allows it, in a form that python3-vobject, libebook and ical.js
// all read the same: quoted when it holds ';', ':' or ','. A double quote or a line break cannot
// be written in 3.0 at all; they become ' and a space. A backslash before a double quote (how some
// programs escape one: LABEL=\"...\") goes with the quote, and a backslash never ends a value:
// ical.js takes \" for an escaped quote, and libebook a backslash for an escape.
void appendParamValue(std::string_view value, std::string &out)
{
    std::string clean;
    clean.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size() && value[i + 1] == '"')
            continue;
        if (c == '"')
            clean.push_back('\'');
        else if (c == '\r' || c == '\n' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            clean.push_back(' ');
        else
            clean.push_back(c);
    }
    while (!clean.empty() && clean.back() == '\\')
        clean.pop_back();
    const bool quote = clean.find_first_of(";:,") != std::string::npos;
    if (quote)
        out.push_back('"');
    out += clean;
    if (quote)
        out.push_back('"');
}

} // namespace

std::string Writer::imageType(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return "JPEG";
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n")
        return "PNG";
    if (bytes.substr(0, 4) == "GIF8")
        return "GIF";
    if (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP")
        return "WEBP";
    return {};
}

namespace {

// A text value must not carry a raw line break: it would end the line.
void appendTextValue(std::string_view value, std::string &out)
{
    if (value.find_first_of("\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out.push_back(value[i]);
        }
    }
}

// An X- name for a name outside the grammar ("X-GOOGLE TALK" -> "X-GOOGLE-TALK"): every run of
// other characters becomes one '-'.
std::string xName(std::string_view name)
{
    std::string out = text::startsWithIgnoringCase(name, "X-") ? "" : "X-";
    for (char c : name) {
        if (isValidName(std::string_view(&c, 1)))
            out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        else if (out.back() != '-')
            out.push_back('-');
    }
    while (out.size() > 2 && out.back() == '-')
        out.pop_back();
    return out.size() > 2 ? out : "X-PROPERTY";
}

bool appendProperty(const Property &p, std::string &line, std::string *error)
{
    if (!p.group.empty() && !isValidName(p.group)) {
        if (error)
            *error = "group name \"" + p.group + "\" is not valid";
        return false;
    }
    line.clear();
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    // A name outside the grammar is written as an X- name; X-ORIGINAL-NAME keeps it as it was.
    const bool renamed = !isValidName(p.name);
    line += renamed ? xName(p.name) : p.name;
    if (renamed) {
        line += ";X-ORIGINAL-NAME=";
        appendParamValue(p.name, line);
    }
    bool hasType = false;
    if (p.binary)
        line += ";ENCODING=b";
    for (const Parameter &param : p.parameters) {
        if (!isValidName(param.name)) {
            if (error)
                *error = "parameter name \"" + param.name + "\" of " + p.name + " is not valid";
            return false;
        }
        if (p.binary && (text::equalsIgnoringCase(param.name, "VALUE") ||
                         text::equalsIgnoringCase(param.name, "ENCODING")))
            continue;
        if (text::equalsIgnoringCase(param.name, "TYPE"))
            hasType = true;
        line.push_back(';');
        line += param.name;
        line.push_back('=');
        for (std::size_t i = 0; i < param.values.size(); ++i) {
            if (i > 0)
                line.push_back(',');
            appendParamValue(param.values[i], line);
        }
    }
    if (p.binary && !hasType) {
        const std::string type = Writer::imageType(p.value);
        if (!type.empty())
            line += ";TYPE=" + type;
    }
    line.push_back(':');
    if (p.binary)
        text::base64Encode(p.value, line);
    else
        appendTextValue(p.value, line);
    return true;
}

std::string joinNonEmpty(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string &part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out.push_back(' ');
        out += part;
    }
    return out;
}

// FN from N (prefix, given, additional, family, suffix), else from ORG, EMAIL or TEL.
std::string derivedFormattedName(const std::vector<Property> &properties)
{
    for (const Property &p : properties)
        if (p.name == "N") {
            std::vector<std::string> c = p.components();
            c.resize(5);
            std::string name = joinNonEmpty({c[3], c[1], c[2], c[0], c[4]});
            if (!name.empty())
                return escapeText(name);
        }
    for (const char *fallback : {"ORG", "EMAIL", "TEL"})
        for (const Property &p : properties)
            if (p.name == fallback && !p.binary) {
                std::vector<std::string> c = p.components();
                if (!c.empty() && !c.front().empty())
                    return escapeText(c.front());
            }
    return {};
}

std::string lowerAscii(std::string_view word)
{
    std::string lower(word);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// Honorifics and titles that stand before a name, and generations and degrees that stand after
// it, compared without case and without a final period or comma.
bool isNamePart(std::string_view word, std::initializer_list<std::string_view> known)
{
    while (!word.empty() && (word.back() == '.' || word.back() == ','))
        word.remove_suffix(1);
    const std::string lower = lowerAscii(word);
    return !lower.empty() && std::find(known.begin(), known.end(), lower) != known.end();
}
bool isPrefix(std::string_view word)
{
    return isNamePart(word, {"dr", "mr", "mrs", "ms", "miss", "mx", "prof", "sir", "dame", "rev", "hon", "mme",
                             "mlle", "herr", "frau", "sr", "sra", "srta"});
}
bool isSuffix(std::string_view word)
{
    return isNamePart(word, {"jr", "sr", "ii", "iii", "iv", "phd", "ph.d", "md", "m.d", "esq", "dds", "dvm", "mba",
                             "msc", "bsc", "cpa", "obe", "mbe", "cbe", "kc", "qc"});
}
// The legal forms that end a company's name.
bool isLegalForm(std::string_view word)
{
    return isNamePart(word, {"inc", "ltd", "llc", "llp", "corp", "co", "plc", "gmbh", "ag", "kg", "ohg", "sa", "s.a",
                             "sas", "sarl", "srl", "s.r.l", "spa", "bv", "nv", "oy", "ab", "as", "a/s", "pty", "kk"});
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t stop = std::min(text.find_first_of(" \t", start), text.size());
        out.emplace_back(text.substr(start, stop - start));
        at = stop;
    }
    return out;
}

// Several values of one N component: escaped each, joined by ',' (the vCard 3.0 list separator).
std::string component(const std::vector<std::string> &values)
{
    std::string out;
    for (const std::string &value : values) {
        if (!out.empty())
            out.push_back(',');
        out += escapeText(value);
    }
    return out;
}

// N made up from FN the way careful address books do it: "Family, Given Middle" when there is a
// comma; known prefixes (Dr., Mrs. ...) and suffixes (Jr., III, PhD ...) to their components; the
// first remaining word is the given name, the last the family name and the words between them
// the additional names. An organisation's card (KIND:org, or no person's name but an ORG) gets
// an empty N, so that no family name is made up from a company's legal form.
std::string derivedName(const std::vector<Property> &properties)
{
    std::string fn, kind, org;
    for (const Property &p : properties) {
        if (p.name == "FN" && fn.empty())
            fn = p.text();
        else if (p.name == "KIND" && kind.empty())
            kind = lowerAscii(p.text());
        else if (p.name == "ORG" && org.empty() && !p.binary)
            org = p.components().empty() ? std::string() : p.components().front();
    }
    std::vector<std::string> all = words(fn);
    if (kind == "org" || kind == "organization" || all.empty() || (!org.empty() && lowerAscii(org) == lowerAscii(fn)) ||
        (all.size() > 1 && isLegalForm(all.back())))
        return ";;;;";

    std::vector<std::string> prefixes, suffixes, given, additional;
    std::string family;
    // Where the comma is: "Doe, John Q." (family first) or "John Doe, Jr." (only suffixes after it).
    const std::size_t comma = fn.find(',');
    std::vector<std::string> before = words(std::string_view(fn).substr(0, comma));
    std::vector<std::string> after =
        comma == std::string::npos ? std::vector<std::string>() : words(std::string_view(fn).substr(comma + 1));
    for (std::string &w : after)
        while (!w.empty() && w.back() == ',')
            w.pop_back();
    after.erase(std::remove(after.begin(), after.end(), std::string()), after.end());
    const bool onlySuffixesAfter =
        !after.empty() && std::all_of(after.begin(), after.end(), [](const std::string &w) { return isSuffix(w); });
    std::vector<std::string> name = comma == std::string::npos || onlySuffixesAfter ? before : after;
    if (onlySuffixesAfter)
        suffixes = after;
    while (!name.empty() && isPrefix(name.front()) && name.size() > 1) {
        prefixes.push_back(name.front());
        name.erase(name.begin());
    }
    while (!name.empty() && isSuffix(name.back()) && name.size() > 1) {
        suffixes.insert(suffixes.begin(), name.back());
        name.pop_back();
    }
    if (comma != std::string::npos && !onlySuffixesAfter) {
        // "Family, Given Middle": the part before the comma is the family name.
        std::string joined;
        for (const std::string &w : before)
            joined += (joined.empty() ? "" : " ") + w;
        family = joined;
        if (!name.empty()) {
            given.push_back(name.front());
            additional.assign(name.begin() + 1, name.end());
        }
    } else if (name.size() == 1) {
        given = name;
    } else if (!name.empty()) {
        given.push_back(name.front());
        family = name.back();
        additional.assign(name.begin() + 1, name.end() - 1);
    }
    return escapeText(family) + ';' + component(given) + ';' + component(additional) + ';' + component(prefixes) +
           ';' + component(suffixes);
}

} // namespace

void Writer::appendFolded(std::string_view line, std::string &out)
{
    std::size_t limit = kLineLimit;
    bool first = true;
    while (true) {
        const std::size_t take = text::utf8Prefix(line, limit);
        if (!first)
            out.push_back(' ');
        out.append(line.substr(0, take));
        out += "\r\n";
        line.remove_prefix(take);
        if (line.empty())
            break;
        first = false;
        limit = kLineLimit - 1; // the leading space counts
    }
}

bool Writer::writeProperties(const std::vector<Property> &properties, std::string &out, std::string *error)
{
    const bool hasN =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return p.name == "N"; });
    const bool hasFN =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return p.name == "FN"; });
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (!hasN)
        appendFolded("N:" + derivedName(properties), card);
    if (!hasFN)
        appendFolded("FN:" + derivedFormattedName(properties), card);
    std::string line;
    for (const Property &p : properties) {
        if (p.group.empty() && (p.name == "VERSION" || p.name == "BEGIN" || p.name == "END"))
            continue; // the card's own frame
        if (!appendProperty(p, line, error))
            return false;
        appendFolded(line, card);
    }
    card += "END:VCARD\r\n";
    out += card;
    return true;
}

bool Writer::write(const Card &card, std::string &out, std::string *error)
{
    if (card.writtenAsIs()) {
        out += card.source;
        if (out.back() != '\n')
            out += "\r\n";
        return true;
    }
    if (card.source.empty()) {
        if (error)
            *error = "the card is empty";
        return false;
    }
    std::vector<Property> properties = card.properties();
    if (properties.empty() && !Card::fromSource(card.source)) {
        if (error)
            *error = "the card at line " + std::to_string(card.line) + " could not be read";
        return false;
    }
    return writeProperties(properties, out, error);
}

} // namespace pellumo::vcard
