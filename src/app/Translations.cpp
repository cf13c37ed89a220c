// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pellumo {

namespace {

constexpr auto translationsDir = ":/i18n";
constexpr auto translatorName = "pellumo-translator";

bool catalogueExists(const QString &name)
{
    return QFile::exists(QStringLiteral("%1/pellumo_%2.qm").arg(QLatin1StringView(translationsDir), name));
}

void removeInstalledTranslators(QCoreApplication &app)
{
    const auto translators = app.findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly);
    for (QTranslator *translator : translators) {
        if (translator->objectName() == QLatin1StringView(translatorName)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

QTranslator *newTranslator(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    translator->setObjectName(QLatin1StringView(translatorName));
    return translator;
}

} // namespace

QString translationForLanguages(const QStringList &uiLanguages)
{
    for (const QString &language : uiLanguages) {
        const QLocale locale(language);
        // English is the language of the keys: a user who puts it before any language we have
        // a catalogue for gets the English texts, not a later fallback from the list.
        if (locale.language() == QLocale::English)
            return {};
        if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
            continue;
        // The exact region ("pt_BR"), then the language alone ("de"), then the language as spoken
        // in the region Qt considers its default ("pt" is Brazilian Portuguese): a reader from
        // Portugal is better served by the Brazilian texts than by the English ones.
        const QString full = locale.name();
        const QString base = full.section(QLatin1Char('_'), 0, 0);
        const QString usual = QLocale(locale.language()).name();
        for (const QString &name : {full, base, usual}) {
            if (catalogueExists(name))
                return name;
        }
    }
    return {};
}

QString installTranslations(QCoreApplication &app)
{
    return installTranslations(app, QLocale::system().uiLanguages());
}

QString installTranslations(QCoreApplication &app, const QStringList &uiLanguages)
{
    removeInstalledTranslators(app);
    const QString name = translationForLanguages(uiLanguages);
    if (name.isEmpty())
        return {};

    QTranslator *own = newTranslator(app);
    if (!own->load(QStringLiteral("pellumo_") + name, QLatin1StringView(translationsDir))) {
        qWarning("Could not load the translation pellumo_%s", qPrintable(name));
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);

    // Qt's own texts (standard buttons, dialogs), when the qt translations package is installed.
    QTranslator *qt = newTranslator(app);
    if (qt->load(QStringLiteral("qt_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return name;
}

} // namespace pellumo
