// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The vCard reader and writer that the rest of Pellumo uses.
#pragma once

#include "core/vcard/VCard.h"
#include "core/vcard/VCardReader.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

struct ParseResult
{
    std::vector<Card> cards;           // every card that could be read, in file order
    std::vector<Problem> problems;     // malformed parts, with file and line (at most ReadLimits::maxProblems)
    std::size_t problemsLeftOut = 0;   // problems found beyond those
};

// What a file may be. Symbolic links are followed either way.
enum class FileKinds {
    Regular,         // a regular file only
    RegularOrStream, // also a FIFO or pipe (named on purpose, as "file:/dev/stdin" from a pipe)
};

// Reads a file into `stream` a piece at a time and finishes it. Refuses what is not of `kinds` (a
// FIFO in a folder is never opened), a file over limits.maxFileBytes, and a regular file that
// changes while it is read (it is not mapped, so a file cut short gives this error, not a
// signal). False with *error set (in English, like strerror); the cards read up to a failure have
// been handed out.
[[nodiscard]] bool readFile(const std::filesystem::path &path, FileKinds kinds, CardStream &stream,
                            std::string *error, const ReadLimits &limits = {});
// The same into a stream that reads only what the contact list needs.
[[nodiscard]] bool readFile(const std::filesystem::path &path, FileKinds kinds, SummaryStream &stream,
                            std::string *error, const ReadLimits &limits = {});

// Reads an open regular file from `offset` on into a stream made by SummaryStream::readAhead(), a
// piece at a time with pread (the descriptor's position is left alone), until the stream stops,
// the file ends (the stream is then finished) or `stop` returns true. True when the stream stopped
// or was finished; false on a read error or when `stop` ended the reading first.
[[nodiscard]] bool readAheadFrom(int fd, std::size_t offset, SummaryStream &stream, const std::function<bool()> &stop);

class VCardSerialization
{
public:
    // Reads every card in `bytes`. `fileName` only labels the problems.
    [[nodiscard]] static ParseResult parse(std::string_view bytes, std::string_view fileName = {});
    // Reads a file (or a pipe) with readFile(). A file that cannot be read gives one problem at
    // line 0 and no cards, and sets *readError when given.
    [[nodiscard]] static ParseResult parseFile(const std::filesystem::path &path, bool *readError = nullptr);

    // Writes the cards, in order, as one vCard 3.0 file (UTF-8, CRLF, folded at 75 octets).
    // Returns false and sets *error when a card cannot be written.
    [[nodiscard]] static bool serialize(const std::vector<Card> &cards, std::string &out,
                                        std::string *error = nullptr);
    // The same, handed to `write` card by card (a card written as it came is passed without a
    // copy), for writing a large file without holding it in memory. Stops and returns false when
    // a card cannot be written or `write` returns false; what was written before stays written, so
    // write to a temporary file and keep it only on success.
    [[nodiscard]] static bool serialize(const std::vector<Card> &cards,
                                        const std::function<bool(std::string_view)> &write,
                                        std::string *error = nullptr);
};

} // namespace pellumo::vcard
