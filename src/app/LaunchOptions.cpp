// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/LaunchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace pellumo {

namespace {

// Bundles the parser with every option definition, so that helpText and parse build identical
// parsers; a fresh one is made on each call.
struct Parser
{
    QCommandLineParser parser;
    // Two names for one option: -h and --help both set it.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};
    QCommandLineOption selfTest{QStringLiteral("self-test"),
                                QStringLiteral("Load every screen of Pellumo, print what failed and exit.")};
    // Giving a value name makes the option take a value, e.g. --screenshot out.png; without one,
    // as for --list-states, it is a plain flag.
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Render a screen to the PNG file FILE and exit."),
                                  QStringLiteral("FILE")};
    QCommandLineOption state{QStringLiteral("state"),
                             QStringLiteral("The screen that --screenshot renders (see --list-states)."),
                             QStringLiteral("NAME")};
    QCommandLineOption listStates{QStringLiteral("list-states"),
                                  QStringLiteral("List the screens --screenshot knows.")};
    QCommandLineOption idiom{QStringLiteral("idiom"),
                             QStringLiteral("Lay out for a phone, tablet or desktop."),
                             QStringLiteral("phone|tablet|desktop")};
    QCommandLineOption addressBook{
        QStringLiteral("address-book"),
        QStringLiteral("The address book to read: eds:, eds:UID, vdir:DIR, file:FILE.vcf or sample "
                       "(default: PELLUMO_ADDRESS_BOOK, else the system address book)."),
        QStringLiteral("URI")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Export your contacts to one vCard file."));
        // The order of this list is the order in which the options appear in the help text.
        parser.addOptions({help, version, selfTest, screenshot, state, listStates, idiom, addressBook});
        // The third argument is the syntax shown for the positional argument in the usage line.
        parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A pellumo: URL to open."),
                                     QStringLiteral("[url]"));
    }
};

} // namespace

QString LaunchOptions::helpText()
{
    Parser p;
    QString text = p.parser.helpText();
    // The parser names the program from QCoreApplication, which does not exist yet.
    const qsizetype endOfFirstLine = text.indexOf(QLatin1Char('\n'));
    // Only the first line, the usage line, is replaced; the descriptions of the options below it
    // stay as the parser wrote them.
    text.replace(0, endOfFirstLine, QStringLiteral("Usage: pellumo [options] [url]"));
    return text;
}

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions options;
    Parser p;
    // parse rather than process: an unknown option or a missing value is returned as errorText
    // instead of making the parser print and exit.
    if (!p.parser.parse(arguments)) {
        options.error = p.parser.errorText();
        return options;
    }
    // Flags are read before the checks below, so --help together with an invalid combination still
    // returns an error, and launch reports the error first.
    options.help = p.parser.isSet(p.help);
    options.version = p.parser.isSet(p.version);
    options.selfTest = p.parser.isSet(p.selfTest);
    options.listStates = p.parser.isSet(p.listStates);
    // value() is empty when the option is absent, so the checks below use isSet to tell "absent"
    // from "given empty".
    options.screenshotFile = p.parser.value(p.screenshot);
    options.screenshotState = p.parser.value(p.state);
    options.addressBook = p.parser.value(p.addressBook);
    // The user's default book, when the command line names none.
    if (options.addressBook.isEmpty())
        options.addressBook = qEnvironmentVariable("PELLUMO_ADDRESS_BOOK");
    // Catches an explicitly empty value, e.g. --screenshot "".
    if (p.parser.isSet(p.screenshot) && options.screenshotFile.isEmpty()) {
        options.error = QStringLiteral("--screenshot needs a file name.");
        return options;
    }
    // --state is refused unless a non-empty screenshot file is given, even alongside
    // --list-states.
    if (p.parser.isSet(p.state) && options.screenshotFile.isEmpty()) {
        options.error = QStringLiteral("--state only goes with --screenshot FILE.");
        return options;
    }
    if (p.parser.isSet(p.idiom)) {
        options.idiom = Device::idiomFromString(p.parser.value(p.idiom));
        // The parsed idiom is tested as a truth value; a false result means the name was not
        // recognised.
        if (!options.idiom) {
            options.error = QStringLiteral("Unknown idiom \"%1\": use phone, tablet or desktop.")
                                .arg(p.parser.value(p.idiom));
            return options;
        }
    }
    const QStringList positional = p.parser.positionalArguments();
    for (const QString &argument : positional) {
        // StrictMode rejects URLs with invalid characters, and the scheme is compared ignoring
        // case, so PELLUMO:x passes; the first bad argument stops parsing with the error, leaving
        // any earlier URLs in urls.
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().compare(QStringLiteral("pellumo"), Qt::CaseInsensitive) != 0) {
            options.error = QStringLiteral("\"%1\" is not a pellumo: URL.").arg(argument);
            return options;
        }
        options.urls.append(url);
    }
    // Checked only after every positional argument has parsed as a pellumo: URL, so a bad URL is
    // reported before this.
    if (options.isTool() && !options.urls.isEmpty()) {
        options.error =
            QStringLiteral("URLs cannot be opened by --self-test, --screenshot or --list-states.");
        return options;
    }
    // An empty error means every check passed.
    return options;
}

} // namespace pellumo
