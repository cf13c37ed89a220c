// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ListCommand.h"

#include "cli/Cli.h"

#include "core/addressbook/ContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/contactlist/ContactList.h"
#include "linux/permission/ContactsPermission.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] =
    "usage: pellumo list [--address-book URI] [--search TEXT]\n"
    "Prints the display names of the contacts, one per line, in the contact list's order\n"
    "(line breaks and other control characters in a name are shown as \\n, \\x1b ...).\n"
    "  --address-book URI  eds:, eds:<source uid>, vdir:<folder>, file:<path.vcf> or sample\n"
    "                      (default: PELLUMO_ADDRESS_BOOK, else the system address book)\n"
    "  --search TEXT       only contacts whose name contains TEXT (case-sensitive)\n";

// The most bytes a line of writeLine() takes for a name of `units` UTF-16 units: an escaped control
// takes six bytes at the most ("\u0085" for U+0085, one unit), any other unit three; and the newline.
constexpr std::size_t maxLineSize(qsizetype units)
{
    return std::size_t(units) * 6 + 1;
}

// Writes `name` at `to` as UTF-8 and returns the end. nullptr for a name that is not well-formed
// UTF-16 (a lone surrogate), which is left to QString::toUtf8's replacement.
char *writeUtf8(char *to, const QString &name)
{
    const char16_t *from = QStringView(name).utf16();
    const char16_t *const end = from + name.size();
    while (from != end) {
        const char32_t unit = *from++;
        if (unit < 0x80) {
            *to++ = char(unit);
        } else if (unit < 0x800) {
            *to++ = char(0xc0 | (unit >> 6));
            *to++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xd800 || unit > 0xdfff) {
            *to++ = char(0xe0 | (unit >> 12));
            *to++ = char(0x80 | ((unit >> 6) & 0x3f));
            *to++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xdc00 && from != end && *from >= 0xdc00 && *from <= 0xdfff) {
            // A pair: four bytes for its two units.
            const char32_t scalar = 0x10000 + ((unit - 0xd800) << 10) + (char32_t(*from++) - 0xdc00);
            *to++ = char(0xf0 | (scalar >> 18));
            *to++ = char(0x80 | ((scalar >> 12) & 0x3f));
            *to++ = char(0x80 | ((scalar >> 6) & 0x3f));
            *to++ = char(0x80 | (scalar & 0x3f));
        } else {
            return nullptr;
        }
    }
    return to;
}

// Whether UTF-8 `text` may hold a character that visibleControls() escapes: C0 and DEL, C1
// (C2 80..C2 9F) and the separators U+2028 and U+2029 (E2 80 A8, E2 80 A9). It may say yes for
// text that has none.
bool mayHoldControls(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == 0xc2 || byte == 0xe2)
            return true;
    }
    return false;
}

// One contact, one line, written at `to` (room for maxLineSize() bytes): the name in UTF-8, its
// controls shown as escapes. Returns the end.
char *writeLine(char *to, const QString &name)
{
    char *const start = to;
    to = writeUtf8(start, name);
    if (!to) {
        const QByteArray utf8 = name.toUtf8();
        std::memcpy(start, utf8.constData(), std::size_t(utf8.size()));
        to = start + utf8.size();
    }
    const std::string_view written(start, std::size_t(to - start));
    if (mayHoldControls(written)) {
        const std::string line = visibleControls(written);
        std::memcpy(start, line.data(), line.size());
        to = start + line.size();
    }
    *to++ = '\n';
    return to;
}

// The book named by `addressBook` (the configured one when empty), opened and not read yet, with
// its URI; nullptr when access is turned off or no book has that URI (the reason printed to stderr
// under the command's name).
std::shared_ptr<ContactStore> openStore(const char *command, const QString &addressBook, QString *uri)
{
    if (!contactsAccessIsOn()) {
        std::fprintf(
            stderr,
            "pellumo %s: access to your contacts is turned off for Pellumo.\n"
            "Turn it on with the Contacts switch on Pellumo's app-permissions page: start Pellumo and\n"
            "choose \"Open Settings\" in the \"Permission required\" alert.\n",
            command);
        return nullptr;
    }

    *uri = addressBook.isEmpty() ? ContactStore::addressBookUri() : addressBook;
    QString error;
    std::shared_ptr<ContactStore> store = ContactStore::open(*uri, &error);
    if (!store)
        std::fprintf(stderr, "pellumo %s: %s\n", command, qPrintable(error));
    return store;
}

void printReadFailure(const char *command, const QString &uri, const QString &error)
{
    std::fprintf(stderr, "pellumo %s: could not read the address book %s: %s\n", command, qPrintable(uri),
                 qPrintable(error));
}

} // namespace

bool contactsAccessIsOn()
{
    using Status = ContactsPermission::Status;
    const Status status = ContactsPermission::status();
    return status != Status::Denied && status != Status::Restricted && status != Status::Limited;
}

std::optional<ListedContacts> loadListedContacts(const char *command, const QString &addressBook,
                                                 const QString &search, bool cardsReadAgain)
{
    QString uri;
    std::shared_ptr<ContactStore> store = openStore(command, addressBook, &uri);
    if (!store)
        return std::nullopt;
    QString error;
    store->setCardsReadAgain(cardsReadAgain);
    ContactList list(store);
    if (!list.loadHere(&error)) {
        printReadFailure(command, uri, error);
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

    // Names only: without a search, the contacts are not kept once their names are made.
    QList<QString> names;
    if (parser.value(search).isEmpty()) {
        QString uri;
        const std::shared_ptr<ContactStore> store = openStore("list", parser.value(addressBook), &uri);
        if (!store)
            return 1;
        store->setCardsReadAgain(false);
        QString error;
        if (!ContactList::displayNamesInOrder(*store, &names, &error)) {
            printReadFailure("list", uri, error);
            return 1;
        }
    } else {
        const std::optional<ListedContacts> listed =
            loadListedContacts("list", parser.value(addressBook), parser.value(search), false);
        if (!listed)
            return 1;
        names = listed->displayNames;
    }
    // One buffer with room for the longest lines the names could make: only the pages written to
    // take memory.
    std::size_t room = 0;
    for (const QString &name : std::as_const(names))
        room += maxLineSize(name.size());
    const std::unique_ptr<char[]> buffer(new char[room]);
    char *end = buffer.get();
    for (const QString &name : std::as_const(names))
        end = writeLine(end, name);
    const std::size_t size = std::size_t(end - buffer.get());
    if (std::fwrite(buffer.get(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        const int cause = errno;
        std::fprintf(stderr, "pellumo list: could not write the list: %s\n", std::strerror(cause));
        return 1;
    }
    // Everything is written and nothing else is open: the process's memory goes back at once.
    exitNow(0);
}

} // namespace pellumo::cli
