// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/contactlist/MenuViewModel.h"

#include "ui/common/PopupCoordinator.h"
#include "core/contactlist/ContactExporter.h"
#include "core/contactlist/ContactList.h"
#include "ui/contactlist/ContactListModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "core/system/Dispatch.h"
#include "core/addressbook/DisplayName.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QTextStream>

#include <utility>

namespace pellumo {

Q_LOGGING_CATEGORY(lcContacts, "pellumo.contacts")

MenuViewModel::MenuViewModel(std::shared_ptr<ContactStore> store, Haptics &haptics, QObject *parent)
    : QObject(parent), m_contactStore(std::move(store))
{
    m_contactList = new ContactList(m_contactStore, this);
    connect(m_contactList, &ContactList::contactsAppended, this, &MenuViewModel::contactsAppended);
    connect(m_contactList, &ContactList::contactsAboutToBeSorted, this, &MenuViewModel::contactsAboutToBeSorted);
    connect(m_contactList, &ContactList::contactsSorted, this, &MenuViewModel::contactsSorted);
    connect(m_contactList, &ContactList::contactsChanged, this, &MenuViewModel::contactsChanged);
    connect(m_contactList, &ContactList::searchTextChanged, this, &MenuViewModel::searchTextChanged);
    connect(m_contactList, &ContactList::selectionChanged, this, &MenuViewModel::selectedIDsChanged);
    connect(m_contactList, &ContactList::finished, this, &MenuViewModel::loadFinished);
    m_feedbackGenerator = new ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::Medium, haptics, this);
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
    m_contactList->setSearchText(text);
}

const QString &MenuViewModel::searchText() const
{
    return m_contactList->searchText();
}

const QList<Contact> &MenuViewModel::contacts() const
{
    return m_contactList->contacts();
}

int MenuViewModel::contactCount() const
{
    return m_contactList->count();
}

const QList<QString> &MenuViewModel::displayNames() const
{
    return m_contactList->displayNames();
}

QString MenuViewModel::displayName(const Contact &contact)
{
    return pellumo::displayName(contact.givenName, contact.familyName);
}

QByteArray MenuViewModel::sortKey(const QString &displayName)
{
    return ContactList::sortKey(displayName);
}

bool MenuViewModel::displayNameOrder(const QString &a, const QString &b)
{
    if (a == noNameText())
        return false;
    if (b == noNameText())
        return true;
    return sortKey(a) < sortKey(b);
}

QList<Contact> MenuViewModel::filteredContacts() const
{
    return m_contactList->filteredContacts();
}

QString MenuViewModel::exportButtonTitle() const
{
    const int count = selectedCount();
    if (count == 0)
        return QCoreApplication::translate("MenuViewModel", "Export selected");
    return QCoreApplication::translate("MenuViewModel", "Export %n selected", nullptr, count);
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
    m_contactList->load();
}

void MenuViewModel::finishFetching()
{
    m_contactList->finish();
}

// The list has finished a load (or sorted in contacts that came later).
void MenuViewModel::loadFinished()
{
    if (!m_processedContacts)
        registerRelevantAction();
    setState(State::ShowingContacts);
    QTextStream(stdout) << "Found " << contactCount() << " contacts" << Qt::endl;
    if (!m_processedContacts) {
        m_processedContacts = true;
        emit processedContactsChanged();
    }
}

int MenuViewModel::selectedCount() const
{
    return m_contactList->selectedCount();
}

bool MenuViewModel::isSelected(const QString &identifier) const
{
    return m_contactList->isSelected(identifier);
}

const QSet<QString> &MenuViewModel::selectedIDs() const
{
    return m_contactList->selectedIDs();
}

void MenuViewModel::toggleSelection(const Contact &contact)
{
    m_contactList->toggleSelection(contact);
}

void MenuViewModel::toggleSelectAll()
{
    m_contactList->toggleSelectAll();
}

void MenuViewModel::registerRelevantAction()
{
    AppFeedbackRule<MenuViewModel>::registerRelevantAction();
}

void MenuViewModel::exportContacts()
{
    const QList<Contact> selected = ContactExporter::selectedInOrder(contacts(), selectedIDs());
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
