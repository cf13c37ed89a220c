/*
 * Turns the bytes of one card into its given and family names through the vCard parser. The
 * parser's problems become warnings, with their line numbers shifted to where the bytes start in
 * their file.
 */
#include "platform/ContactCardReader.h"

#include "platform/vcard/VCardSerialization.h"

#include <QDebug>

namespace pellumo {

bool ContactCardReader::read(std::string_view bytes, const QString &fileName, std::size_t firstLine,
                             Names *names)
{
    const QByteArray file = fileName.toUtf8();
    vcard::ParseResult result =
        vcard::VCardSerialization::parse(bytes, std::string_view(file.constData(), size_t(file.size())));
    logProblems(result.problems, firstLine);
    if (result.cards.empty())
        return false;
    const vcard::Card &card = result.cards.front();
    names->givenName = QString::fromStdString(card.givenName());
    names->familyName = QString::fromStdString(card.familyName());
    return true;
}

void ContactCardReader::logProblems(const std::vector<vcard::Problem> &problems, std::size_t firstLine)
{
    for (const vcard::Problem &problem : problems) {
        const std::size_t line = problem.line == 0 ? 0 : problem.line + firstLine - 1;
        qWarning().noquote() << QStringLiteral("%1:%2: %3")
                                    .arg(QString::fromStdString(problem.file))
                                    .arg(line)
                                    .arg(QString::fromStdString(problem.message));
    }
}

} // namespace pellumo
