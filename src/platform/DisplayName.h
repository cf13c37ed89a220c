// The name under which a contact is shown, sorted and searched.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pellumo {

// "No name" when the given name is empty; otherwise the given name, one space and the family name
// (so a contact without a family name ends in a space).
[[nodiscard]] std::string displayName(std::string_view givenName, std::string_view familyName);
[[nodiscard]] QString displayName(const QString &givenName, const QString &familyName);

} // namespace pellumo
