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
#include "core/export/ExportFormats.h"
#include "core/settings/UserSettings.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextStream>

#include <utility>

namespace pellumo {

// Failure and cancellation messages of exports are logged under "pellumo.contacts".
Q_LOGGING_CATEGORY(lcContacts, "pellumo.contacts")

MenuViewModel::MenuViewModel(std::shared_ptr<ContactStore> store, Haptics &haptics, QObject *parent)
    : QObject(parent), m_contactStore(std::move(store))
{
    // The ContactList is owned by this model, and its signals are forwarded one to one.
    // ContactListModel and QML therefore connect only to MenuViewModel.
    m_contactList = new ContactList(m_contactStore, this);
    connect(m_contactList, &ContactList::contactsAppended, this, &MenuViewModel::contactsAppended);
    connect(m_contactList, &ContactList::contactsAboutToBeSorted, this, &MenuViewModel::contactsAboutToBeSorted);
    connect(m_contactList, &ContactList::contactsSorted, this, &MenuViewModel::contactsSorted);
    connect(m_contactList, &ContactList::contactsChanged, this, &MenuViewModel::contactsChanged);
    connect(m_contactList, &ContactList::searchTextChanged, this, &MenuViewModel::searchTextChanged);
    connect(m_contactList, &ContactList::selectionChanged, this, &MenuViewModel::selectedIDsChanged);
    connect(m_contactList, &ContactList::finished, this, &MenuViewModel::loadFinished);
    m_feedbackGenerator = new ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::Medium, haptics, this);
    // The list model is made after the forwarding connections, because its constructor connects to
    // these signals and rebuilds from contacts() and contactCount().
    m_listModel = new ContactListModel(this, this);
    m_feedbackGenerator->prepare();
}

MenuViewModel::~MenuViewModel() = default;

void MenuViewModel::setPopupCoordinator(PopupCoordinator *coordinator)
{
    // Each setter emits its signal only when the value really changes, which keeps QML bindings
    // from re-evaluating needlessly.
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
    // The text is kept by ContactList. Its forwarded searchTextChanged makes ContactListModel
    // rebuild its rows.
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

// The no-name text sorts after every other name; other names compare by sortKey bytes. For
// example, ("Ann", noName) gives true, (noName, "Ann") gives false, and two no-name values compare
// equal.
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
    // With nothing selected the title has no number. Otherwise %n picks the translated plural form
    // for the count.
    if (count == 0)
        return QCoreApplication::translate("MenuViewModel", "Export selected");
    return QCoreApplication::translate("MenuViewModel", "Export %n selected", nullptr, count);
}

void MenuViewModel::checkPermission()
{
    using Status = ContactsAccess::AuthorizationStatus;
    const Status status = ContactsAccess::authorizationStatus();
    switch (status) {
    // Not-determined, restricted and denied statuses all go through requestAccess. Only its answer
    // decides between fetching and the denied alert.
    case Status::NotDetermined:
    case Status::Restricted:
    case Status::Denied: {
        // The screen may come into view again while the consent dialog is up: its one answer
        // settles the state and starts the one load.
        if (m_accessRequested)
            return;
        // The flag is set before asking and cleared when the answer is handled, so only one
        // request is pending at a time.
        m_accessRequested = true;
        // The answer comes on another thread; the model may be gone by then.
        QPointer<MenuViewModel> model(this);
        ContactsAccess::requestAccess([model](bool granted, const QString &) {
            if (model.isNull())
                return;
            dispatchMain(model, [granted](MenuViewModel *m) {
                // The flag is cleared first, so a later checkPermission can ask again after a
                // refusal.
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
        // With access already granted, the state changes before the load starts, so the screen
        // shows fetching while contacts arrive.
        setState(State::FetchingContacts);
        fetchContacts();
        return;
    case Status::Limited:
    default:
        // Limited access and any other status end exactly as a refusal does: the denied state with
        // the alert shown.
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
    // The relevant action is registered only for the first finished load. Later calls, such as
    // contacts sorted in afterwards, only set the state and print the count.
    if (!m_processedContacts)
        registerRelevantAction();
    setState(State::ShowingContacts);
    QTextStream(stdout) << "Found " << contactCount() << " contacts" << Qt::endl;
    if (!m_processedContacts) {
        // The flag is set after registering, so the registration and the processedContactsChanged
        // signal each happen once per model.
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
    // Only one export runs at a time; a call made while a job exists is ignored.
    if (m_exportJob)
        return;
    // The selection is captured once. Later selection changes do not affect the running job, and
    // format changes from the share sheet export this same set.
    m_exportSelection = m_contactList->selectedContacts();
    const UserSettings &settings = UserSettings::shared();
    startExport(settings.exportFormat(), settings.exportPhotos(), settings.exportKeepDuplicates(), false);
}

void MenuViewModel::startExport(const QString &formatId, bool photos, bool keepDuplicates, bool update)
{
    // An unknown format id falls back to the default format instead of failing.
    const ExportFormat *format = ExportFormats::find(formatId);
    if (!format)
        format = &ExportFormats::defaultFormat();
    // The target is the format's file name resolved inside the outputs folder, so each format has
    // one fixed file there.
    m_exportTarget = FileSystem::shared().outputsURL().resolved(QUrl(QString::fromLatin1(format->fileName)));
    // For a change asked by the share sheet, the failure is shown in the sheet. Otherwise
    // failExport sets the failed state and alert; an update whose sheet is gone also lands there.
    const auto fail = [&](const QString &error) {
        if (update && m_exportSheet)
            return m_exportSheet->updateFailed(QCoreApplication::translate("MenuViewModel", "The file could not be made"), error);
        failExport(error);
    };
    // These failures happen before a job exists, so m_exportJob stays null and another export can
    // start.
    if (!m_contactStore)
        return fail(QCoreApplication::translate("MenuViewModel", "No address book to read"));
    if (!FileSystem::shared().createDirectoriesIfNeeded())
        return fail(QStringLiteral("the outputs folder cannot be used"));

    m_exportJob = new ExportJob(m_contactStore, m_exportSelection, m_exportTarget.toLocalFile(),
                                ExportJob::TargetKind::AppFile, this);
    ExportJob::Options options;
    options.format = format;
    options.photos = photos;
    options.keepDuplicates = keepDuplicates;
    options.measureOtherPhotos = true; // the share sheet shows the size both ways
    m_exportJob->setOptions(options);
    m_exportIsUpdate = update;
    // An optional hook may adjust the job after its options are set and before it starts.
    if (m_exportJobSetup)
        m_exportJobSetup(*m_exportJob);
    m_exportDone = 0;
    // The counters start at 0 of the selection size until the job's first progress report.
    m_exportTotal = m_exportSelection.size();
    connect(m_exportJob, &ExportJob::progress, this, [this](qsizetype done, qsizetype total, qint64) {
        // Reports from a job that is no longer the current one are ignored.
        if (sender() != m_exportJob)
            return;
        m_exportDone = done;
        m_exportTotal = total;
        emit exportProgressChanged();
        // During an update, the sheet's progress is refreshed only once the sheet is already
        // showing it.
        if (m_exportIsUpdate && m_exportSheet && m_exportSheet->updateProgressVisible())
            m_exportSheet->setUpdateProgress(true, done, total);
    });
    connect(m_exportJob, &ExportJob::finished, this, [this](const ExportJob::Summary &summary) {
        if (sender() == m_exportJob)
            exportFinished(summary);
    });
    // The timer is made once and reused. Being single-shot, it reveals progress only for exports
    // that run longer than exportProgressDelay; a quicker one stops it first.
    if (!m_exportProgressTimer) {
        m_exportProgressTimer = new QTimer(this);
        m_exportProgressTimer->setSingleShot(true);
        connect(m_exportProgressTimer, &QTimer::timeout, this, [this] {
            if (!m_exportJob)
                return;
            // A new export for the share sheet shows its progress there, not over the list.
            if (m_exportIsUpdate) {
                if (m_exportSheet)
                    m_exportSheet->setUpdateProgress(true, m_exportDone, m_exportTotal);
            } else {
                setExportProgressVisible(true);
            }
        });
    }
    m_exportProgressTimer->start(exportProgressDelay);
    // Both signals fire after m_exportJob is set, so bindings already read the export as running.
    emit exportingChanged();
    emit exportProgressChanged();
    m_exportJob->start();
}

void MenuViewModel::cancelExport()
{
    // Cancelling only asks the job; the outcome arrives through finished with summary.cancelled
    // set.
    if (m_exportJob)
        m_exportJob->cancel();
}

QString MenuViewModel::exportProgressText() const
{
    const QLocale locale;
    // Both numbers use the default locale; in English, 1234 of 12000 shows as "1,234 of 12,000".
    return QCoreApplication::translate("MenuViewModel", "Exporting %1 of %2")
        .arg(locale.toString(qlonglong(m_exportDone)), locale.toString(qlonglong(m_exportTotal)));
}

void MenuViewModel::setExportProgressVisible(bool visible)
{
    if (m_exportProgressVisible == visible)
        return;
    m_exportProgressVisible = visible;
    emit exportProgressChanged();
}

void MenuViewModel::failExport(const QString &error)
{
    // The previous export file, if any, is still whole; the selection stays for another try.
    qCWarning(lcContacts).noquote() << "Export failed:" << error;
    // The failed state and the alert flag together make the screen report the error.
    setState(State::ExportFailed);
    setShouldShowAlert(true);
}

namespace {

// What the share sheet shows of an export's file.
ShareSheet::ExportContent exportContent(const ExportJob::Summary &summary, const QUrl &file)
{
    ShareSheet::ExportContent content;
    content.items = {file};
    content.summary = ExportJob::summaryLine(summary);
    content.note = ExportJob::leftOutLine(summary.leftOut);
    content.noteDetail = ContactExporter::leftOutSummary(summary.leftOut, true);
    content.formatId = summary.formatId;
    content.photos = summary.photos;
    content.keepDuplicates = summary.duplicatesKept;
    content.exactDuplicates = summary.exactDuplicates.size();
    // A negative bytesOtherPhotos means the other size was not measured, so both size texts stay
    // empty. With photos on, bytes = 5 MB and bytesOtherPhotos = 1 MB give 5 MB with photos and 1
    // MB without.
    if (summary.bytesOtherPhotos >= 0) {
        const qint64 with = summary.photos ? summary.bytes : summary.bytesOtherPhotos;
        const qint64 without = summary.photos ? summary.bytesOtherPhotos : summary.bytes;
        content.sizeWithPhotos = ExportJob::sizeText(with);
        content.sizeWithoutPhotos = ExportJob::sizeText(without);
    }
    content.formatNote = ExportJob::formatLines(summary, false).join(QStringLiteral(" · "));
    content.duplicatesNote = ExportJob::possibleDuplicatesLine(summary);
    content.duplicatesDetail = ExportJob::likelyDuplicateLines(summary).join(QLatin1Char('\n'));
    return content;
}

} // namespace

void MenuViewModel::exportFinished(const ExportJob::Summary &summary)
{
    // This runs inside the job's own finished signal, so the job is deleted later rather than at
    // once.
    m_exportJob->deleteLater();
    m_exportJob = nullptr;
    // Stopping the delay timer keeps a slow-to-fire timeout from showing progress after the end.
    m_exportProgressTimer->stop();
    setExportProgressVisible(false);
    emit exportingChanged();
    // The log names no contact; the share sheet does, for the user.
    if (!summary.leftOut.isEmpty())
        qCWarning(lcContacts).noquote() << "Export:" << ContactExporter::leftOutForLog(summary.leftOut);
    if (m_exportIsUpdate) {
        // The answer to the share sheet's choice; nothing when the sheet has gone meanwhile.
        m_exportIsUpdate = false;
        ShareSheet *sheet = m_exportSheet.data();
        if (!sheet)
            return;
        if (summary.cancelled)
            return sheet->updateCancelled();
        if (!summary.ok()) {
            qCWarning(lcContacts).noquote() << "Export in another format failed:" << summary.error;
            return sheet->updateFailed(QCoreApplication::translate("MenuViewModel", "The file could not be made"),
                                       summary.error);
        }
        // Only a successful change from the sheet is saved. The chosen format, photos and
        // duplicates become the defaults of the next export.
        UserSettings::shared().setExportFormat(summary.formatId);
        UserSettings::shared().setExportPhotos(summary.photos);
        UserSettings::shared().setExportKeepDuplicates(summary.duplicatesKept);
        // The file of the format before (Contacts.vcf for a zip) goes: nothing is offered from it.
        for (const QUrl &previous : sheet->items())
            if (previous != m_exportTarget)
                QFile::remove(previous.toLocalFile());
        return sheet->updateExport(exportContent(summary, m_exportTarget));
    }
    // A cancelled first export shows nothing and only logs.
    if (summary.cancelled) {
        qCInfo(lcContacts) << "Export cancelled";
        return;
    }
    if (!summary.ok())
        return failExport(summary.error);
    // The sheet's callbacks may run after this model is gone, so they hold a QPointer.
    const QPointer<MenuViewModel> model(this);
    // Shared or cancelled, the sheet closing counts the same.
    const bool shown = shareExport(
        exportContent(summary, m_exportTarget),
        [model](const QString &formatId, bool photos, bool keepDuplicates) {
            // A format change from the sheet is ignored while another export is still running.
            if (MenuViewModel *m = model.data(); m && !m->m_exportJob)
                m->startExport(formatId, photos, keepDuplicates, true);
        },
        [model](const QString &, bool, const QVariantList &, const QString &) {
            if (MenuViewModel *m = model.data()) {
                // A new export the sheet asked for has no one to show it to now.
                if (m->m_exportIsUpdate)
                    m->cancelExport();
                // Shared or cancelled, a closed sheet leads to the same feedback check.
                m->shareSheetClosed();
            }
        });
    // The current sheet is kept only when shareExport reports it shown; otherwise no sheet is
    // tracked.
    m_exportSheet = shown ? ShareSheet::current() : nullptr;
    if (m_exportSheet)
        connect(m_exportSheet, &ShareSheet::updateCancelRequested, this, [this] {
            if (m_exportIsUpdate)
                cancelExport();
        });
}

void MenuViewModel::shareSheetClosed()
{
    // Each close of the share sheet is a point where app feedback may be requested.
    requestAppFeedbackIfNeeded();
}

void MenuViewModel::openAppSettings()
{
    const QPointer<MenuViewModel> model(this);
    // The permissions page may close after this model is gone; the QPointer makes the signal go
    // out only if it still exists.
    ContactsAccess::openAppPermissionsPage([model] {
        if (MenuViewModel *m = model.data())
            emit m->appSettingsClosed();
    });
}

} // namespace pellumo
