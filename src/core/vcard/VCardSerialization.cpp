// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardSerialization.h"

#include "core/vcard/VCardFormats.h"

#include "core/vcard/VCardReader.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace pellumo::vcard {

namespace {

// Turns an errno value into the C library's message text, which every system-call failure below
// reports.
std::string errorText(int errorNumber)
{
    return std::strerror(errorNumber);
}

// Closes the descriptor whenever readInto returns, on each early failure as well as on success. It
// is built only after open succeeded, so `fd` is always a real descriptor.
struct FileDescriptor
{
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

// The same file, unchanged since `before`.
bool unchanged(const struct stat &before, const struct stat &after)
{
    // Device and inode show it is the same file. Size and the nanosecond modification time show
    // its contents were not rewritten between the fstat after opening and the one after reading.
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size &&
           before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

} // namespace

namespace {

// Shared by both readFile overloads. Stream must offer append and finish, and for SummaryStream
// also resumeAt.
template <class Stream>
bool readInto(const std::filesystem::path &path, FileKinds kinds, Stream &stream, std::string *error,
              const ReadLimits &limits)
{
    // Every failure returns false through here; the message is stored only when the caller passed
    // `error`.
    const auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    // Looked at before opening: opening a FIFO waits for a writer.
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return fail(errorText(errno));
    if (S_ISDIR(info.st_mode))
        return fail(errorText(EISDIR));
    // A FIFO passes only when the caller allowed streams. With FileKinds::Regular it is refused
    // here, before open could block waiting for a writer.
    const bool fifo = S_ISFIFO(info.st_mode) && kinds == FileKinds::RegularOrStream;
    if (!S_ISREG(info.st_mode) && !fifo)
        return fail("not a regular file");
    // With O_NONBLOCK, if the path has become a FIFO since stat, open returns at once instead of
    // waiting for a writer. A FIFO that was allowed is opened blocking, so read waits for data.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
    if (fd < 0)
        return fail(errorText(errno));
    const FileDescriptor closer{fd};
    // What was opened may not be what was looked at.
    if (::fstat(fd, &info) != 0)
        return fail(errorText(errno));
    const bool regular = S_ISREG(info.st_mode);
    // The checks are repeated on the descriptor. A FIFO passes only if stat also saw one and
    // streams were allowed.
    if (!regular && !(fifo && S_ISFIFO(info.st_mode)))
        return fail("not a regular file");
    // The limit is shown in whole MiB, rounded down; the default of 1 << 30 bytes reads "1024
    // MiB".
    const std::string tooLarge = "larger than the limit of " + std::to_string(limits.maxFileBytes >> 20) + " MiB";
    // Only a regular file's size is known before reading. A pipe is held to the limit by the
    // running total below, at the first piece that crosses it.
    if (regular && std::uint64_t(info.st_size) > limits.maxFileBytes)
        return fail(tooLarge);

    // Memory for the input is this 256 KiB buffer plus whatever the stream keeps of its current
    // card.
    constexpr std::size_t kPiece = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), kPiece);
        if (got < 0) {
            // A read cut short by a signal is simply retried.
            if (errno == EINTR)
                continue;
            return fail(errorText(errno));
        }
        if (got == 0)
            break;
        total += std::uint64_t(got);
        if (total > limits.maxFileBytes)
            return fail(tooLarge);
        stream.append(std::string_view(buffer.get(), std::size_t(got)));
        if constexpr (std::is_same_v<Stream, SummaryStream>) {
            // A part read ahead was taken over: the input goes on after it.
            if (regular && stream.resumeAt() > total) {
                // After a SummaryStream joins a part read ahead, resumeAt lies past what was read
                // here. The descriptor seeks there and `total` jumps to it, so the size and end
                // checks still cover the whole file. This happens only for regular files, since a
                // pipe cannot seek.
                if (::lseek(fd, off_t(stream.resumeAt()), SEEK_SET) < 0)
                    return fail(errorText(errno));
                total = stream.resumeAt();
            }
        }
    }
    if (regular) {
        struct stat after = {};
        // `total` must equal the final size. A file that grew, shrank or was replaced during the
        // read fails here, even where a skipped read-ahead part set `total`.
        if (::fstat(fd, &after) != 0 || !unchanged(info, after) || total != std::uint64_t(after.st_size))
            return fail("changed while it was being read");
    }
    // The stream is finished only on success. After a failure it stays unfinished, and the cards
    // already handed to its sink remain handed out.
    stream.finish();
    return true;
}

} // namespace

bool readFile(const std::filesystem::path &path, FileKinds kinds, CardStream &stream, std::string *error,
              const ReadLimits &limits)
{
    return readInto(path, kinds, stream, error, limits);
}

bool readFile(const std::filesystem::path &path, FileKinds kinds, SummaryStream &stream, std::string *error,
              const ReadLimits &limits)
{
    return readInto(path, kinds, stream, error, limits);
}

// pread reads at its own offset `at`, so the descriptor's shared position is never moved.
bool readAheadFrom(int fd, std::size_t offset, SummaryStream &stream, const std::function<bool()> &stop)
{
    constexpr std::size_t kPiece = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    std::size_t at = offset;
    for (;;) {
        // A stream that reached a card it cannot scan ends the loop with true and is not finished.
        if (stream.stopped())
            return true;
        if (stop())
            return false;
        const ssize_t got = ::pread(fd, buffer.get(), kPiece, off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // At end of file, finish settles the last card and the stream's result.
        if (got == 0) {
            stream.finish();
            return true;
        }
        at += std::size_t(got);
        stream.append(std::string_view(buffer.get(), std::size_t(got)));
    }
}

ParseResult VCardSerialization::parse(std::string_view bytes, std::string_view fileName)
{
    ParseResult result;
    // The whole buffer is read in one call; readAll also fills the count of problems left out.
    result.cards = Reader::readAll(bytes, fileName, &result.problems, &result.problemsLeftOut);
    return result;
}

ParseResult VCardSerialization::parseFile(const std::filesystem::path &path, bool *readError)
{
    ParseResult result;
    // Cards are kept in file order, and their offsets are dropped.
    CardStream stream(
        path.string(), [&](Card &&card, std::size_t) { result.cards.push_back(std::move(card)); },
        &result.problems);
    std::string error;
    const bool read = readFile(path, FileKinds::RegularOrStream, stream, &error);
    if (readError)
        *readError = !read;
    if (!read) {
        // Cards handed out before a failure are discarded and the problems are replaced by one
        // line-0 problem. The result is either every card or none.
        result.cards.clear();
        result.problems.assign(1, Problem{path.string(), 0, "cannot read the file: " + error});
        return result;
    }
    result.problemsLeftOut = stream.problemsLeftOut();
    return result;
}

bool VCardSerialization::serialize(const std::vector<Card> &cards, std::string &out, std::string *error)
{
    std::string result;
    std::size_t total = 0;
    // The reservation assumes each card is written about as long as its source plus a line end.
    // Longer output just grows the string.
    for (const Card &card : cards)
        total += card.source.size() + 2;
    result.reserve(total);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        std::string reason;
        // Writer::write appends onto `result`, and `out` is replaced only after every card
        // succeeds. The error is numbered from 1: a failure on cards[0] reads "contact 1: …".
        if (!Writer::write(cards[i], result, &reason)) {
            if (error)
                *error = "contact " + std::to_string(i + 1) + ": " + reason;
            return false;
        }
    }
    out = std::move(result);
    return true;
}

bool VCardSerialization::serialize(const std::vector<Card> &cards,
                                   const std::function<bool(std::string_view)> &write, std::string *error)
{
    return FormatWriter::serialize(cards, WriteOptions{}, write, nullptr, error);
}

} // namespace pellumo::vcard
