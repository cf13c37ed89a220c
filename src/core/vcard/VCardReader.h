// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The vCard reader: vCard 2.1, 3.0 and 4.0 as real programs write them.
#pragma once

#include "core/vcard/VCard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

// What one file may cost. A card over a limit is skipped with a "card too large" problem; problems
// beyond maxProblems are counted, not kept.
struct ReadLimits
{
    std::size_t maxCardBytes = std::size_t(64) << 20; // of the card's own lines (nested cards count apart)
    std::size_t maxCardLines = 10000;                 // content lines of one card, after unfolding
    std::size_t maxProblems = 100;                    // problem records kept per file
    std::uint64_t maxFileBytes = std::uint64_t(1) << 30;
};

// Reads a vCard file handed over a piece at a time (a file, a pipe), so that memory follows the
// largest card rather than the file. The cards come out in file order (by the line of their BEGIN)
// with their offset in the text read: the file's own bytes, or for a UTF-16 file (told by its byte
// order mark) the UTF-8 it was converted to. Reading the same bytes in pieces of any size gives the
// same cards and problems.
class CardStream
{
public:
    using Sink = std::function<void(Card &&card, std::size_t offset)>;

    // `file` labels the problems, which are appended to *problems when it is given.
    CardStream(std::string_view file, Sink sink, std::vector<Problem> *problems, const ReadLimits &limits = {});
    ~CardStream();
    CardStream(const CardStream &) = delete;
    CardStream &operator=(const CardStream &) = delete;

    void append(std::string_view bytes);
    // The end of the input, with its last bytes.
    void finish(std::string_view last = {});

    // Problems found beyond limits.maxProblems.
    [[nodiscard]] std::size_t problemsLeftOut() const;

private:
    friend class SummaryStream;
    struct State;
    std::unique_ptr<State> d;
};

// What the contact list needs of a card: where it is, its UID and its names.
struct CardSummary
{
    std::string_view bytes; // the card's bytes, as Card::source holds them; valid during the sink's call
    std::size_t offset = 0; // in the text read, as CardStream gives it
    std::string uid;        // as Card::uid() gives it
    std::string givenName;  // as Card::givenName() gives it
    std::string familyName; // as Card::familyName() gives it
};

// Reads the cards of a file handed over a piece at a time, as CardStream does, but decodes only
// what CardSummary holds: the same cards with the same names, UIDs and problems, found faster.
// Cards in the plain form most programs write (vCard 3.0 or 4.0, UTF-8, LF or CRLF, one card after
// the other) are read by a scan for line ends and the few properties that matter; from the first
// line that is anything else on, the rest of the file goes through CardStream.
class SummaryStream
{
public:
    using Sink = std::function<void(const CardSummary &)>;

    SummaryStream(std::string_view file, Sink sink, std::vector<Problem> *problems, const ReadLimits &limits = {});
    ~SummaryStream();
    SummaryStream(const SummaryStream &) = delete;
    SummaryStream &operator=(const SummaryStream &) = delete;

    void append(std::string_view bytes);
    void finish(std::string_view last = {});
    [[nodiscard]] std::size_t problemsLeftOut() const;
    // Whether CardStream took over (for tests: which way a file was read).
    [[nodiscard]] bool handedOver() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

class Reader
{
public:
    // Every card of `bytes` in file order (by the line of its BEGIN). Problems, when asked for,
    // name `file` and the line.
    [[nodiscard]] static std::vector<Card> readAll(std::string_view bytes, std::string_view file,
                                                   std::vector<Problem> *problems,
                                                   std::size_t *problemsLeftOut = nullptr);
    // The properties of `card`, decoded from its source.
    [[nodiscard]] static std::vector<Property> properties(const Card &card);
    // The property whose line starts at `offset` of card.source.
    [[nodiscard]] static std::optional<Property> propertyAt(const Card &card, std::uint32_t offset);
    // Component `index` of that property's value, unescaped ("" when it has fewer).
    [[nodiscard]] static std::optional<std::string> componentAt(const Card &card, std::uint32_t offset,
                                                                std::size_t index);

private:
    friend class CardStream;
    class Run;
};

} // namespace pellumo::vcard
