// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The vCard writer: vCard 3.0 (RFC 2426), UTF-8 without BOM, CRLF, folded at 75 octets.
#pragma once

#include "core/vcard/VCard.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

class Writer
{
public:
    // Appends the card. A card read as valid 3.0 is copied byte for byte; any other is written
    // from its properties. False, with *error set and `out` unchanged, when it cannot be written.
    [[nodiscard]] static bool write(const Card &card, std::string &out, std::string *error);
    // Appends BEGIN ... END of a 3.0 card with these properties; N and FN are derived from each
    // other when one is missing.
    [[nodiscard]] static bool writeProperties(const std::vector<Property> &properties, std::string &out,
                                              std::string *error);
    // Appends one content line, folded so that no line exceeds 75 octets and no UTF-8 character
    // is split, and its CRLF.
    static void appendFolded(std::string_view line, std::string &out);
    // The image type that raw bytes start with ("JPEG", "PNG", "GIF", "WEBP"); empty for others.
    [[nodiscard]] static std::string imageType(std::string_view bytes);
};

} // namespace pellumo::vcard
