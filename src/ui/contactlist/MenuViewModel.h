// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The model behind the contact list screen: settles access to the address book, shows the list's
// state, exports the selection and asks for feedback at the list's moments. Loading, order, search
// and selection are the ContactList's (core/contactlist), which this model owns and passes through.
#pragma once

#include "ui/sharesheet/CanShareFiles.h"
#include "ui/feedback/AppFeedbackRule.h"
#include "core/addressbook/Contact.h"
#include "core/contactlist/ExportJob.h"
#include "linux/haptics/Haptics.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace pellumo {

class ContactList;
class ContactListModel;
class ContactStore;
class ImpactFeedbackGenerator;
class PopupCoordinator;

class MenuViewModel : public QObject, public CanShareFiles, public AppFeedbackRule<MenuViewModel>
{
    Q_OBJECT
    Q_PROPERTY(pellumo::PopupCoordinator *popupCoordinator READ popupCoordinator WRITE setPopupCoordinator
                   NOTIFY popupCoordinatorChanged)
    Q_PROPERTY(bool processedContacts READ processedContacts NOTIFY processedContactsChanged)
    Q_PROPERTY(pellumo::ImpactFeedbackGenerator *feedbackGenerator READ feedbackGenerator CONSTANT)
    Q_PROPERTY(State state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(
        bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY shouldShowAlertChanged)
    Q_PROPERTY(int contactCount READ contactCount NOTIFY contactsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedIDsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString exportButtonTitle READ exportButtonTitle NOTIFY selectedIDsChanged)
    // The contacts that the list shows (the filter applied), as a list model.
    Q_PROPERTY(pellumo::ContactListModel *filteredContacts READ filteredContactsModel CONSTANT)
    // The export under way: whether there is one, whether it has run long enough for the progress
    // sheet, and how far it is ("Exporting 41,200 of 100,000").
    Q_PROPERTY(bool exporting READ isExporting NOTIFY exportingChanged)
    Q_PROPERTY(bool exportProgressVisible READ exportProgressVisible NOTIFY exportProgressChanged)
    Q_PROPERTY(int exportDone READ exportDone NOTIFY exportProgressChanged)
    Q_PROPERTY(int exportTotal READ exportTotal NOTIFY exportProgressChanged)
    Q_PROPERTY(QString exportProgressText READ exportProgressText NOTIFY exportProgressChanged)
public:
    enum class State { PermissionPending, PermissionDenied, FetchingContacts, ShowingContacts, ExportFailed };
    Q_ENUM(State)

    // Reads `store` (PellumoApp::makeMenuViewModel() opens the application's address book); the
    // selection's taps play through `haptics`.
    explicit MenuViewModel(std::shared_ptr<ContactStore> store, Haptics &haptics = Haptics::system(),
                           QObject *parent = nullptr);
    ~MenuViewModel() override;

    [[nodiscard]] PopupCoordinator *popupCoordinator() const { return m_popupCoordinator; }
    void setPopupCoordinator(PopupCoordinator *coordinator);
    [[nodiscard]] const std::shared_ptr<ContactStore> &contactStore() const { return m_contactStore; }
    [[nodiscard]] bool processedContacts() const { return m_processedContacts; }
    [[nodiscard]] ImpactFeedbackGenerator *feedbackGenerator() const { return m_feedbackGenerator; }
    [[nodiscard]] State state() const { return m_state; }
    void setState(State state);
    [[nodiscard]] bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool show);
    [[nodiscard]] const QList<Contact> &contacts() const;
    [[nodiscard]] int contactCount() const;
    // The identifiers of the selected contacts. Built on demand (for the export): the model keeps
    // the selection in a form in which select-all costs nothing at 100,000 contacts.
    [[nodiscard]] const QSet<QString> &selectedIDs() const;
    [[nodiscard]] bool isSelected(const QString &identifier) const;
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] const QString &searchText() const;
    void setSearchText(const QString &text);

    // The contacts the list shows: all of them without a search text, else those whose display name
    // holds the search text (case-sensitive, not trimmed), in list order.
    [[nodiscard]] QList<Contact> filteredContacts() const;
    [[nodiscard]] QString exportButtonTitle() const;
    [[nodiscard]] ContactListModel *filteredContactsModel() const { return m_listModel; }

    // Display names of the loaded contacts, parallel to contacts().
    [[nodiscard]] const QList<QString> &displayNames() const;
    // The list's content: the contacts, their order, the search and the selection.
    [[nodiscard]] ContactList &contactList() const { return *m_contactList; }
    [[nodiscard]] static QString displayName(const Contact &contact);
    // Whether a comes before b in the list, by display names (the list itself sorts by the
    // nameless flag, which gives the same order).
    [[nodiscard]] static bool displayNameOrder(const QString &a, const QString &b);
    // The key that orders named contacts: the display name lower-cased and normalised (NFC), as
    // UTF-8, whose byte order is the order of Unicode scalar values.
    [[nodiscard]] static QByteArray sortKey(const QString &displayName);

    Q_INVOKABLE void checkPermission();
    void fetchContacts();
    void finishFetching();
    void toggleSelection(const Contact &contact);
    Q_INVOKABLE void toggleSelectAll();
    // A moment that counts for the feedback request: the first finished load, and the list coming
    // into view again. What it leads to is the feedback rule's (AppFeedbackRule).
    Q_INVOKABLE virtual void registerRelevantAction();

    // Writes the selected contacts (those the search hides too, in list order) into Contacts.vcf in
    // the outputs directory, replacing the previous file atomically once it has been read back and
    // found as meant, and offers it in the share sheet with a summary. The export runs on a thread
    // of its own (ExportJob); after exportProgressDelay ms the progress sheet shows. A selected
    // contact that has left the book since the list was loaded is left out, and the sheet says
    // which. A failed write or check, or nothing left to export, sets state exportFailed and asks
    // for the alert; the selection stays. A press while an export runs does nothing.
    // The file is written in the format and with the photo and duplicate choices of the settings
    // store; the share sheet offers them, and a change exports the same selection again (its
    // progress in the sheet after the same delay) and remembers the choice once the new file is
    // there.
    Q_INVOKABLE void exportContacts();
    // Stops the export under way: the previous file stays, the list is as it was.
    Q_INVOKABLE void cancelExport();
    [[nodiscard]] bool isExporting() const { return m_exportJob != nullptr; }
    [[nodiscard]] bool exportProgressVisible() const { return m_exportProgressVisible; }
    [[nodiscard]] int exportDone() const { return int(m_exportDone); }
    [[nodiscard]] int exportTotal() const { return int(m_exportTotal); }
    [[nodiscard]] QString exportProgressText() const;
    // Adjusts each export job before it starts; for tests and screen states, which pace it (a
    // slow store) or make its writer fail.
    void setExportJobSetup(std::function<void(ExportJob &)> setup) { m_exportJobSetup = std::move(setup); }
    // An export that ends within this many milliseconds shows no progress sheet.
    static constexpr int exportProgressDelay = 300;
    // Opens the platform's app-permissions page with the Contacts access switch.
    Q_INVOKABLE void openAppSettings();

signals:
    void popupCoordinatorChanged();
    void processedContactsChanged();
    void stateChanged();
    void shouldShowAlertChanged();
    void contactsChanged();
    void selectedIDsChanged();
    void searchTextChanged();
    // Finer-grained changes of contacts(), for the list model.
    void contactsAppended(int first, int count);
    void contactsAboutToBeSorted();
    // newPosition[i] is where the contact that was at i before the sort is now.
    void contactsSorted(const QList<int> &newPosition);
    // The app-permissions page opened by openAppSettings() has gone: the list is in view again.
    void appSettingsClosed();
    void exportingChanged();
    void exportProgressChanged();

private:
    void loadFinished();
    void shareSheetClosed();
    void exportFinished(const ExportJob::Summary &summary);
    // Starts the export of m_exportSelection; `update`: for the share sheet on screen.
    void startExport(const QString &formatId, bool photos, bool keepDuplicates, bool update);
    void failExport(const QString &error);
    void setExportProgressVisible(bool visible);

    PopupCoordinator *m_popupCoordinator = nullptr;
    std::shared_ptr<ContactStore> m_contactStore;
    ContactList *m_contactList = nullptr;
    bool m_processedContacts = false;
    bool m_accessRequested = false; // an access request is waiting for its answer
    ImpactFeedbackGenerator *m_feedbackGenerator = nullptr;
    State m_state = State::PermissionPending;
    bool m_shouldShowAlert = false;
    ContactListModel *m_listModel = nullptr;
    ExportJob *m_exportJob = nullptr;
    QList<Contact> m_exportSelection; // what the share sheet's file holds, for a new format
    QUrl m_exportTarget;              // the file of the running job
    bool m_exportIsUpdate = false;    // the running job answers the share sheet's choice
    QPointer<ShareSheet> m_exportSheet;
    std::function<void(ExportJob &)> m_exportJobSetup;
    QTimer *m_exportProgressTimer = nullptr;
    bool m_exportProgressVisible = false;
    qsizetype m_exportDone = 0;
    qsizetype m_exportTotal = 0;
};

} // namespace pellumo
