// The vCard reader: vCard 2.1, 3.0 and 4.0 as real programs write them.
#pragma once

#include "platform/vcard/VCard.h"

#include <functional>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

class Reader
{
public:
    // Every card of `bytes` in file order (by the line of its BEGIN). Problems, when asked for,
    // name `file` and the line.
    [[nodiscard]] static std::vector<Card> readAll(std::string_view bytes, std::string_view file,
                                                   std::vector<Problem> *problems);
    // The properties of `card`, decoded from its source.
    [[nodiscard]] static std::vector<Property> properties(const Card &card);
    // The property whose line starts at `offset` of card.source.
    [[nodiscard]] static std::optional<Property> propertyAt(const Card &card, std::uint32_t offset);
    // Component `index` of that property's value, unescaped ("" when it has fewer).
    [[nodiscard]] static std::optional<std::string> componentAt(const Card &card, std::uint32_t offset,
                                                                std::size_t index);

private:
    class Run;
};

} // namespace pellumo::vcard
