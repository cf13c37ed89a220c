/*
 * Builds the same display name for callers holding std::string and for callers holding QString.
 */
#include "platform/DisplayName.h"

namespace pellumo {

std::string displayName(std::string_view givenName, std::string_view familyName)
{
    if (givenName.empty())
        return "No name";
    std::string name;
    // Reserves the exact final size: Ann and Lee give 3 + 1 + 3 = 7 characters.
    name.reserve(givenName.size() + 1 + familyName.size());
    name.append(givenName);
    name.push_back(' ');
    name.append(familyName);
    return name;
}

QString displayName(const QString &givenName, const QString &familyName)
{
    if (givenName.isEmpty())
        return QStringLiteral("No name");
    return givenName + QLatin1Char(' ') + familyName;
}

} // namespace pellumo
