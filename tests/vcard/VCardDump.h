// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders parsed cards as compact text, so that tests can compare what the reader made of a file.
#pragma once

#include "core/vcard/VCardSerialization.h"

#include <QString>
#include <QStringList>

namespace pellumo::vcard::testing {

// One line per property: "[group.]NAME[;PARAM=v1,v2]:value" (text values in their escaped form,
// binary ones as "<N bytes hex-prefix>"); cards are separated by "--".
inline QString dump(const std::vector<Card> &cards)
{
    QStringList lines;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("--");
        for (const Property &p : cards[i].properties()) {
            QString line = QString::fromStdString(p.group.empty() ? p.name : p.group + "." + p.name);
            for (const Parameter &param : p.parameters) {
                QStringList values;
                for (const std::string &v : param.values)
                    values << QString::fromStdString(v);
                line += QLatin1Char(';') + QString::fromStdString(param.name) + QLatin1Char('=') +
                        values.join(QLatin1Char(','));
            }
            if (p.binary) {
                const QByteArray bytes = QByteArray::fromStdString(p.value);
                line += QStringLiteral(":<%1 bytes %2>")
                            .arg(bytes.size())
                            .arg(QString::fromLatin1(bytes.left(4).toHex()));
            } else {
                line += QLatin1Char(':') + QString::fromStdString(p.value);
            }
            lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

inline QStringList problems(const ParseResult &result)
{
    QStringList out;
    for (const Problem &p : result.problems)
        out << QStringLiteral("%1: %2").arg(p.line).arg(QString::fromStdString(p.message));
    return out;
}

} // namespace pellumo::vcard::testing
