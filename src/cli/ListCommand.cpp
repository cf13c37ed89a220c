// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ListCommand.h"

#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/DisplayName.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/haptics/Haptics.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QCommandLineParser>
#include <QEventLoop>

#include <cstdio>
#include <unistd.h>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] =
    "usage: pellumo list [--address-book URI] [--search TEXT]\n"
    "Prints the display names of the contacts, one per line, in the contact list's order\n"
    "(line breaks and other control characters in a name are shown as \\n, \\x1b ...).\n"
    "  --address-book URI  eds:, eds:<source uid>, vdir:<folder>, file:<path.vcf> or sample\n"
    "                      (default: PELLUMO_ADDRESS_BOOK, else the system address book)\n"
    "  --search TEXT       only contacts whose name contains TEXT (case-sensitive)\n";

// Forwards to the real store and keeps what went wrong, which the contact list only logs.
class ObservedStore : public ContactStore
{
public:
    explicit ObservedStore(std::shared_ptr<ContactStore> inner) : m_inner(std::move(inner)) {}

    QString uri() const override { return m_inner->uri(); }
    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override
    {
        QString failure;
        const bool ok = m_inner->enumerateContacts(deliver, &failure);
        if (!ok) {
            m_failed = true;
            m_error = failure;
        }
        if (error)
            *error = failure;
        return ok;
    }
    QByteArray cardData(const Contact &contact, QString *error) const override
    {
        return m_inner->cardData(contact, error);
    }
    std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts, QString *error) const override
    {
        return m_inner->cardData(contacts, error);
    }
    Cards readCards(const QList<Contact> &contacts) const override { return m_inner->readCards(contacts); }

    bool m_failed = false; // written on the loading thread, read after the load has finished
    QString m_error;

private:
    std::shared_ptr<ContactStore> m_inner;
};

// The contact list writes a diagnostic line to standard output when a load finishes; on the command
// line standard output carries the result, so the line goes to standard error instead.
class StdoutToStderr
{
public:
    StdoutToStderr()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        if (m_saved >= 0)
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    StdoutToStderr(const StdoutToStderr &) = delete;
    StdoutToStderr &operator=(const StdoutToStderr &) = delete;

private:
    int m_saved = -1;
};

// A terminal has no haptics: the model's generator must not wake the haptics service.
class NoHaptics : public Haptics
{
public:
    void impact(Style) override {}
};

} // namespace

std::optional<ListedContacts> loadListedContacts(const char *command, const QString &addressBook,
                                                 const QString &search)
{
    using Status = ContactsAccess::AuthorizationStatus;
    const Status status = ContactsAccess::authorizationStatus();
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
    std::shared_ptr<ContactStore> inner = ContactStore::open(uri, &error);
    if (!inner) {
        std::fprintf(stderr, "pellumo %s: %s\n", command, qPrintable(error));
        return std::nullopt;
    }
    auto store = std::make_shared<ObservedStore>(inner);

    static NoHaptics noHaptics;
    ImpactFeedbackGenerator::setHaptics(&noHaptics);
    MenuViewModel model(store);
    {
        StdoutToStderr redirect;
        QEventLoop loop;
        QObject::connect(&model, &MenuViewModel::processedContactsChanged, &loop, &QEventLoop::quit);
        model.fetchContacts();
        loop.exec();
    }
    if (store->m_failed) {
        std::fprintf(stderr, "pellumo %s: could not read the address book %s: %s\n", command, qPrintable(uri),
                     qPrintable(store->m_error));
        return std::nullopt;
    }

    model.setSearchText(search);
    ListedContacts listed;
    listed.store = store;
    listed.contacts = model.filteredContacts();
    listed.displayNames.reserve(listed.contacts.size());
    for (const Contact &contact : std::as_const(listed.contacts))
        listed.displayNames.append(MenuViewModel::displayName(contact));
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
        out += visibleControls(name).toUtf8(); // one contact, one line
        out += '\n';
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace pellumo::cli
