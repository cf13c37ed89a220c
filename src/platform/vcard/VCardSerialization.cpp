#include "platform/vcard/VCardSerialization.h"

#include "platform/vcard/VCardReader.h"
#include "platform/vcard/VCardText.h"
#include "platform/vcard/VCardWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pellumo::vcard {

namespace {

// A file with a UTF-16 byte order mark (some Windows exports) is read as UTF-8.
bool fromUtf16(std::string_view bytes, std::string &out)
{
    // Only a byte order mark selects UTF-16, and the mark is dropped before conversion. Without a
    // mark, or when conversion fails, false makes the caller keep the raw bytes.
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return text::toUtf8(bytes.substr(2), "UTF-16LE", out);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return text::toUtf8(bytes.substr(2), "UTF-16BE", out);
    return false;
}

} // namespace

ParseResult VCardSerialization::parse(std::string_view bytes, std::string_view fileName)
{
    ParseResult result;
    std::string converted;
    // `converted` must outlive readAll, because `bytes` then views it.
    if (fromUtf16(bytes, converted))
        bytes = converted;
    result.cards = Reader::readAll(bytes, fileName, &result.problems);
    return result;
}

ParseResult VCardSerialization::parseFile(const std::filesystem::path &path, bool *readError)
{
    if (readError)
        *readError = false;
    std::string bytes;
    std::string error;
    {
        // fclose is the deleter, so the file is closed when this block ends on every path,
        // including after an error.
        std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) {
            error = std::strerror(errno);
        } else {
            std::error_code ec;
            // The size is only a reserve hint; a non-regular file gives 0 and is still read chunk
            // by chunk.
            const auto size =
                std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
            if (!ec && size > 0)
                bytes.reserve(static_cast<std::size_t>(size));
            char buffer[65536];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
                bytes.append(buffer, n);
            // fread returns 0 both at end of file and on error, so ferror tells them apart; EIO is
            // used when errno is zero.
            if (std::ferror(file.get()))
                error = std::strerror(errno ? errno : EIO);
        }
    }
    if (!error.empty()) {
        if (readError)
            *readError = true;
        ParseResult result;
        result.problems.push_back(Problem{path.string(), 0, "cannot read the file: " + error});
        return result;
    }
    return parse(bytes, path.string());
}

bool VCardSerialization::serialize(const std::vector<Card> &cards, std::string &out, std::string *error)
{
    std::string result;
    // Reserves each source size plus 2 for a CRLF that may be added; a rewritten card can differ
    // in length, so this is only a hint.
    std::size_t total = 0;
    for (const Card &card : cards)
        total += card.source.size() + 2;
    result.reserve(total);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        std::string reason;
        if (!Writer::write(cards[i], result, &reason)) {
            if (error)
                *error = "contact " + std::to_string(i + 1) + ": " + reason;
            return false;
        }
    }
    // `out` is replaced only on success, so a failure leaves the caller's string as it was.
    out = std::move(result);
    return true;
}

bool VCardSerialization::serialize(const std::vector<Card> &cards,
                                   const std::function<bool(std::string_view)> &write, std::string *error)
{
    std::string buffer;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card &card = cards[i];
        bool written;
        // A card written as is that already ends in a newline goes to the callback straight from
        // its source. Any other card is rendered into the reused buffer, which keeps its capacity
        // across clear().
        if (card.writtenAsIs() && !card.source.empty() && card.source.back() == '\n') {
            written = write(card.source);
        } else {
            buffer.clear();
            std::string reason;
            if (!Writer::write(card, buffer, &reason)) {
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
