// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing cards in another vCard version than the 3.0 of Writer: vCard 4.0 (RFC 6350) and vCard
// 2.1 (the versit consortium's format), converted from the properties our reader keeps, and any of the
// three without photos. One card at a time into a buffer, like Writer.
//
// Every property comes out in the target version's own form. A property that the target version
// does not have goes out as an X- property of the same name (NICKNAME in 2.1 becomes X-NICKNAME)
// and is counted in WriteCounts::carriedAsX; nothing is dropped, except the photos that the
// caller asked to leave out (counted too).
//
// What the versions cannot hold, and how it comes back when the file is read again:
//
// | Target | Source                                | Written as                                   |
// |--------|---------------------------------------|----------------------------------------------|
// | 4.0    | NAME MAILER LABEL CLASS AGENT          | X-<name>, counted                            |
// |        | SORT-STRING PROFILE                    |                                              |
// | 4.0    | TEL "+44 20 7946 0018"                 | TEL;VALUE=uri:tel:+44-20-7946-0018 (blanks   |
// |        |                                        | become '-'); numbers without '+' stay text   |
// | 4.0    | BDAY/ANNIVERSARY/REV 1996-04-15        | 19960415 (basic ISO 8601; times likewise)    |
// | 4.0    | GEO 37.3;-122.0                        | geo:37.3,-122.0                              |
// | 4.0    | TZ -05:00                              | TZ;VALUE=utc-offset:-0500                    |
// | 4.0    | TYPE=PREF                              | PREF=1                                       |
// | 4.0    | EMAIL TYPE=INTERNET                    | left implied (every 4.0 EMAIL is Internet)   |
// | 4.0    | binary PHOTO/LOGO/SOUND/KEY;TYPE=JPEG  | data:image/jpeg;base64,... (TYPE -> media    |
// |        |                                        | type)                                        |
// | 4.0    | (no KIND)                              | KIND from X-ADDRESSBOOKSERVER-KIND or        |
// |        |                                        | X-ABSHOWAS:COMPANY, else KIND:individual     |
// | 2.1    | any property outside FN N PHOTO BDAY   | X-<name>, counted (NICKNAME, CATEGORIES,     |
// |        | ADR LABEL TEL EMAIL MAILER TZ GEO      | PRODID, IMPP, SOURCE, KIND, ...)             |
// |        | TITLE ROLE LOGO AGENT ORG NOTE REV     |                                              |
// |        | SOUND URL UID KEY and X-               |                                              |
// | 2.1    | a list inside a component (N given     | a plain ',' that reads back as a comma in    |
// |        | names "A,B")                           | the text, not as a list                      |
// | 2.1    | GEO 37.3;-122.0                        | GEO:37.3,-122.0                              |
// | 2.1    | parameter values with ; : , or "       | those characters become blanks (2.1 has no   |
// |        |                                        | quoting)                                     |
//
// vCard 3.0 is written by Writer: a card read as valid 3.0 is copied byte for byte.
#pragma once

#include "core/vcard/VCard.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

enum class Version { V30, V40, V21 };

struct WriteOptions
{
    Version version = Version::V30;
    bool photos = true; // false: PHOTO properties are left out (and counted)
};

// What the conversion did, added up over the cards written with the same counts.
struct WriteCounts
{
    std::size_t carriedAsX = 0;    // properties the version has no place for, written as X-
    std::size_t photosLeftOut = 0; // PHOTO properties left out on request

    friend bool operator==(const WriteCounts &, const WriteCounts &) = default;
};

class FormatWriter
{
public:
    // Appends the card in options.version. False, with *error set and `out` unchanged, when it
    // cannot be written (the same cards that Writer::write refuses).
    [[nodiscard]] static bool write(const Card &card, const WriteOptions &options, std::string &out,
                                    WriteCounts *counts, std::string *error);
    // write() without its shortcuts: the properties of every card as Card::properties() decodes
    // them, and every binary value encoded anew. The same bytes as write(), more slowly; public so
    // that tests can hold write() against it.
    [[nodiscard]] static bool writeByReader(const Card &card, const WriteOptions &options, std::string &out,
                                            WriteCounts *counts, std::string *error);
    // The cards in order, handed to `write` card by card (a 3.0 card written as it came is passed
    // without a copy). Stops and returns false when a card cannot be written or `write` returns
    // false.
    [[nodiscard]] static bool serialize(const std::vector<Card> &cards, const WriteOptions &options,
                                        const std::function<bool(std::string_view)> &write, WriteCounts *counts,
                                        std::string *error);

    // The properties of a card read as valid 3.0 whose lines need nothing decoded but their
    // folds and an ENCODING=b value, split from its bytes in one pass the way the reader would
    // decode them; nullopt for any other card, which the writers hand to Card::properties(). The
    // writers take this path for most cards; it is public so that tests can hold it against the
    // reader.
    [[nodiscard]] static std::optional<std::vector<Property>> splitProperties(const Card &card);

    // Quoted-printable of `in` as vCard 2.1 writes it: '=', control octets, octets above 0x7E and
    // a blank at the end of a line encoded; soft line breaks ("=" CRLF) so that no line is longer
    // than 76 octets, `column` being the length of what stands before the value on its first
    // line. Appends to `out`; the caller ends the line.
    static void appendQuotedPrintable(std::string_view in, std::size_t column, std::string &out);
    // The media type of a binary value, from its TYPE ("JPEG", "image/png") or else its first
    // bytes: "image/jpeg". application/octet-stream when neither tells.
    [[nodiscard]] static std::string mediaType(const Property &property);
};

} // namespace pellumo::vcard
