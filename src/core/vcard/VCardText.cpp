// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardText.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace pellumo::vcard::text {

namespace {

// Length of the valid UTF-8 sequence at bytes[i], 0 when none starts there.
std::size_t sequenceLength(std::string_view bytes, std::size_t i)
{
    // An ASCII octet is a sequence by itself.
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80)
        return 1;
    std::size_t length;
    // Narrowing the second octet's range rejects the forms UTF-8 forbids. After E0 it must be at
    // least A0, which excludes overlong forms. After ED it must be at most 9F, which excludes
    // surrogates. After F0 it must be at least 90, which excludes overlong forms. After F4 it must
    // be at most 8F, which excludes code points above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second octet
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        length = 2;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        length = 3;
        if (b0 == 0xe0)
            lo = 0xa0;
        else if (b0 == 0xed)
            hi = 0x9f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        length = 4;
        if (b0 == 0xf0)
            lo = 0x90;
        else if (b0 == 0xf4)
            hi = 0x8f;
    } else {
        // Lead octets C0, C1 and F5 to FF, and stray continuation octets, start no sequence.
        return 0;
    }
    // A sequence cut off by the end of `bytes` is invalid; it is not read as a shorter one.
    if (i + length > bytes.size())
        return 0;
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    if (b1 < lo || b1 > hi)
        return 0;
    // The third and fourth octets take the full continuation range 80 to BF.
    for (std::size_t k = 2; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if (b < 0x80 || b > 0xbf)
            return 0;
    }
    return length;
}

// Every octet outside the alphabet maps to -1, and each letter of the alphabet maps to its 6-bit
// value. Since '-' and '_' share 62 and 63 with '+' and '/', one value may mix both alphabets.
constexpr std::array<std::int8_t, 256> makeBase64Table()
{
    std::array<std::int8_t, 256> t{};
    for (auto &v : t)
        v = -1;
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    // URL-safe alphabet, which some writers use in data: URIs.
    t[static_cast<unsigned char>('-')] = 62;
    t[static_cast<unsigned char>('_')] = 63;
    return t;
}
constexpr auto kBase64 = makeBase64Table();

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct IconvDeleter
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// One converter per charset and thread; iconv_open is too slow to call for every value.
iconv_t converterFor(const std::string &charset)
{
    // Each thread keeps its own converters, so no locking is needed. Keys are the charset exactly
    // as given, so different spellings of one charset get separate entries. A charset iconv cannot
    // open is not cached and is tried again on each call.
    thread_local std::map<std::string, std::unique_ptr<void, IconvDeleter>> cache;
    auto it = cache.find(charset);
    if (it == cache.end()) {
        iconv_t cd = iconv_open("UTF-8", charset.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1))
            return cd;
        it = cache.emplace(charset, std::unique_ptr<void, IconvDeleter>(cd)).first;
    }
    // Clears any shift state that an earlier conversion on this thread left behind, including one
    // that failed midway.
    iconv(static_cast<iconv_t>(it->second.get()), nullptr, nullptr, nullptr, nullptr); // reset state
    return static_cast<iconv_t>(it->second.get());
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Fast path over ASCII, eight octets at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        // A non-ASCII octet is checked one sequence at a time, and then the fast loop resumes.
        const std::size_t length = sequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Gives the longest prefix of at most `limit` octets that does not split a valid sequence. Invalid
// octets count as one octet each. For example, "aé" (61 C3 A9) with limit 2 gives 1.
std::size_t utf8Prefix(std::string_view bytes, std::size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t length = sequenceLength(bytes, i);
        if (length == 0)
            length = 1;
        if (i + length > limit)
            break;
        i += length;
    }
    return i;
}

namespace {

// The one reading of base64 both entry points share: whitespace is skipped, '=' starts the padding
// and nothing but padding may follow it, and the leftover bits must be zero padding of at most 4
// bits (6 leftover bits mean a lone character). The bytes go to `out` when it is given.
bool readBase64(std::string_view in, std::string *out)
{
    // `buffer` takes 6 bits per character, and its oldest bits are shifted out. Only the low
    // `bits` + 8 bits are ever read.
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        if (!out && !padding) {
            // Only checking: a run of eight characters of the alphabet (48 bits, whole octets)
            // changes nothing but the count, and is passed over at once.
            while (i + 8 <= n && (kBase64[p[i]] | kBase64[p[i + 1]] | kBase64[p[i + 2]] | kBase64[p[i + 3]] |
                                  kBase64[p[i + 4]] | kBase64[p[i + 5]] | kBase64[p[i + 6]] | kBase64[p[i + 7]]) >= 0)
                i += 8;
            if (i >= n)
                break;
        }
        const char c = in[i++];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = kBase64[static_cast<unsigned char>(c)];
        if (v < 0 || padding)
            return false; // outside the alphabet, or data after the padding
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // Worked example for "TQ==": 'T' (19) leaves 6 bits. 'Q' (16) makes 12, emits (buffer >>
        // 4) & 0xff = 0x4D ("M") and leaves 4. The result is true.
        if (bits >= 8) {
            bits -= 8;
            if (out)
                out->push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // A lone character such as "T" leaves 6 bits and fails. The number of '=' is not counted, so
    // "TQ", "TQ=" and "TQ==" read alike.
    return bits < 6;
}

} // namespace

bool base64Valid(std::string_view in)
{
    return readBase64(in, nullptr);
}

bool base64Decode(std::string_view in, std::string &out)
{
    // Four characters carry three octets; the extra 3 covers a partial last group.
    out.reserve(out.size() + in.size() / 4 * 3 + 3);
    return readBase64(in, &out);
}

void base64Encode(std::string_view in, std::string &out)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Output is ceil(n/3)*4 characters; for example, 5 input octets give 8.
    out.reserve(out.size() + (in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    for (; i + 3 <= in.size(); i += 3) {
        const std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    // One octet left over gives two characters and "==". Two octets left over give three
    // characters and "=".
    if (i + 1 == in.size()) {
        const std::uint32_t v = p[i] << 16;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out += "==";
    } else if (i + 2 == in.size()) {
        const std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
}

void quotedPrintableDecode(std::string_view in, std::string &out)
{
    out.reserve(out.size() + in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // '=' followed by two hex digits (either case) decodes, so "=C3=A9" gives C3 A9. Any other
        // '=' is copied as it stands, along with what follows it.
        if (in[i] == '=' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
}

bool toUtf8(std::string_view in, std::string_view charset, std::string &out)
{
    // UTF-8 and ASCII are checked and copied directly, without iconv.
    if (equalsIgnoringCase(charset, "UTF-8") || equalsIgnoringCase(charset, "UTF8")) {
        if (!isValidUtf8(in))
            return false;
        out.append(in);
        return true;
    }
    if (equalsIgnoringCase(charset, "US-ASCII") || equalsIgnoringCase(charset, "ASCII")) {
        for (char c : in)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        out.append(in);
        return true;
    }
    // An empty or over-long charset name is refused before iconv sees it.
    if (charset.empty() || charset.size() > 40)
        return false;
    iconv_t cd = converterFor(std::string(charset));
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Converted a buffer at a time straight onto `out`, which is cut back on failure; then a
    // stateful encoding (ISO-2022-JP) is flushed back to its initial state.
    const std::size_t start = out.size();
    char buffer[16384];
    char *inPtr = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    for (bool flushing = false;;) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                       : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means the buffer is full. The loop runs again with an empty buffer from where
        // inPtr stopped. Any other error cuts `out` back to where it was.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.resize(start);
            return false; // invalid or incomplete sequence
        }
        // The first success means all input is consumed and the flush starts. Success on the flush
        // ends the conversion.
        if (r != static_cast<std::size_t>(-1)) {
            if (flushing)
                return true;
            flushing = true;
        }
    }
}

void appendUtf8(char32_t cp, std::string &out)
{
    // The code point picks the length: below 0x80 one octet, below 0x800 two (U+00E9 gives C3 A9),
    // below 0x10000 three, otherwise four.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// pendingByte_ and high_ carry an odd octet and an unpaired high surrogate across calls, so the
// input may be split anywhere.
void Utf16Decoder::decode(std::string_view in, std::string &out)
{
    constexpr char32_t kReplacement = 0xfffd;
    std::size_t i = 0;
    auto unitAt = [&](unsigned char a, unsigned char b) {
        return static_cast<char32_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
    };
    while (true) {
        char32_t unit;
        if (pendingByte_ >= 0) {
            if (i >= in.size())
                return;
            // The odd octet from the previous call is joined with the first octet of this one.
            unit = unitAt(static_cast<unsigned char>(pendingByte_), static_cast<unsigned char>(in[i]));
            pendingByte_ = -1;
            i += 1;
        } else if (i + 2 <= in.size()) {
            unit = unitAt(static_cast<unsigned char>(in[i]), static_cast<unsigned char>(in[i + 1]));
            i += 2;
        } else {
            if (i < in.size())
                pendingByte_ = static_cast<unsigned char>(in[i]);
            return;
        }
        if (high_ != 0) {
            if (unit >= 0xdc00 && unit <= 0xdfff) {
                // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // U+1F600.
                appendUtf8(0x10000 + ((high_ - 0xd800) << 10) + (unit - 0xdc00), out);
                high_ = 0;
                continue;
            }
            // The unit that broke the pair is not dropped; it is decoded next on its own.
            appendUtf8(kReplacement, out); // a high surrogate without its low half
            high_ = 0;
        }
        // A low surrogate with no high half before it becomes U+FFFD.
        if (unit >= 0xd800 && unit <= 0xdbff)
            high_ = unit;
        else if (unit >= 0xdc00 && unit <= 0xdfff)
            appendUtf8(kReplacement, out);
        else
            appendUtf8(unit, out);
    }
}

void Utf16Decoder::finish(std::string &out)
{
    // Writes one U+FFFD even when both a high surrogate and an odd octet are left over.
    if (high_ != 0 || pendingByte_ >= 0)
        appendUtf8(0xfffd, out);
    high_ = 0;
    pendingByte_ = -1;
}

void windows1252ToUtf8(std::string_view in, std::string &out)
{
    // 0x80..0x9f of Windows-1252; 0 marks the octets it leaves undefined.
    static const char16_t high[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                      0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                      0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    for (char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        // Only octets 80 to 9F with a table entry change. All other octets, including the
        // undefined ones, become the code point of the same number.
        if (c >= 0x80 && c < 0xa0 && high[c - 0x80] != 0)
            cp = high[c - 0x80];
        appendUtf8(cp, out);
    }
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Case is folded for ASCII letters only; octets 0x80 and above must match exactly.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    // The size test comes first, so substr never goes past the end of `s`.
    return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

void toUpper(std::string &s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
}

} // namespace pellumo::vcard::text
