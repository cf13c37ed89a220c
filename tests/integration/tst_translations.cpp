// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Translations: every text that the sources mark for translation has a finished translation in
// each .ts file, every text shown on a screen is marked (counts with their plural forms), and the
// user's languages pick the catalogue at start, with the English key shown where no translation
// applies.
#include "app/Translations.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/DisplayName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

// Holds one <message> of a .ts file, with the context taken from the last <name> read before it.
struct Message
{
    QString context;
    QString source;
    QStringList translations; // one, or one per plural form
    QString type;             // "", "unfinished", "vanished", "obsolete"
};

// Holds the result of readTs. A non-empty error means the file could not be opened or its XML is
// broken; messages read before an XML error are still kept.
struct TsFile
{
    QString language;
    QList<Message> messages;
    QString error;
};

// Visits start elements only. A message is appended when its <translation> has been read, so a
// <message> without a <translation> element is never recorded, and the context carries over to
// every message until the next <name>.
TsFile readTs(const QString &path)
{
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Resets the fields, so that the source and translations of the previous message
            // cannot leak into this one.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // An absent type attribute gives an empty string, which marks a finished translation.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translations.clear();
            // Either text, or <numerusform> children for the plural forms of a %n message.
            QString text;
            // Reads up to the closing </translation>. Checking the name as well keeps any other
            // end element from stopping the loop early.
            while (xml.readNext() != QXmlStreamReader::EndElement ||
                   xml.name() != QLatin1String("translation")) {
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    message.translations << xml.readElementText();
                // Stops on a truncated file instead of looping forever; the error is then reported
                // through hasError below.
                if (xml.atEnd())
                    break;
            }
            // A plain translation becomes the single entry. A numerus translation keeps only its
            // forms, and the whitespace between them in text is dropped. An empty <translation/>
            // yields one empty string, which completeTranslations reports as not translated.
            if (message.translations.isEmpty())
                message.translations << text;
            ts.messages << message;
        }
    }
    if (xml.hasError())
        ts.error = xml.errorString();
    return ts;
}

// The .ts file as lupdate leaves it after scanning today's sources: keys found in the sources
// and missing from the file come in as unfinished, keys no source uses any more as vanished.
TsFile updatedCopy(const QString &tsName, QTemporaryDir &dir, QString *lupdateOutput)
{
    // lupdate rewrites the copy in the temporary directory, so the .ts file in the source tree is
    // never modified.
    const QString copy = dir.filePath(tsName);
    QFile::copy(QStringLiteral(PELLUMO_SOURCE_DIR "/i18n/") + tsName, copy);
    // QFile::copy keeps the source file's permissions, which may be read-only, and lupdate must be
    // able to write the copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // "-locations none" leaves out source references. The first src directory is an include path,
    // the second is the tree that is scanned, and -ts names the file to update.
    lupdate.start(QStringLiteral(PELLUMO_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-I"),
                   QStringLiteral(PELLUMO_SOURCE_DIR "/src"), QStringLiteral(PELLUMO_SOURCE_DIR "/src"),
                   QStringLiteral("-ts"), copy});
    lupdate.waitForFinished(120000);
    *lupdateOutput = QString::fromLocal8Bit(lupdate.readAll());
    // On failure, only the error is set, with lupdate's output appended, and the message list is
    // empty.
    if (lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        TsFile failed;
        failed.error = QStringLiteral("lupdate failed: ") + *lupdateOutput;
        return failed;
    }
    return readTs(copy);
}

// Unfinished messages still count as live, because their source still uses them; only vanished and
// obsolete ones drop out.
bool isLive(const Message &message)
{
    return message.type != QLatin1String("vanished") && message.type != QLatin1String("obsolete");
}

// Matches %1, %L1, %12 and %n. Sorting lets a translation reorder its placeholders: "%2 of %1" and
// "%1 of %2" both give [%1, %2]. Duplicates are kept, so "%1 %1" differs from "%1", and %L1
// differs from %1.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(L?\\d+|n)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// Lists the catalogues every test here checks; each name also yields its language code.
const char *const tsFiles[] = {"pellumo_de.ts", "pellumo_es.ts", "pellumo_fr.ts", "pellumo_pt_BR.ts"};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void completeTranslations_data();
    void completeTranslations();
    void everyShownTextIsTranslated();
    void pluralForms_data();
    void pluralForms();
    void namelessContactsStayLastWhenTranslated();
    void everyTextHasAContextLupdateKnows();
    void catalogueForLanguages_data();
    void catalogueForLanguages();
    void installedTranslation_data();
    void installedTranslation();
    void qmlTextsFollowTheTranslation();
    void systemLocalePicksTheLanguage_data();
    void systemLocalePicksTheLanguage();
};

void TestTranslations::completeTranslations_data()
{
    QTest::addColumn<QString>("tsName");
    QTest::addColumn<QString>("language");
    for (const char *name : tsFiles) {
        const QString file = QString::fromLatin1(name);
        // mid(8) drops the eight characters of "pellumo_" and chopped(3) drops ".ts", so
        // "pellumo_pt_BR.ts" gives "pt_BR".
        QTest::newRow(name) << file << file.mid(8).chopped(3); // pellumo_<language>.ts
    }
}

void TestTranslations::completeTranslations()
{
    QFETCH(QString, tsName);
    QFETCH(QString, language);

    QTemporaryDir dir;
    QString lupdateOutput;
    // Scanning today's sources brings in any newly marked text as unfinished, so a text added
    // without a translation fails here.
    const TsFile ts = updatedCopy(tsName, dir, &lupdateOutput);
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    // The language attribute of the TS root must match the language in the file name.
    QCOMPARE(ts.language, language);

    QStringList faults;
    qsizetype live = 0;
    for (const Message &message : ts.messages) {
        if (!isLive(message))
            continue;
        ++live;
        const QString where = QStringLiteral("%1 / \"%2\"").arg(message.context, message.source);
        // A message counts as untranslated when it is marked unfinished or when any of its plural
        // forms is blank. The continue skips the placeholder check for it.
        if (message.type == QLatin1String("unfinished") ||
            std::any_of(message.translations.cbegin(), message.translations.cend(),
                        [](const QString &text) { return text.trimmed().isEmpty(); })) {
            faults << QStringLiteral("not translated: ") + where;
            continue;
        }
        for (const QString &text : message.translations) {
            // Each plural form is checked on its own, so every form of a %n message must contain
            // %n.
            if (placeholders(text) != placeholders(message.source))
                faults << QStringLiteral("placeholders differ: %1 -> \"%2\"").arg(where, text);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // lupdate found the texts of the screens at all (an empty scan would pass the loop above).
    QVERIFY2(live > 0, qPrintable(lupdateOutput));
}

// The alerts, the export button's captions and the name of a contact without one are translated
// too (a German window read "Export 1 selected"); the count in the caption takes the language's
// plural forms.
void TestTranslations::everyShownTextIsTranslated()
{
    // Lists context and source pairs; the context is the name that the translate lookup uses for
    // the text.
    const QList<std::pair<QString, QString>> shown = {
        {QStringLiteral("MenuView"), QStringLiteral("Permission required")},
        {QStringLiteral("MenuView"),
         QStringLiteral("Pellumo needs access to your contacts in order to work. Please revise your permission "
                        "settings and try again.")},
        {QStringLiteral("MenuView"), QStringLiteral("Open Settings")},
        {QStringLiteral("MenuView"), QStringLiteral("Error")},
        {QStringLiteral("MenuView"), QStringLiteral("It was not possible to export these contacts. try again.")},
        {QStringLiteral("MenuView"), QStringLiteral("OK")},
        {QStringLiteral("MenuViewModel"), QStringLiteral("Export selected")},
        {QStringLiteral("MenuViewModel"), QStringLiteral("Export %n selected")},
        {QStringLiteral("DisplayName"), QStringLiteral("No name")},
    };
    for (const char *name : tsFiles) {
        QTemporaryDir dir;
        QString lupdateOutput;
        const TsFile ts = updatedCopy(QString::fromLatin1(name), dir, &lupdateOutput);
        QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
        // Only live messages are searched, so a text that survives only as vanished counts as not
        // marked.
        for (const auto &[context, source] : shown) {
            const auto found = std::find_if(ts.messages.cbegin(), ts.messages.cend(), [&](const Message &m) {
                return isLive(m) && m.context == context && m.source == source;
            });
            QVERIFY2(found != ts.messages.cend(),
                     qPrintable(QStringLiteral("%1: %2 / \"%3\" is not marked for translation")
                                    .arg(QLatin1String(name), context, source)));
            // completeTranslations checks that it is translated.
            if (source.contains(QLatin1String("%n")))
                QVERIFY2(found->translations.size() == 2,
                         qPrintable(QStringLiteral("%1: %2 plural forms").arg(QLatin1String(name)).arg(found->translations.size())));
        }
    }
}

void TestTranslations::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("caption");
    // English has no catalogue, so the key itself is used with %n replaced by the count: 1000
    // gives "Export 1000 selected".
    QTest::newRow("de, 1") << "de-DE" << 1 << "1 Kontakt exportieren";
    QTest::newRow("de, 2") << "de-DE" << 2 << "2 Kontakte exportieren";
    QTest::newRow("fr, 1") << "fr-FR" << 1 << "Exporter 1 contact";
    QTest::newRow("fr, 12") << "fr-FR" << 12 << "Exporter 12 contacts";
    QTest::newRow("es, 1") << "es-ES" << 1 << "Exportar 1 contacto";
    QTest::newRow("es, 5") << "es-ES" << 5 << "Exportar 5 contactos";
    QTest::newRow("pt_BR, 1") << "pt-BR" << 1 << "Exportar 1 contato";
    QTest::newRow("pt_BR, 3") << "pt-BR" << 3 << "Exportar 3 contatos";
    QTest::newRow("English, 1") << "en-US" << 1 << "Export 1 selected";
    QTest::newRow("English, 1000") << "en-US" << 1000 << "Export 1000 selected";
}

void TestTranslations::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, caption);
    // Installing replaces whatever the previous row installed; the English rows pass only if
    // installing en-US removes the German, French, Spanish or Portuguese catalogue left behind.
    pellumo::installTranslations(*QCoreApplication::instance(), {language});
    // Passing count as n makes the lookup pick the plural form and fill in %n.
    QCOMPARE(QCoreApplication::translate("MenuViewModel", "Export %n selected", nullptr, count), caption);
}

// The order still knows a contact without a given name when its name is translated: last.
void TestTranslations::namelessContactsStayLastWhenTranslated()
{
    for (const QString &language : {QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("en-US")}) {
        pellumo::installTranslations(*QCoreApplication::instance(), {language});
        // A missing given name yields the no-name text even though a family name is there.
        const QString nameless = pellumo::displayName(QString(), QStringLiteral("Berg"));
        QCOMPARE(nameless, pellumo::noNameText());
        // displayNameOrder acts as a less-than here. The nameless text must not sort before "Zoë
        // Ng", and "Zoë Ng" must sort before it, so it stays last even in German, where "Kein
        // Name" would come before Z alphabetically.
        QVERIFY2(!pellumo::MenuViewModel::displayNameOrder(nameless, QStringLiteral("Zoë Ng")), qPrintable(language));
        QVERIFY2(pellumo::MenuViewModel::displayNameOrder(QStringLiteral("Zoë Ng"), nameless), qPrintable(language));
    }
    // The std::string_view overload must give the same text; en-US, the loop's last language, is
    // installed here.
    QCOMPARE(QString::fromStdString(pellumo::displayName(std::string_view(), std::string_view("Berg"))),
             pellumo::noNameText());
}

// A tr() that lupdate cannot tie to a class (a helper function, a class without Q_OBJECT) files
// its text under a context the program never asks for, so its translation would never show.
void TestTranslations::everyTextHasAContextLupdateKnows()
{
    // The warning comes from scanning the sources, so scanning with the German file is enough to
    // see it.
    QTemporaryDir dir;
    QString lupdateOutput;
    const TsFile ts = updatedCopy(QStringLiteral("pellumo_de.ts"), dir, &lupdateOutput);
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    QStringList unknown;
    for (const QString &line : lupdateOutput.split(QLatin1Char('\n'))) {
        // This is the text of lupdate's warning for a tr() it cannot tie to a class.
        if (line.contains(QLatin1String("lacks Q_OBJECT macro")))
            unknown << line.trimmed();
    }
    QVERIFY2(unknown.isEmpty(),
             qPrintable(QStringLiteral("Use QCoreApplication::translate(\"Context\", \"text\") or "
                                       "Q_DECLARE_TR_FUNCTIONS here:\n") +
                        unknown.join(QLatin1Char('\n'))));
}

void TestTranslations::catalogueForLanguages_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("catalogue");

    QTest::newRow("German") << QStringList{"de-DE", "de"} << QString("de");
    // The POSIX form with an underscore is accepted like a tag with a hyphen.
    QTest::newRow("German, POSIX name") << QStringList{"de_AT"} << QString("de");
    QTest::newRow("Brazilian Portuguese") << QStringList{"pt-BR"} << QString("pt_BR");
    // Portuguese of Portugal falls back to the Brazilian catalogue, the only Portuguese one.
    QTest::newRow("Portuguese of Portugal") << QStringList{"pt-PT", "pt"} << QString("pt_BR");
    QTest::newRow("Mexican Spanish") << QStringList{"es-MX"} << QString("es");
    QTest::newRow("French before English") << QStringList{"fr-CA", "en-US"} << QString("fr");
    // English listed first means the English keys are shown, so a later German entry is never
    // reached.
    QTest::newRow("English before German") << QStringList{"en-GB", "de-DE"} << QString("");
    // Italian has no catalogue, so the next language in the list decides.
    QTest::newRow("Italian, then Spanish") << QStringList{"it-IT", "es-ES"} << QString("es");
    QTest::newRow("no catalogue") << QStringList{"ja-JP"} << QString("");
    QTest::newRow("C locale") << QStringList{"C"} << QString("");
    QTest::newRow("nothing") << QStringList{} << QString("");
}

void TestTranslations::catalogueForLanguages()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, catalogue);
    QCOMPARE(pellumo::translationForLanguages(languages), catalogue);
}

void TestTranslations::installedTranslation_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");

    // Each row gives languages, a context, a key, and the text that the lookup must return once
    // the catalogue is installed.
    QTest::newRow("de") << QStringList{"de-DE"} << QString("IntroPage1") << QString("Welcome to Pellumo")
                        << QString("Willkommen bei Pellumo");
    QTest::newRow("fr") << QStringList{"fr-FR"} << QString("SettingsView") << QString("Settings")
                        << QString("Paramètres");
    QTest::newRow("es") << QStringList{"es-ES"} << QString("MenuView") << QString("No contacts")
                        << QString("No hay contactos");
    QTest::newRow("pt_BR") << QStringList{"pt-BR"} << QString("PrivacyCell") << QString("See more")
                           << QString("Saiba mais");
    QTest::newRow("de, a contact without a name")
        << QStringList{"de-DE"} << QString("DisplayName") << QString("No name") << QString("Kein Name");
    QTest::newRow("fr, the permission alert")
        << QStringList{"fr-FR"} << QString("MenuView") << QString("Permission required")
        << QString("Autorisation requise");
    // A key missing from the catalogue comes back unchanged.
    QTest::newRow("key without translation")
        << QStringList{"de-DE"} << QString("MenuView") << QString("Not a key") << QString("Not a key");
    QTest::newRow("English replaces German")
        << QStringList{"en-US"} << QString("IntroPage1") << QString("Welcome to Pellumo")
        << QString("Welcome to Pellumo");
}

void TestTranslations::installedTranslation()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, shown);

    // Start from another language each time, so that a row passes only by replacing it.
    pellumo::installTranslations(*QCoreApplication::instance(), {QStringLiteral("de-DE")});
    pellumo::installTranslations(*QCoreApplication::instance(), languages);
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(key)), shown);
}

// qsTr in a QML file takes the file's base name as its context, as lupdate does.
void TestTranslations::qmlTextsFollowTheTranslation()
{
    // installTranslations returns the name of the catalogue it installed, here "de".
    QCOMPARE(pellumo::installTranslations(*QCoreApplication::instance(), {QStringLiteral("de-DE")}),
             QStringLiteral("de"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The data is never read from disk; the URL only makes IntroPage3 the file's base name and so
    // the context for qsTr.
    component.setData(
        "import QtQml\nQtObject { property string text: qsTr(\"Start\")\n"
        "property string explanation: qsTr(\"%1 collects only anonymous data in order to improve "
        "the app usage.\").arg(\"Pellumo\") }",
        QUrl::fromLocalFile(QStringLiteral("/screens/IntroPage3.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    // Only the Start text has a German entry under IntroPage3.
    QCOMPARE(page->property("text").toString(), QStringLiteral("Los geht’s"));
    // The file's context is IntroPage3; the sentence belongs to PrivacyCell and stays English here.
    QCOMPARE(page->property("explanation").toString(),
             QStringLiteral("Pellumo collects only anonymous data in order to improve the app usage."));
}

void TestTranslations::systemLocalePicksTheLanguage_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("catalogue");

    // Each row lists environment assignments for a fresh process and the catalogue that process
    // must report.
    QTest::newRow("LANG") << QStringList{"LANG=de_DE.UTF-8"} << QString("de");
    QTest::newRow("LANG, Brazil") << QStringList{"LANG=pt_BR.UTF-8"} << QString("pt_BR");
    // LC_MESSAGES set beside LANG decides the language: Spanish wins over French here.
    QTest::newRow("LC_MESSAGES over LANG")
        << QStringList{"LANG=fr_FR.UTF-8", "LC_MESSAGES=es_ES.UTF-8"} << QString("es");
    // LANGUAGE lists languages in order; Italian has no catalogue, so French is chosen even though
    // LANG is Italian.
    QTest::newRow("LANGUAGE list") << QStringList{"LANG=it_IT.UTF-8", "LANGUAGE=it:fr"} << QString("fr");
    // en_GB first in LANGUAGE selects English, so no catalogue is installed even though German
    // follows.
    QTest::newRow("English first in LANGUAGE")
        << QStringList{"LANG=en_GB.UTF-8", "LANGUAGE=en_GB:de"} << QString("");
    QTest::newRow("C") << QStringList{"LANG=C"} << QString("");
}

// The start-up path reads the user's locale from the environment of a fresh process.
void TestTranslations::systemLocalePicksTheLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, catalogue);

    // All four locale variables are cleared, so the locale of the machine running the tests cannot
    // decide a row; LC_ALL stays unset because no row sets it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    for (const QString &assignment : environment)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    // Puts the child into print mode, handled at the top of main.
    env.insert(QStringLiteral("PELLUMO_PRINT_TRANSLATION"), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(env);
    // Starts this same test binary again, now with the prepared environment.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // trimmed removes the line end written by the child; an empty output means no catalogue was
    // installed.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), catalogue);
}

// A custom main is needed because the child mode has to run before QTest takes over the arguments.
int main(int argc, char *argv[])
{
    // Child mode of systemLocalePicksTheLanguage: what the start-up path installs.
    if (qEnvironmentVariableIsSet("PELLUMO_PRINT_TRANSLATION")) {
        QCoreApplication app(argc, argv);
        // Without explicit languages, installTranslations takes the start-up path that reads the
        // locale, and the child prints the catalogue it returned.
        QTextStream(stdout) << pellumo::installTranslations(app) << Qt::endl;
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
