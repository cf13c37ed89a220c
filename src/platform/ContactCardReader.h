// Reading the cards of file-based address books: one card's bytes to its names, problems to the log.
#pragma once

#include "platform/vcard/VCard.h"

#include <QString>

#include <string_view>
#include <vector>

namespace pellumo {

class ContactCardReader
{
public:
    struct Names
    {
        QString givenName;
        QString familyName;
    };

    // Parses one card's bytes. Problems are logged as FILE:LINE (lines counted from firstLine).
    // Returns false when the bytes hold no card that can be read.
    static bool read(std::string_view bytes, const QString &fileName, std::size_t firstLine, Names *names);

    static void logProblems(const std::vector<vcard::Problem> &problems, std::size_t firstLine = 1);
};

} // namespace pellumo
