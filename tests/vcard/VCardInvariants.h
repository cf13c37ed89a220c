// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What must hold for any input, however broken: the reader keeps going, and whatever it read the
// writer turns into valid vCard 3.0 that reads back to the same cards without a problem. Shared
// by the fuzz target and the regression test. Standard library only.
#pragma once

#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard::testing {

// Returns an empty string when every invariant holds, else what failed.
inline std::string checkInvariants(std::string_view input)
{
    const ParseResult first = VCardSerialization::parse(input, "in.vcf");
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
        (void)card.uid();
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
