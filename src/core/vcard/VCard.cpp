// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCard.h"

#include "core/vcard/VCardReader.h"
#include "core/vcard/VCardWriter.h"

namespace pellumo::vcard {

// A CRLF pair and a lone CR each become a single "\n". For example, "a;b\r\nc" becomes "a\;b\nc".
std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ',':
            out += "\\,";
            break;
        case ';':
            out += "\\;";
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Only \n, \N, \\, \, and \; are undone; any other backslash pair and a final lone backslash are
// kept. For example, "a\,b\q" becomes "a,b\q".
std::string unescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char d = text[i + 1];
            if (d == 'n' || d == 'N') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (d == '\\' || d == ',' || d == ';') {
                out.push_back(d);
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The octet after a backslash is skipped, so an escaped ';' does not split. The loop runs to i ==
// size to emit the last part. For example, "Doe;John\;Jr;;" gives "Doe", "John;Jr", "", "", and an
// empty value gives one empty part.
std::vector<std::string> Property::components() const
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
            ++i; // skip the escaped character
            continue;
        }
        if (i == value.size() || value[i] == ';') {
            parts.push_back(
                unescapeText(std::string_view(value).substr(start, std::min(i, value.size()) - start)));
            start = i + 1;
        }
    }
    return parts;
}

std::string Property::text() const
{
    // A binary value holds raw octets, which must not be unescaped.
    return binary ? value : unescapeText(value);
}

// A parameter that is present but has no values gives an empty string, unlike nullopt for an
// absent one.
std::optional<std::string> Property::parameter(std::string_view name) const
{
    for (const Parameter &p : parameters)
        if (p.name == name)
            return p.values.empty() ? std::string() : p.values.front();
    return std::nullopt;
}

std::vector<Property> Card::properties() const
{
    return Reader::properties(*this);
}

std::optional<Property> Card::find(std::string_view name) const
{
    // Decodes every property on each call, then moves the first match out of the temporary list.
    for (Property &p : properties())
        if (p.name == name)
            return std::move(p);
    return std::nullopt;
}

namespace {

// 0xffffffff is Card::kNone: no N line, so the component is empty. Index 0 is the family name and
// 1 the given name.
std::string nameComponent(const Card &card, std::uint32_t at, std::size_t index)
{
    if (at == 0xffffffffu)
        return {};
    std::optional<std::string> part = Reader::componentAt(card, at, index);
    return part ? std::move(*part) : std::string();
}

} // namespace

std::string Card::givenName() const
{
    return nameComponent(*this, nAt_, 1);
}

std::string Card::familyName() const
{
    return nameComponent(*this, nAt_, 0);
}

std::string Card::uid() const
{
    if (uidAt_ == kNone)
        return {};
    // The whole value: a UID has no components, so a ';' in it is part of it.
    std::optional<std::string> text = Reader::textAt(*this, uidAt_);
    return text ? std::move(*text) : std::string();
}

std::optional<Card> Card::fromSource(std::string_view bytes)
{
    // Only the first card is kept, and no problem list is passed, so problems are not collected
    // here.
    std::vector<Card> cards = Reader::readAll(bytes, {}, nullptr);
    if (cards.empty())
        return std::nullopt;
    return std::move(cards.front());
}

Card Card::fromProperties(const std::vector<Property> &properties)
{
    std::string text;
    // The properties are written out and then read back, so the card's source and summary come
    // from the reader. On any failure the result is an empty default Card.
    if (!Writer::writeProperties(properties, text, nullptr))
        return Card{};
    std::optional<Card> card = fromSource(text);
    return card ? std::move(*card) : Card{};
}

} // namespace pellumo::vcard
