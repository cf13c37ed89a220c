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

    // Reading one file in two parts at once. The part from a card's BEGIN line at `offset` on is
    // read ahead by a stream of its own, made with readAhead(offset), on another thread. When this
    // stream's scan comes to `offset` between two cards, it calls `join`, which hands the cards read
    // ahead to their sink and returns how far that reading went; this stream goes on from there, and
    // resumeAt() tells its reader where the input continues. A scan that never comes to `offset`
    // that way (a file that needs the full reader before it) never joins and reads on by itself, so
    // the cards and problems are those of reading the whole file in one piece.
    struct ReadAhead
    {
        std::size_t end = 0;   // where the reading ahead stopped: a card it cannot scan, or the input's end
        std::size_t lines = 0; // the lines from `offset` up to `end`
    };
    void joinAt(std::size_t offset, std::function<ReadAhead()> join);
    // The offset in the input of the next byte to append (past a part read ahead once joined).
    [[nodiscard]] std::size_t resumeAt() const;
    // A stream whose input starts at `offset` of a file, at the start of a line outside any card,
    // and which stops before the first card it cannot scan instead of handing the rest over.
    [[nodiscard]] static std::unique_ptr<SummaryStream> readAhead(std::size_t offset, Sink sink,
                                                                  const ReadLimits &limits = {});
    // For a stream made by readAhead(): where and after how many lines it stopped, once finished or
    // stopped.
    [[nodiscard]] bool stopped() const;
    [[nodiscard]] ReadAhead readAheadResult() const;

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
    // That property's whole value, unescaped (Property::text()).
    [[nodiscard]] static std::optional<std::string> textAt(const Card &card, std::uint32_t offset);
    // Component `index` of that property's value, unescaped ("" when it has fewer).
    [[nodiscard]] static std::optional<std::string> componentAt(const Card &card, std::uint32_t offset,
                                                                std::size_t index);

private:
    friend class CardStream;
    class Run;
};

} // namespace pellumo::vcard
