// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Duplicates among the cards of an export, found while they are written:
// - exact duplicates: the same card once UID, REV and PRODID are set aside (what a book synced
//   through two services is full of). Cards are compared by their content lines in vCard 3.0
//   form (a card of another version as the 3.0 writer writes it), unfolded, with property names
//   in any case and in any order; parameters and values must be the same to the byte, so that a
//   card that differs in anything is never taken for a copy. The export leaves the later copies
//   out unless asked to keep them.
// - likely duplicates: two cards with the same display name and a phone number in common,
//   compared as numbers ("+44 20 7946 0018" and "020 7946 0018" are one number where the user's
//   region is GB), or two cards with an e-mail address in common, compared without case. They are
//   kept and listed.
// Nothing here changes a card.
#pragma once

#include "core/vcard/VCard.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pellumo {

class DuplicateFinder
{
    struct Scratch;

public:
    struct Exact
    {
        std::size_t duplicate; // the later card
        std::size_t original;  // the first card it repeats
        friend bool operator==(const Exact &, const Exact &) = default;
    };
    enum Reason : std::uint8_t { SamePhone = 1, SameEmail = 2 };
    struct Likely
    {
        std::size_t first;
        std::size_t second; // first < second
        std::uint8_t reasons; // Reason flags
        friend bool operator==(const Likely &, const Likely &) = default;
    };

    // `region`: the ISO 3166 code of the country whose numbers are written without a country
    // code ("GB"); defaultRegion() when empty.
    explicit DuplicateFinder(std::string region = {});
    ~DuplicateFinder();
    DuplicateFinder(const DuplicateFinder &) = delete;
    DuplicateFinder &operator=(const DuplicateFinder &) = delete;

    // Looks at the next card of the export (its index is the number of cards added before) and
    // returns the index of the earlier card it is an exact duplicate of, or -1. An exact
    // duplicate takes no part in the likely pairs: its original stands for it.
    std::ptrdiff_t add(const vcard::Card &card);

    // add() in two halves, so that the second may run on another thread: addExact() answers what
    // add() answers and, for a card that is no exact duplicate, fills `traits`; addLikely() takes
    // them, in the order addExact() gave them out. The halves share nothing: one thread may run
    // addExact() while another runs addLikely(); likely() once the last addLikely() has returned.
    struct Traits
    {
        std::size_t index = 0;
        std::vector<std::string> emails;
        std::vector<std::string> phones; // without a "tel:" in front
        std::string given;
        std::string family;
    };
    std::ptrdiff_t addExact(const vcard::Card &card, Traits &traits);
    void addLikely(Traits &&traits);

    // A card's content lines as the process's keyed 128-bit fingerprint gives them (a GMAC under
    // a random key that no one outside the process sees: see ContactCardReader::fingerprint()).
    // Two different contents share one only by chance, at most (length / 16 + 2) / 2^128 for any
    // one pair: for a million cards of up to a few megabytes, half a trillion pairs, under 2^-70,
    // far below the odds of a memory fault; and whoever writes the cards cannot aim for one
    // without the key. Its first bytes are as good a hash as any.
    struct Digest
    {
        std::array<unsigned char, 16> bytes{};
        friend bool operator==(const Digest &, const Digest &) = default;
    };
    // What the finder takes of a card, read from it beforehand: the reading of cards needs
    // nothing of the finder, so that it may run on another thread than the adding, with a
    // Reader of its own. addExact() of a reading answers what addExact() of its card does.
    struct Reading
    {
        Digest digest;
        Traits traits; // all but the index
    };
    class Reader
    {
    public:
        Reader();
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        [[nodiscard]] Reading read(const vcard::Card &card);

    private:
        std::unique_ptr<Scratch> scratch_; // buffers kept from card to card
    };
    std::ptrdiff_t addExact(Reading &&reading, Traits &traits);

    // Room for `cards` cards, when their number is known before.
    void reserve(std::size_t cards);

    [[nodiscard]] const std::vector<Exact> &exact() const { return exact_; }
    // Each pair once, ordered by its second card, then its first.
    [[nodiscard]] std::vector<Likely> likely() const;
    [[nodiscard]] std::size_t cardsSeen() const { return count_; }

    // The region of the user's locale ("GB" for en_GB), or "ZZ" (unknown: only numbers with a
    // country code are read as numbers) when the locale names none.
    [[nodiscard]] static std::string defaultRegion();
    // A phone number as a key for comparing: E.164 ("+442079460018") when it reads as a number
    // for `region`, else its digits (and a leading '+'); empty when it has no digits.
    [[nodiscard]] static std::string phoneKey(std::string_view number, const std::string &region);

private:
    struct NameGroup;
    // Keys (byte strings) to numbers in one open-addressed array, the keys one after the other in
    // one string: a card costs no allocation of its own, and the lookups touch few cache lines.
    class KeyIndex
    {
    public:
        void reserve(std::size_t keys);
        // The number of `key`, set to `value` when the key is new; and whether it was.
        std::pair<std::uint32_t, bool> tryEmplace(std::string_view key, std::uint32_t value);

    private:
        static constexpr std::uint32_t kFree = 0xffffffffu;
        // A slot is small, so that more of the table stays in the caches: a lookup costs about
        // one miss. Only a slot whose tag matches leads to its key.
        struct Slot
        {
            std::uint32_t tag = 0;      // the upper half of the key's hash
            std::uint32_t entry = kFree; // in entries_
        };
        struct Entry
        {
            std::uint64_t hash = 0;
            std::uint64_t at = 0; // of the key in keys_
            std::uint32_t size = 0;
            std::uint32_t value = 0;
        };
        void rehash(std::size_t size);
        std::vector<Slot> slots_; // a power of two of them, at most half in use
        std::vector<Entry> entries_;
        std::string keys_;
    };
    // The cards of one display name: the first card's numbers alone until a second card comes,
    // then a group that compares them.
    struct NameEntry
    {
        std::size_t card = 0;
        std::vector<std::string> phones;
        std::unique_ptr<NameGroup> group;
    };
    void addPair(std::size_t first, std::size_t second, Reason reason);
    // Looks at the numbers of card `index` among those of its name that came before.
    void addNumbers(NameGroup &group, std::size_t index, std::vector<std::string> &phones);

    std::string region_;
    std::size_t count_ = 0;
    Reader reader_;
    KeyIndex byContent_; // digest of the card's properties -> first card
    KeyIndex byEmail_;   // case-folded address -> first card
    KeyIndex byName_;    // case-folded display name -> its entry in names_
    std::vector<NameEntry> names_;
    std::unordered_map<std::uint64_t, std::uint8_t> pairs_; // (first << 32 | second) -> reasons
    std::vector<Exact> exact_;
};

} // namespace pellumo
