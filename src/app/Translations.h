// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace pellumo {

// Installs the translation of Pellumo's texts that matches the user's preferred languages
// (QLocale::system().uiLanguages(), which follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG).
// Texts without a translation, and every text for a user who prefers English, show the English
// key. Qt's own translation for the same language is installed too where the system has it.
// Calling it again replaces the translation installed before. Returns the name of the catalogue
// installed ("de", "pt_BR", …), or an empty string when the English texts stay.
QString installTranslations(QCoreApplication &app);

// The same for an explicit list of languages in order of preference (BCP 47 or POSIX names).
QString installTranslations(QCoreApplication &app, const QStringList &uiLanguages);

// The catalogue that installTranslations() picks for these languages, without installing it.
QString translationForLanguages(const QStringList &uiLanguages);

} // namespace pellumo
