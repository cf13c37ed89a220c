// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/DisplayName.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace pellumo {

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation: kNoName stays the untranslated source,
// which noNameText() translates at each call and isNameless() compares against as it stands.
constexpr char kNoName[] = QT_TRANSLATE_NOOP("DisplayName", "No name");

} // namespace

std::string displayName(std::string_view givenName, std::string_view familyName)
{
    // The placeholder wins even when a family name exists: ("", "Weiß") is shown as "No name".
    if (givenName.empty())
        return noNameText().toStdString();
    std::string name;
    // The exact final size; an empty family name still gets the space, so ("Ana", "") gives "Ana
    // ".
    name.reserve(givenName.size() + 1 + familyName.size());
    name.append(givenName);
    name.push_back(' ');
    name.append(familyName);
    return name;
}

QString displayName(const QString &givenName, const QString &familyName)
{
    if (givenName.isEmpty())
        return noNameText();
    // One allocation of the final size (given + ' ' makes a string that family then outgrows).
    QString name(givenName.size() + 1 + familyName.size(), Qt::Uninitialized);
    // copy_n returns the position after the given name, where the space goes; the family name then
    // fills the rest exactly, so no uninitialized QChar is left.
    QChar *out = std::copy_n(givenName.constData(), givenName.size(), name.data());
    *out++ = QLatin1Char(' ');
    std::copy_n(familyName.constData(), familyName.size(), out);
    return name;
}

QString noNameText()
{
    return QCoreApplication::translate("DisplayName", kNoName);
}

bool isNameless(const QString &givenName, const QString &familyName)
{
    // given + ' ' + family spells the placeholder only as the words around its one space.
    static constexpr QLatin1StringView placeholder(kNoName);
    // Found once in the untranslated text: "No name" has its space at 3, so the halves compared
    // are "No" and "name".
    static const qsizetype space = placeholder.indexOf(QLatin1Char(' '));
    // Comparing the halves avoids building given + ' ' + family for each contact: ("No", "name")
    // counts as nameless, ("No name", "") does not.
    return givenName.isEmpty() || (givenName == placeholder.left(space) && familyName == placeholder.mid(space + 1));
}

std::string visibleControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so the bytes of multi-byte UTF-8 sequences compare as 0x80 and above rather
        // than as negatives.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += escape;
            ++i;
        } else if (c == 0xe2 && text.substr(i + 1, 1) == "\x80" && i + 2 < text.size() &&
                   (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
            // 0xE2 0x80 0xA8 and 0xE2 0x80 0xA9 are U+2028 and U+2029; i += 2 skips the two bytes
            // after 0xE2.
            out += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

QString visibleControls(const QString &text)
{
    // Goes through UTF-8 so that both overloads escape the same way.
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(visibleControls(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

} // namespace pellumo
