// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vCard data model. A card keeps its bytes exactly as they were read (`source`) plus a small
// summary; its properties are decoded from those bytes when asked for, so that a large address
// book costs little more memory than its file. Nothing is dropped: X- properties, groups and
// unknown parameters all come back from properties().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

struct Parameter
{
    std::string name;                // upper-cased ("TYPE"); a 2.1 bare type ("HOME") gets name "TYPE"
    std::vector<std::string> values; // unquoted, comma lists split, in UTF-8

    friend bool operator==(const Parameter &, const Parameter &) = default;
};

struct Property
{
    std::string group;                 // "item1" for "item1.EMAIL", else empty
    // Upper-cased property name ("EMAIL", "X-ANDROID-CUSTOM"). A name outside the vCard grammar
    // that real programs write ("X-GOOGLE TALK", "X-messaging/xmpp-All") is kept as written; the
    // writer gives it a valid X- name.
    std::string name;
    std::vector<Parameter> parameters; // in file order; ENCODING and CHARSET are gone once decoded
    // A text value is UTF-8 in vCard 3.0 escaped form (\\ \, \; \n), whatever version it was read
    // from: quoted-printable and CHARSET are undone, vCard 2.1 escapes are rewritten. Structured
    // values keep their ';' and ',' separators; use components()/text() for the plain strings.
    // A binary value (PHOTO, LOGO, SOUND, KEY ... base64 or a data: URI in the file) holds the
    // raw bytes and `binary` is true.
    std::string value;
    bool binary = false;
    std::size_t line = 0; // 1-based line of the property in its file

    // The value split at unescaped ';' with each part unescaped.
    [[nodiscard]] std::vector<std::string> components() const;
    // The whole value unescaped.
    [[nodiscard]] std::string text() const;
    // First value of the named parameter (upper-case name), or nullopt.
    [[nodiscard]] std::optional<std::string> parameter(std::string_view name) const;

    friend bool operator==(const Property &, const Property &) = default;
};

struct Card
{
    std::string version;  // "2.1", "3.0", "4.0" as found ("" when missing)
    std::size_t line = 0; // line of BEGIN:VCARD in its file
    // The card's bytes exactly as in the file, BEGIN to END with the line end after END. A card
    // made in code holds the vCard 3.0 text the writer made for it. Whoever changes `source`
    // must reset the card through Card::fromSource().
    std::string source;

    // Every property in file order; BEGIN, END and VERSION are not included. Decoded from
    // `source` at each call.
    [[nodiscard]] std::vector<Property> properties() const;
    // First property with that (upper-case) name.
    [[nodiscard]] std::optional<Property> find(std::string_view name) const;

    // Components of N, unescaped. Empty when N is missing.
    [[nodiscard]] std::string givenName() const;
    [[nodiscard]] std::string familyName() const;
    [[nodiscard]] std::string uid() const;

    // True when `source` is a valid vCard 3.0 card in UTF-8 with CRLF line ends, N and FN, which
    // the writer copies byte for byte.
    [[nodiscard]] bool writtenAsIs() const { return asIs_; }

    // Reads the first card of `bytes` (a BEGIN:VCARD ... END:VCARD text); nullopt when there is
    // none. Problems are not reported here: VCardSerialization::parse reports them.
    [[nodiscard]] static std::optional<Card> fromSource(std::string_view bytes);
    // A vCard 3.0 card with these properties (N and FN are added when missing).
    [[nodiscard]] static Card fromProperties(const std::vector<Property> &properties);

private:
    friend class Reader;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::uint32_t nAt_ = kNone;   // offset in `source` of the N line
    std::uint32_t uidAt_ = kNone; // offset in `source` of the UID line
    std::string charset_;         // the charset the card declares, for its undeclared 8-bit text
    std::uint8_t depth_ = 1;      // 1 for a card at the top of its file, 2 for one nested in it ...
    bool asIs_ = false;
    bool crLines_ = false; // its lines end in a lone CR (an old Mac file), not in LF or CRLF
};

struct Problem
{
    std::string file;
    std::size_t line = 0;
    std::string message;
};

// Escaping helpers of vCard 3.0 text values.
[[nodiscard]] std::string escapeText(std::string_view text);   // \ , ; newline escaped
[[nodiscard]] std::string unescapeText(std::string_view text); // the reverse; unknown escapes kept

} // namespace pellumo::vcard
