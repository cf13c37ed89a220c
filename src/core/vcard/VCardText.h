// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Byte-level helpers of the vCard reader and writer: UTF-8 checks, base64, quoted-printable and
// character-set conversion (iconv).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pellumo::vcard::text {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view bytes);
// Length of the longest prefix of `bytes` (at most `limit` octets) that ends on a UTF-8 character
// boundary; a malformed sequence counts as single octets.
[[nodiscard]] std::size_t utf8Prefix(std::string_view bytes, std::size_t limit);

// Appends the decoded bytes to `out`. Whitespace is skipped. Returns false on a character outside
// the base64 alphabet or a misplaced '='; `out` then holds what was decoded before it.
[[nodiscard]] bool base64Decode(std::string_view in, std::string &out);
// Whether base64Decode would accept `in`.
[[nodiscard]] bool base64Valid(std::string_view in);
void base64Encode(std::string_view in, std::string &out);

// Quoted-printable: "=XX" becomes the octet, soft breaks must already be gone. An '=' that starts
// no valid escape is kept as it is. Appends to `out`.
void quotedPrintableDecode(std::string_view in, std::string &out);

// Converts `in` from `charset` to UTF-8. Returns false when the charset is unknown or the bytes are
// not valid in it; `out` is then untouched.
[[nodiscard]] bool toUtf8(std::string_view in, std::string_view charset, std::string &out);
// Appends the code point as UTF-8.
void appendUtf8(char32_t cp, std::string &out);

// UTF-16 to UTF-8 a piece at a time (a unit or surrogate pair may be split between pieces). An
// unpaired surrogate becomes U+FFFD. The output is at most 1.5 times the input.
class Utf16Decoder
{
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    void decode(std::string_view in, std::string &out);
    void finish(std::string &out); // the end of the input: a cut-off unit becomes U+FFFD

private:
    bool bigEndian_;
    int pendingByte_ = -1;
    char32_t high_ = 0;
};

// Windows-1252, with the five octets it leaves undefined read as ISO-8859-1. Never fails.
void windows1252ToUtf8(std::string_view in, std::string &out);

[[nodiscard]] bool equalsIgnoringCase(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWithIgnoringCase(std::string_view s, std::string_view prefix);
void toUpper(std::string &s);

} // namespace pellumo::vcard::text
