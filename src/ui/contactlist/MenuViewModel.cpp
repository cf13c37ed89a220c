// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/contactlist/MenuViewModel.h"

#include "ui/common/PopupCoordinator.h"
#include "core/contactlist/ContactExporter.h"
#include "ui/contactlist/ContactListModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "core/system/Dispatch.h"
#include "core/addressbook/DisplayName.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>

namespace pellumo {

Q_LOGGING_CATEGORY(lcContacts, "pellumo.contacts")

namespace {

const QString noName = QStringLiteral("No name");

// The display-name order as a permutation: positions in delivery order, stably sorted by the same
// test as displayNameOrder, on keys made once per contact instead of per comparison.
std::vector<int> sortedOrder(const std::vector<QByteArray> &keys, const std::vector<char> &nameless)
{
    std::vector<int> order(keys.size(), 0);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (nameless[std::size_t(a)])
            return false;
        if (nameless[std::size_t(b)])
            return true;
        return keys[std::size_t(a)] < keys[std::size_t(b)];
    });
    return order;
}

} // namespace

struct MenuViewModel::Batch
{
    QList<Contact> contacts;
    QList<QString> displayNames;
    std::vector<QByteArray> sortKeys;
};

// Contacts travel from the enumeration to the main thread through a hand-over buffer: the enumeration
// adds each contact and, when no block is on its way, posts one that takes everything gathered by
// the time it runs. The list takes new rows at most once a frame: a block that runs sooner after
// the last take waits for the rest of the frame, and what arrives meanwhile comes along in the same
// insert. Rows still appear in delivery order while the load goes on, a frame after they arrive at
// the latest, without one main-thread hop per contact.
struct MenuViewModel::Handover
{
    static constexpr qint64 frameMs = 16;

    QMutex mutex;
    Batch pending;
    bool blockPosted = false;
    QElapsedTimer sinceTake; // main thread only

    // Returns true when a block has to be posted to take the buffer.
    bool put(Contact &&contact, QString &&displayName, QByteArray &&sortKey)
    {
        QMutexLocker lock(&mutex);
        pending.contacts.append(std::move(contact));
        pending.displayNames.append(std::move(displayName));
        pending.sortKeys.push_back(std::move(sortKey));
        return !std::exchange(blockPosted, true);
    }

    Batch take()
    {
        QMutexLocker lock(&mutex);
        blockPosted = false;
        return std::exchange(pending, Batch());
    }

    // The block: hands what is gathered to the model, or waits until a frame has passed since the
    // last time it did.
    static void deliverTo(MenuViewModel *model, const std::shared_ptr<Handover> &handover)
    {
        const qint64 since = handover->sinceTake.isValid() ? handover->sinceTake.elapsed() : frameMs;
        if (since < frameMs) {
            QTimer::singleShot(frameMs - since, model, [model, handover] { deliverTo(model, handover); });
            return;
        }
        handover->sinceTake.start();
        flush(model, *handover);
    }

    static void flush(MenuViewModel *model, Handover &handover)
    {
        Batch batch = handover.take();
        if (!batch.contacts.isEmpty())
            model->append(std::move(batch));
    }
};

MenuViewModel::MenuViewModel(QObject *parent) : MenuViewModel(std::shared_ptr<ContactStore>(), parent)
{
    QString error;
    m_contactStore = ContactStore::openConfigured(&error);
    if (!m_contactStore)
        qCWarning(lcContacts).noquote() << error;
}

MenuViewModel::MenuViewModel(std::shared_ptr<ContactStore> store, QObject *parent)
    : QObject(parent), m_contactStore(std::move(store))
{
    m_feedbackGenerator = new ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::Medium, this);
    m_listModel = new ContactListModel(this, this);
    m_feedbackGenerator->prepare();
}

MenuViewModel::~MenuViewModel() = default;

void MenuViewModel::setPopupCoordinator(PopupCoordinator *coordinator)
{
    if (m_popupCoordinator == coordinator)
        return;
    m_popupCoordinator = coordinator;
    emit popupCoordinatorChanged();
}

void MenuViewModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void MenuViewModel::setShouldShowAlert(bool show)
{
    if (m_shouldShowAlert == show)
        return;
    m_shouldShowAlert = show;
    emit shouldShowAlertChanged();
}

void MenuViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

QString MenuViewModel::displayName(const Contact &contact)
{
    return pellumo::displayName(contact.givenName, contact.familyName);
}

QByteArray MenuViewModel::sortKey(const QString &displayName)
{
    return displayName.toLower().normalized(QString::NormalizationForm_C).toUtf8();
}

bool MenuViewModel::displayNameOrder(const QString &a, const QString &b)
{
    if (a == noName)
        return false;
    if (b == noName)
        return true;
    return sortKey(a) < sortKey(b);
}

QList<Contact> MenuViewModel::filteredContacts() const
{
    if (m_searchText.isEmpty())
        return m_contacts;
    QList<Contact> shown;
    for (qsizetype i = 0; i < m_contacts.size(); ++i) {
        if (m_displayNames[i].contains(m_searchText, Qt::CaseSensitive))
            shown.append(m_contacts[i]);
    }
    return shown;
}

QString MenuViewModel::exportButtonTitle() const
{
    const int count = selectedCount();
    if (count == 0)
        return QStringLiteral("Export selected");
    return QStringLiteral("Export %1 selected").arg(count);
}

void MenuViewModel::checkPermission()
{
    using Status = ContactsAccess::AuthorizationStatus;
    const Status status = ContactsAccess::authorizationStatus();
    switch (status) {
    case Status::NotDetermined:
    case Status::Restricted:
    case Status::Denied: {
        // The screen may come into view again while the consent dialog is up: its one answer
        // settles the state and starts the one load.
        if (m_accessRequested)
            return;
        m_accessRequested = true;
        // The answer comes on another thread; the model may be gone by then.
        QPointer<MenuViewModel> model(this);
        ContactsAccess::requestAccess([model](bool granted, const QString &) {
            if (model.isNull())
                return;
            dispatchMain(model, [granted](MenuViewModel *m) {
                m->m_accessRequested = false;
                if (granted) {
                    m->setState(State::FetchingContacts);
                    m->fetchContacts();
                } else {
                    m->setState(State::PermissionDenied);
                    m->setShouldShowAlert(true);
                }
            });
        });
        return;
    }
    case Status::Authorized:
        setState(State::FetchingContacts);
        fetchContacts();
        return;
    case Status::Limited:
    default:
        dispatchMain(this, [](MenuViewModel *m) {
            m->setState(State::PermissionDenied);
            m->setShouldShowAlert(true);
        });
        return;
    }
}

void MenuViewModel::fetchContacts()
{
    QPointer<MenuViewModel> model(this);
    std::shared_ptr<ContactStore> store = m_contactStore;
    dispatchBackground([model, store] {
        if (model.isNull())
            return;
        auto handover = std::make_shared<Handover>();
        // The order is worked out here too, so that the finishing step on the main thread only
        // has to apply it.
        std::vector<QByteArray> keys;
        std::vector<char> nameless;
        auto deliver = [&](Contact &&contact) {
            // The names never change: derive what the list needs here, off the main thread.
            QString name = displayName(contact);
            QByteArray key = sortKey(name);
            keys.push_back(key);
            nameless.push_back(name == noName);
            if (handover->put(std::move(contact), std::move(name), std::move(key)))
                dispatchMain(model, [handover](MenuViewModel *m) { Handover::deliverTo(m, handover); });
        };
        QString error;
        bool ok = false;
        if (store) {
            ok = store->enumerateContacts(deliver, &error);
        } else {
            error = QCoreApplication::translate("MenuViewModel", "No address book to read");
        }
        if (!ok)
            qCWarning(lcContacts).noquote() << "Reading the address book stopped:" << error;
        if (model.isNull())
            return;
        // What still waits for its frame is handed over before the finishing step.
        dispatchMain(model, [handover](MenuViewModel *m) { Handover::flush(m, *handover); });
        finishFetching(model, std::make_shared<const std::vector<int>>(sortedOrder(keys, nameless)));
    });
}

void MenuViewModel::append(Batch &&batch)
{
    const qsizetype first = m_contacts.size();
    const qsizetype count = batch.contacts.size();
    m_contacts.append(std::move(batch.contacts));
    m_displayNames.append(std::move(batch.displayNames));
    m_sortKeys.insert(m_sortKeys.end(), std::make_move_iterator(batch.sortKeys.begin()),
                      std::make_move_iterator(batch.sortKeys.end()));
    if (!m_markedAreSelected) {
        // Selected are the contacts loaded at select-all (and those tapped since), not these.
        for (qsizetype i = first; i < first + count; ++i)
            m_marked.insert(m_contacts[i].identifier);
        m_selectedIDsStale = true;
    }
    emit contactsAppended(int(first), int(count));
    emit contactsChanged();
    // A load after the first one: keep the list in order as it grows.
    if (m_processedContacts)
        finishFetching();
}

void MenuViewModel::finishFetching()
{
    finishFetching(QPointer<MenuViewModel>(this));
}

void MenuViewModel::finishFetching(const QPointer<MenuViewModel> &model,
                                   std::shared_ptr<const std::vector<int>> order)
{
    dispatchMain(model, [order](MenuViewModel *m) {
        m->sortContacts(order.get());
        if (!m->m_processedContacts)
            m->registerRelevantAction();
        m->setState(State::ShowingContacts);
        QTextStream(stdout) << "Found " << m->m_contacts.size() << " contacts" << Qt::endl;
        if (!m->m_processedContacts) {
            m->m_processedContacts = true;
            emit m->processedContactsChanged();
        }
    });
}

void MenuViewModel::sortContacts(const std::vector<int> *precomputed)
{
    const qsizetype count = m_contacts.size();
    std::vector<int> order;
    if (precomputed && qsizetype(precomputed->size()) == count) {
        // Worked out by the load over exactly these contacts, in this order.
        order = *precomputed;
    } else {
        std::vector<char> nameless(std::size_t(count), 0);
        for (qsizetype i = 0; i < count; ++i)
            nameless[std::size_t(i)] = m_displayNames[i] == noName;
        order = sortedOrder(m_sortKeys, nameless);
    }
    bool unchanged = true;
    for (qsizetype i = 0; i < count && unchanged; ++i)
        unchanged = order[std::size_t(i)] == i;
    if (unchanged)
        return;

    emit contactsAboutToBeSorted();
    QList<Contact> contacts;
    QList<QString> names;
    std::vector<QByteArray> keys;
    contacts.reserve(count);
    names.reserve(count);
    keys.reserve(std::size_t(count));
    QList<int> newPosition(count);
    for (qsizetype i = 0; i < count; ++i) {
        const int from = order[std::size_t(i)];
        contacts.append(std::move(m_contacts[from]));
        names.append(std::move(m_displayNames[from]));
        keys.push_back(std::move(m_sortKeys[std::size_t(from)]));
        newPosition[from] = int(i);
    }
    m_contacts = std::move(contacts);
    m_displayNames = std::move(names);
    m_sortKeys = std::move(keys);
    emit contactsSorted(newPosition);
    emit contactsChanged();
}

int MenuViewModel::selectedCount() const
{
    return int(m_markedAreSelected ? m_marked.size() : m_contacts.size() - m_marked.size());
}

bool MenuViewModel::isSelected(const QString &identifier) const
{
    return m_marked.contains(identifier) == m_markedAreSelected;
}

const QSet<QString> &MenuViewModel::selectedIDs() const
{
    if (m_markedAreSelected)
        return m_marked;
    if (m_selectedIDsStale) {
        m_selectedIDs.clear();
        m_selectedIDs.reserve(selectedCount());
        for (const Contact &contact : m_contacts) {
            if (!m_marked.contains(contact.identifier))
                m_selectedIDs.insert(contact.identifier);
        }
        m_selectedIDsStale = false;
    }
    return m_selectedIDs;
}

void MenuViewModel::toggleSelection(const Contact &contact)
{
    if (!m_marked.remove(contact.identifier))
        m_marked.insert(contact.identifier);
    m_selectedIDsStale = true;
    emit selectedIDsChanged();
}

void MenuViewModel::toggleSelectAll()
{
    if (selectedCount() == m_contacts.size()) {
        if (m_contacts.isEmpty())
            return;
        m_marked.clear();
        m_markedAreSelected = true;
    } else {
        // Every loaded contact: nothing left out.
        m_marked.clear();
        m_markedAreSelected = false;
    }
    m_selectedIDs.clear();
    m_selectedIDsStale = true;
    emit selectedIDsChanged();
}

void MenuViewModel::registerRelevantAction()
{
    AppFeedbackRule<MenuViewModel>::registerRelevantAction();
}

void MenuViewModel::exportContacts()
{
    const QList<Contact> selected = ContactExporter::selectedInOrder(m_contacts, selectedIDs());
    const QUrl target = ContactExporter::outputFileURL();
    ContactExporter::Export result;
    if (!m_contactStore)
        result.error = QCoreApplication::translate("MenuViewModel", "No address book to read");
    else if (!FileSystem::shared().createDirectoriesIfNeeded())
        result.error = QStringLiteral("the outputs folder cannot be used");
    else
        result = ContactExporter::exportContacts(*m_contactStore, selected, target);
    // The log names no contact; the share sheet does, for the user.
    if (!result.leftOut.isEmpty())
        qCWarning(lcContacts).noquote() << "Export:" << ContactExporter::leftOutForLog(result.leftOut);
    if (!result.ok()) {
        // The previous export file, if any, is still whole; the selection stays for another try.
        qCWarning(lcContacts).noquote() << "Export failed:" << result.error;
        setState(State::ExportFailed);
        setShouldShowAlert(true);
        return;
    }
    const QPointer<MenuViewModel> model(this);
    // Shared or cancelled, the sheet closing counts the same.
    shareFiles(
        {target},
        [model](const QString &, bool, const QVariantList &, const QString &) {
            if (MenuViewModel *m = model.data())
                m->shareSheetClosed();
        },
        ContactExporter::leftOutSummary(result.leftOut));
}

void MenuViewModel::shareSheetClosed()
{
    requestAppFeedbackIfNeeded();
}

void MenuViewModel::openAppSettings()
{
    const QPointer<MenuViewModel> model(this);
    ContactsAccess::openAppPermissionsPage([model] {
        if (MenuViewModel *m = model.data())
            emit m->appSettingsClosed();
    });
}

} // namespace pellumo
