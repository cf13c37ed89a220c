// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What must hold for any input, however broken: the reader keeps going, and whatever it read the
// writer turns into valid vCard 3.0 that reads back to the same cards without a problem. Shared
// by the fuzz target and the regression test. Standard library only.
#pragma once

#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard::testing {

// The summary reader (what the contact list reads) against the full reader, on `input` handed over
// in pieces of `piece` octets: the same cards at the same offsets with the same UIDs, names and
// problems. Empty when they agree, else the first difference. *fast, when given, tells whether the
// summary reader read the whole input itself, without the full reader.
inline std::string checkSummary(std::string_view input, std::size_t piece, bool *fast = nullptr)
{
    struct Read
    {
        std::size_t offset;
        std::string bytes, uid, given, family;
        bool operator==(const Read &) const = default;
    };
    std::vector<Read> full, summary;
    std::vector<Problem> fullProblems, summaryProblems;
    CardStream stream(
        "in.vcf",
        [&](Card &&card, std::size_t offset) {
            full.push_back({offset, card.source, card.uid(), card.givenName(), card.familyName()});
        },
        &fullProblems);
    stream.finish(input);
    SummaryStream scan(
        "in.vcf",
        [&](const CardSummary &card) {
            summary.push_back({card.offset, std::string(card.bytes), card.uid, card.givenName, card.familyName});
        },
        &summaryProblems);
    std::size_t at = 0;
    for (; at + piece < input.size(); at += piece)
        scan.append(input.substr(at, piece));
    scan.finish(input.substr(at));
    if (fast)
        *fast = !scan.handedOver();
    const std::string how = " (pieces of " + std::to_string(piece) + ")";
    if (summary.size() != full.size())
        return std::to_string(summary.size()) + " cards summarised, " + std::to_string(full.size()) + " read" + how;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (!(summary[i] == full[i])) {
            return "card " + std::to_string(i) + " summarised as [" + std::to_string(summary[i].offset) + " " +
                   summary[i].uid + " " + summary[i].given + " " + summary[i].family + "], read as [" +
                   std::to_string(full[i].offset) + " " + full[i].uid + " " + full[i].given + " " + full[i].family +
                   "]" + (summary[i].bytes != full[i].bytes ? " (other bytes)" : "") + how;
        }
    }
    if (summaryProblems.size() != fullProblems.size() || scan.problemsLeftOut() != stream.problemsLeftOut())
        return "other problems" + how;
    for (std::size_t i = 0; i < fullProblems.size(); ++i)
        if (summaryProblems[i].line != fullProblems[i].line || summaryProblems[i].message != fullProblems[i].message)
            return "problem " + std::to_string(i) + " differs: line " + std::to_string(summaryProblems[i].line) + " " +
                   summaryProblems[i].message + how;
    return {};
}

// Reading `input` in two parts at once (the part from `split` on read ahead by a stream of its own,
// joined by the stream that reads from the start) gives what one stream over all of it gives: the
// same cards in the same order and the same problems. *joined says whether the part read ahead was
// used.
inline std::string checkTwoParts(std::string_view input, std::size_t split, std::size_t piece, bool *joined = nullptr)
{
    struct Read
    {
        std::size_t offset;
        std::string bytes, uid, given, family;
        bool operator==(const Read &) const = default;
    };
    const auto readOf = [](const CardSummary &card) {
        return Read{card.offset, std::string(card.bytes), card.uid, card.givenName, card.familyName};
    };
    std::vector<Read> whole, parts, ahead;
    std::vector<Problem> wholeProblems, partsProblems;
    SummaryStream one("in.vcf", [&](const CardSummary &card) { whole.push_back(readOf(card)); }, &wholeProblems);
    one.finish(input);

    // The part read ahead first (on a thread of its own in the app), in pieces.
    const auto second = SummaryStream::readAhead(split, [&](const CardSummary &card) { ahead.push_back(readOf(card)); });
    std::size_t at = split;
    for (; at + piece < input.size() && !second->stopped(); at += piece)
        second->append(input.substr(at, piece));
    if (!second->stopped())
        second->finish(input.substr(at));
    bool took = false;
    SummaryStream first("in.vcf", [&](const CardSummary &card) { parts.push_back(readOf(card)); }, &partsProblems);
    first.joinAt(split, [&] {
        took = true;
        parts.insert(parts.end(), ahead.begin(), ahead.end());
        return second->readAheadResult();
    });
    // The input goes on where the stream asks for it, as a file's reader seeks.
    for (at = 0; at + piece < input.size(); at = first.resumeAt())
        first.append(input.substr(at, piece));
    first.finish(input.substr(std::min(at, input.size())));
    if (joined)
        *joined = took;
    const std::string how = " (split at " + std::to_string(split) + ", pieces of " + std::to_string(piece) + ")";
    if (parts.size() != whole.size())
        return std::to_string(parts.size()) + " cards read in two parts, " + std::to_string(whole.size()) + " in one" + how;
    for (std::size_t i = 0; i < whole.size(); ++i)
        if (!(parts[i] == whole[i]))
            return "card " + std::to_string(i) + " differs when read in two parts" + how;
    if (partsProblems.size() != wholeProblems.size() || first.problemsLeftOut() != one.problemsLeftOut())
        return "other problems when read in two parts" + how;
    for (std::size_t i = 0; i < wholeProblems.size(); ++i)
        if (partsProblems[i].line != wholeProblems[i].line || partsProblems[i].message != wholeProblems[i].message)
            return "problem " + std::to_string(i) + " differs when read in two parts: line " +
                   std::to_string(partsProblems[i].line) + " " + partsProblems[i].message + how;
    return {};
}

// Returns an empty string when every invariant holds, else what failed.
inline std::string checkInvariants(std::string_view input)
{
    // Read in two parts, split where a card begins after the middle (as a large file is) and at
    // the middle itself.
    for (const std::size_t split : {input.find("BEGIN:VCARD", input.size() / 2), input.size() / 2}) {
        if (split == std::string_view::npos)
            continue;
        const std::string difference = checkTwoParts(input, split, 1 + input.size() / 3);
        if (!difference.empty())
            return "summary reader: " + difference;
    }
    const ParseResult first = VCardSerialization::parse(input, "in.vcf");
    const std::size_t pieces[] = {std::max<std::size_t>(input.size(), 1),
                                  1 + (input.empty() ? 0 : std::size_t(static_cast<unsigned char>(input.back()) % 61))};
    for (const std::size_t piece : pieces) {
        const std::string difference = checkSummary(input, piece);
        if (!difference.empty())
            return "summary reader: " + difference;
    }
    // Read a piece at a time (as from a file or a pipe), the same cards and problems come out.
    {
        const std::size_t piece = 1 + (input.empty() ? 0 : static_cast<unsigned char>(input.back()) % 61);
        std::vector<Card> cards;
        std::vector<Problem> problems;
        CardStream stream(
            "in.vcf", [&](Card &&card, std::size_t) { cards.push_back(std::move(card)); }, &problems);
        std::size_t at = 0;
        for (; at + piece < input.size(); at += piece)
            stream.append(input.substr(at, piece));
        stream.finish(input.substr(at));
        if (cards.size() != first.cards.size() || problems.size() != first.problems.size() ||
            stream.problemsLeftOut() != first.problemsLeftOut)
            return "read in pieces of " + std::to_string(piece) + ", other cards or problems";
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i].source != first.cards[i].source || cards[i].line != first.cards[i].line)
                return "read in pieces of " + std::to_string(piece) + ", card " + std::to_string(i) + " differs";
        for (std::size_t i = 0; i < problems.size(); ++i)
            if (problems[i].line != first.problems[i].line || problems[i].message != first.problems[i].message)
                return "read in pieces of " + std::to_string(piece) + ", problem " + std::to_string(i) + " differs";
    }
    for (const Problem &p : first.problems)
        if (p.line == 0 || p.message.empty())
            return "problem without a line or a message";
    for (const Card &card : first.cards) {
        for (const Property &p : card.properties())
            if (!p.binary && !text::isValidUtf8(p.value))
                return "text value of " + p.name + " is not UTF-8";
        (void)card.givenName();
        (void)card.familyName();
        // The UID read in place is the one its property decodes to.
        if (const std::string uid = card.uid(); !uid.empty()) {
            const std::optional<Property> property = card.find("UID");
            if (!property || property->text() != uid)
                return "UID reads otherwise than its property";
        }
    }
    std::string out;
    std::string error;
    if (!VCardSerialization::serialize(first.cards, out, &error))
        return "serialize failed: " + error;
    if (!text::isValidUtf8(out))
        return "output is not UTF-8";
    for (std::size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at)
        if (at == 0 || out[at - 1] != '\r')
            return "output has a bare LF";
    const ParseResult second = VCardSerialization::parse(out, "out.vcf");
    if (!second.problems.empty())
        return "output reads with a problem: line " + std::to_string(second.problems.front().line) + ": " +
               second.problems.front().message;
    if (second.cards.size() != first.cards.size())
        return "output has " + std::to_string(second.cards.size()) + " cards instead of " +
               std::to_string(first.cards.size());
    for (std::size_t i = 0; i < first.cards.size(); ++i) {
        if (!second.cards[i].writtenAsIs())
            return "written card " + std::to_string(i) + " is not valid 3.0";
        // A card without N gets one derived from FN, so only cards that had N keep their names.
        const bool hadN = first.cards[i].find("N").has_value();
        if ((hadN && second.cards[i].givenName() != first.cards[i].givenName()) ||
            (hadN && second.cards[i].familyName() != first.cards[i].familyName()) ||
            second.cards[i].uid() != first.cards[i].uid())
            return "card " + std::to_string(i) + " changed its name or UID";
    }
    // Writing what we wrote changes nothing.
    std::string again;
    if (!VCardSerialization::serialize(second.cards, again, &error) || again != out)
        return "second write differs from the first";
    return {};
}

} // namespace pellumo::vcard::testing
