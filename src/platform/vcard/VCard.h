// vCard data model: a card is an ordered list of properties, kept as close to the source as the
// reader can keep it, so that the writer loses nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellumo::vcard {

struct Parameter
{
    std::string name;                // upper-cased ("TYPE"); a 2.1 bare type ("HOME") gets name "TYPE"
    std::vector<std::string> values; // unquoted, comma lists split
};

struct Property
{
    std::string group;               // "item1" for "item1.EMAIL", else empty
    std::string name;                // upper-cased property name ("EMAIL", "X-ANDROID-CUSTOM")
    std::vector<Parameter> parameters;
    std::string value;               // decoded text value in UTF-8 (QP and CHARSET undone), escapes kept
                                     // as in the source for structured values; binary values decoded
                                     // to raw bytes when `binary` is true
    bool binary = false;             // value holds raw bytes (PHOTO, LOGO, SOUND, KEY ... base64 in the file)
    std::size_t line = 0;            // 1-based line of the property in its file
};

struct Card
{
    std::string version;             // "2.1", "3.0", "4.0" as found ("" when missing)
    std::vector<Property> properties;// in file order; VERSION, BEGIN and END not included
    std::size_t line = 0;            // line of BEGIN:VCARD
    std::string source;              // the card's bytes exactly as in the file (BEGIN to END line ends included)

    // Components of N, unescaped. Empty when N is missing.
    [[nodiscard]] std::string givenName() const;
    [[nodiscard]] std::string familyName() const;
    [[nodiscard]] std::string uid() const;
    // First property with that (upper-case) name, or nullptr.
    [[nodiscard]] const Property *find(std::string_view name) const;
};

struct Problem
{
    std::string file;
    std::size_t line = 0;
    std::string message;
};

} // namespace pellumo::vcard
