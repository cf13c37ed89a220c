// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ListCommand.h"

#include "core/addressbook/ContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/contactlist/ContactList.h"
#include "linux/permission/ContactsPermission.h"

#include <QCommandLineParser>

#include <cstdio>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] =
    "usage: pellumo list [--address-book URI] [--search TEXT]\n"
    "Prints the display names of the contacts, one per line, in the contact list's order\n"
    "(line breaks and other control characters in a name are shown as \\n, \\x1b ...).\n"
    "  --address-book URI  eds:, eds:<source uid>, vdir:<folder>, file:<path.vcf> or sample\n"
    "                      (default: PELLUMO_ADDRESS_BOOK, else the system address book)\n"
    "  --search TEXT       only contacts whose name contains TEXT (case-sensitive)\n";

} // namespace

std::optional<ListedContacts> loadListedContacts(const char *command, const QString &addressBook,
                                                 const QString &search)
{
    using Status = ContactsPermission::Status;
    const Status status = ContactsPermission::status();
    if (status == Status::Denied || status == Status::Restricted || status == Status::Limited) {
        std::fprintf(
            stderr,
            "pellumo %s: access to your contacts is turned off for Pellumo.\n"
            "Turn it on with the Contacts switch on Pellumo's app-permissions page: start Pellumo and\n"
            "choose \"Open Settings\" in the \"Permission required\" alert.\n",
            command);
        return std::nullopt;
    }

    const QString uri = addressBook.isEmpty() ? ContactStore::addressBookUri() : addressBook;
    QString error;
    std::shared_ptr<ContactStore> store = ContactStore::open(uri, &error);
    if (!store) {
        std::fprintf(stderr, "pellumo %s: %s\n", command, qPrintable(error));
        return std::nullopt;
    }
    ContactList list(store);
    if (!list.loadHere(&error)) {
        std::fprintf(stderr, "pellumo %s: could not read the address book %s: %s\n", command, qPrintable(uri),
                     qPrintable(error));
        return std::nullopt;
    }

    list.setSearchText(search);
    ListedContacts listed;
    listed.store = store;
    if (search.isEmpty()) {
        // Shared with the list, not copied.
        listed.contacts = list.contacts();
        listed.displayNames = list.displayNames();
    } else {
        for (int i = 0; i < list.count(); ++i) {
            if (list.passes(i)) {
                listed.contacts.append(list.contacts()[i]);
                listed.displayNames.append(list.displayNames()[i]);
            }
        }
    }
    return listed;
}

int runList(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption addressBook(QStringLiteral("address-book"), QString(), QStringLiteral("URI"));
    const QCommandLineOption search(QStringLiteral("search"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({addressBook, search, help});
    if (!parser.parse(QStringList{QStringLiteral("pellumo list")} + args)) {
        std::fprintf(stderr, "pellumo list: %s\n%s", qPrintable(parser.errorText()), kUsage);
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "pellumo list: unexpected argument %s\n%s",
                     qPrintable(parser.positionalArguments().constFirst()), kUsage);
        return 2;
    }

    const std::optional<ListedContacts> listed =
        loadListedContacts("list", parser.value(addressBook), parser.value(search));
    if (!listed)
        return 1;
    QByteArray out;
    for (const QString &name : listed->displayNames) {
        // One contact, one line: the name converted to UTF-8 once, its controls shown as escapes.
        const QByteArray utf8 = name.toUtf8();
        const std::string line = visibleControls(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        out.append(line.data(), qsizetype(line.size()));
        out += '\n';
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace pellumo::cli
