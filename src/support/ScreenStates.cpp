// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ScreenStates.h"

#include "core/settings/UserSettings.h"
#include "core/addressbook/ContactStore.h"
#include "linux/permission/ContactsPermission.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/device/Device.h"
#include "core/system/FileSystem.h"
#include "core/contactlist/ExportJob.h"
#include "ui/contactlist/MenuViewModel.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QDir>
#include <QLocale>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace pellumo {

namespace {

// A step that sends a left click to the centre of the item at path. While the item is missing,
// hidden or disabled, clickItem returns false and the runner tries again.
std::function<bool(QQuickWindow &)> click(const QString &path)
{
    return [path](QQuickWindow &window) { return clickItem(window, path); };
}

// A key pressed and released, as on a keyboard.
std::function<bool(QQuickWindow &)> press(Qt::Key key)
{
    // Always returns true, so as a step it is never retried. Both events are sent to the window
    // synchronously, and the window hands them to the item that has the active focus.
    return [key](QQuickWindow &window) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &up);
        return true;
    };
}

// Tab (or Shift+Tab) until the item at `path` has the keyboard focus (one key per try).
std::function<bool(QQuickWindow &)> tabTo(const QString &path, Qt::Key key = Qt::Key_Tab)
{
    // Presses at most one key per call and then reports false, so focus is checked again on the
    // next poll. An item two Tab stops away is reached after two presses, and the third call
    // returns true without pressing.
    return [path, key](QQuickWindow &window) {
        QQuickItem *item = findItem(window, path);
        if (item && item->hasActiveFocus())
            return true;
        press(key)(window);
        return false;
    };
}

// A step, not a wait of its own: it is true once isShown finds the item at path visible and fully
// opaque.
std::function<bool(QQuickWindow &)> waitFor(const QString &path)
{
    return [path](QQuickWindow &window) { return isShown(window, path); };
}

// Records the introduction as already seen, as on a later launch; the parts are not touched.
void showContactList(PellumoApp::Parts &)
{
    UserSettings::shared().setDidShowIntro(true);
}

// The contact list with access granted, reading `addressBook`.
std::function<void(PellumoApp::Parts &)> contactListWith(const QString &addressBook,
                                      ContactsAccess::AuthorizationStatus status =
                                          ContactsAccess::AuthorizationStatus::Authorized,
                                      Device::Idiom idiom = Device::Idiom::Phone)
{
    // Captures its arguments by value, so the returned hook can be stored in the static state
    // list. The status is passed through int, which relies on ContactsAccess and
    // ContactsPermission numbering their statuses alike.
    return [=](PellumoApp::Parts &parts) {
        showContactList(parts);
        parts.addressBook = addressBook;
        // The platform's record, before the application that reads it is built.
        ContactsPermission::setStatus(ContactsPermission::Status(int(status)));
        // Pad gives what the tablet states show; Phone is the default.
        Device::setIdiomOverride(idiom);
    };
}

// A local address book, one card per file named <prefix>-<n>.vcf, of these people (given, family).
void writeLocalBook(const QString &prefix, const QList<std::pair<QString, QString>> &people)
{
    // Writes into the same folder that the list later reads through "vdir:" plus this path. mkpath
    // creates any missing parents and does nothing when the folder already exists.
    const QString folder = ContactStore::localVdirPath();
    QDir().mkpath(folder);
    int n = 0;
    for (const auto &[given, family] : people) {
        // n counts from 1: with the prefix "rtl", the first person goes to rtl-1.vcf with the UID
        // rtl-1. A file that cannot be opened ends the loop, and the cards already written stay.
        QFile file(QStringLiteral("%1/%2-%3.vcf").arg(folder, prefix).arg(++n));
        if (!file.open(QIODevice::WriteOnly))
            return;
        // %3 is the family name and %4 the given name, so N lists the family name first and FN the
        // given name first. Given G and family F produce "N:F;G;;;" and "FN:G F". Lines end in
        // CRLF, as vCard requires.
        file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1-%2\r\nN:%3;%4;;;\r\nFN:%4 %3\r\nEND:VCARD\r\n")
                       .arg(prefix)
                       .arg(n)
                       .arg(family, given)
                       .toUtf8());
    }
}

// People whose names are written right to left (Arabic, Hebrew), mixed with Latin ones.
void writeRightToLeftBook()
{
    // Six cards, rtl-1 to rtl-6; one of them has a long family name of many words.
    writeLocalBook(QStringLiteral("rtl"),
                   {
                       {QStringLiteral("Anna"), QStringLiteral("Berg")},
                       {QStringLiteral("سارة"), QStringLiteral("أحمد")},
                       {QStringLiteral("דוד"), QStringLiteral("כהן")},
                       {QStringLiteral("Layla"), QStringLiteral("حداد")},
                       {QStringLiteral("عبد الرحمن"), QStringLiteral("بن عبد العزيز بن عبد الله آل الشيخ الحسيني")},
                       {QStringLiteral("Zoë"), QStringLiteral("Ng")},
                   });
}

// Names in scripts that need fonts of their own: Devanagari, Thai, Korean, Chinese and Japanese,
// next to a Latin one.
void writeManyScriptsBook()
{
    // Nine cards, scripts-1 to scripts-9. share-sheet-summary later removes the third and the
    // sixth.
    writeLocalBook(QStringLiteral("scripts"),
                   {
                       {QStringLiteral("Anna"), QStringLiteral("Berg")},
                       {QStringLiteral("आरव"), QStringLiteral("शर्मा")},
                       {QStringLiteral("प्रिया"), QStringLiteral("पटेल")},
                       {QStringLiteral("สมชาย"), QStringLiteral("ใจดี")},
                       {QStringLiteral("สุดา"), QStringLiteral("ศรีสุข")},
                       {QStringLiteral("민준"), QStringLiteral("김")},
                       {QStringLiteral("서연"), QStringLiteral("박")},
                       {QStringLiteral("伟"), QStringLiteral("王")},
                       {QStringLiteral("さくら"), QStringLiteral("佐藤")},
                   });
}

// A book as synced through two services: an exact copy under another UID and PRODID, the same
// person twice with one number written two ways, two names sharing an e-mail address, a photo.
void writeDuplicatesBook()
{
    // Seven cards, dups-1.vcf to dups-7.vcf, each wrapped here in BEGIN, VERSION 3.0 and END.
    // Unlike writeLocalBook, a file that cannot be opened is skipped and the rest are still
    // written. The first two cards differ only in UID and PRODID. The next two write one number
    // with and without the country code. The next two have e-mail addresses that differ only in
    // letter case.
    const QString folder = ContactStore::localVdirPath();
    QDir().mkpath(folder);
    const QList<QByteArray> cards{
        "UID:d-1\r\nPRODID:-//Phone//EN\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nTEL;TYPE=CELL:+44 7700 900123\r\n"
        "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n",
        "UID:d-2\r\nPRODID:-//Server//EN\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nTEL;TYPE=CELL:+44 7700 900123\r\n"
        "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n",
        "UID:d-3\r\nN:Okafor;Chidi;;;\r\nFN:Chidi Okafor\r\nTEL:+44 20 7946 0018\r\n",
        "UID:d-4\r\nN:Okafor;Chidi;;;\r\nFN:Chidi Okafor\r\nTEL:020 7946 0018\r\nORG:Okafor & Sons\r\n",
        "UID:d-5\r\nN:Lindqvist;Maja;;;\r\nFN:Maja Lindqvist\r\nEMAIL:maja@example.org\r\nNICKNAME:Majs\r\n",
        "UID:d-6\r\nN:Lindqvist;M.;;;\r\nFN:M. Lindqvist\r\nEMAIL:Maja@Example.org\r\n",
        "UID:d-7\r\nN:Rossi;Luca;;;\r\nFN:Luca Rossi\r\nTEL:+39 06 1234 5678\r\n",
    };
    int n = 0;
    for (const QByteArray &card : cards) {
        QFile file(QStringLiteral("%1/dups-%2.vcf").arg(folder).arg(++n));
        if (file.open(QIODevice::WriteOnly))
            file.write("BEGIN:VCARD\r\nVERSION:3.0\r\n" + card + "END:VCARD\r\n");
    }
}

// The contact list of the book with duplicates on this device, British numbers read as such.
std::function<void(PellumoApp::Parts &)> duplicatesBookOn(Device::Idiom idiom)
{
    // Writes the cards before the list is pointed at them, so they are on disk when the
    // application reads the book.
    return [idiom](PellumoApp::Parts &parts) {
        writeDuplicatesBook();
        contactListWith(QStringLiteral("vdir:") + ContactStore::localVdirPath(),
                        ContactsAccess::AuthorizationStatus::Authorized, idiom)(parts);
        // Numbers without a country code are British ones.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // qputenv changes only this process's environment, and only code that reads LC_ALL after
        // this point sees the new value.
        qputenv("LC_ALL", "en_GB.UTF-8");
    };
}

// A home folder of its own, in the tool's scratch storage, whose Documents hold a few folders and
// vCard files: what the share sheet's save dialog shows.
void scratchHomeWithDocuments()
{
    // absolutePath() drops the last path component, so the home sits next to the cache folder: an
    // XDG_CACHE_HOME of /s/cache gives /s/home.
    const QString home = QFileInfo(qEnvironmentVariable("XDG_CACHE_HOME")).absolutePath() + QStringLiteral("/home");
    const QString documents = home + QStringLiteral("/Documents");
    for (const QString &folder : {QStringLiteral("Backups"), QStringLiteral("Family"), QStringLiteral("Work")})
        QDir().mkpath(documents + QLatin1Char('/') + folder);
    // Each of the two files holds 2300 bytes of 'x', not vCard data. A file that cannot be opened
    // is skipped.
    for (const QString &name : {QStringLiteral("Contacts 2024.vcf"), QStringLiteral("Team.vcf")}) {
        QFile file(documents + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(2300, 'x'));
    }
    // HOME is changed last, inside the prepare hook, so the application built afterwards sees the
    // scratch home.
    qputenv("HOME", QFile::encodeName(home));
}

// Waits until the contact list has finished loading (rows or the placeholder stand).
bool contactListLoaded(QQuickWindow &window)
{
    // False while the menu or its viewModel property is missing or processedContacts is false, so
    // the runner keeps polling.
    QQuickItem *menu = findItem(window, QStringLiteral("menuView"));
    QObject *model = menu ? menu->property("viewModel").value<QObject *>() : nullptr;
    return model && model->property("processedContacts").toBool();
}

// Waits until a push or pop on the contact list's stack has finished: the stack takes no input
// while it runs.
bool stackIdle(QQuickWindow &window)
{
    // A stack that is not found counts as busy.
    QQuickItem *stack = findItem(window, QStringLiteral("contactListBranch"));
    return stack && !stack->property("busy").toBool();
}

std::function<bool(QQuickWindow &)> search(const QString &text)
{
    // Sets searchText on the model directly instead of typing it. QObject::setProperty returns
    // false for a name that is not a declared property, so the step is retried until the model
    // exists and accepts the text.
    return [text](QQuickWindow &window) {
        QQuickItem *menu = findItem(window, QStringLiteral("menuView"));
        QObject *model = menu ? menu->property("viewModel").value<QObject *>() : nullptr;
        return model && model->setProperty("searchText", text);
    };
}

// The contact list's model.
MenuViewModel *contactListModel(QQuickWindow &window)
{
    QQuickItem *menu = findItem(window, QStringLiteral("menuView"));
    // Null when the menu is not found or its viewModel is not a MenuViewModel.
    return menu ? qobject_cast<MenuViewModel *>(menu->property("viewModel").value<QObject *>()) : nullptr;
}

// Each card of the next export takes `ms` milliseconds, as from a slow address book.
std::function<bool(QQuickWindow &)> paceExport(int ms)
{
    // Must run before the step that starts the export it paces. The installed hook makes each
    // write-fault call sleep for ms and ignores its arguments. At 120 ms per card, 30 cards take
    // at least 3.6 seconds before exportedAtLeast(30) passes. The step returns false while the
    // model is missing, so it is retried.
    return [ms](QQuickWindow &window) {
        MenuViewModel *model = contactListModel(window);
        if (!model)
            return false;
        model->setExportJobSetup([ms](ExportJob &job) {
            job.setWriteFault([ms](qsizetype, std::string &) { QThread::msleep(ms); });
        });
        return true;
    };
}

// Waits until the export under way has written `count` cards.
std::function<bool(QQuickWindow &)> exportedAtLeast(int count)
{
    // True as soon as count cards are done; it does not wait for the export to finish.
    return [count](QQuickWindow &window) {
        MenuViewModel *model = contactListModel(window);
        return model && model->exportDone() >= count;
    };
}

// Waits for `ms` milliseconds: rows a tap has just added are laid out by the next frame.
std::function<bool(QQuickWindow &)> settle(int ms)
{
    // The timer lives in a shared_ptr, so every call of this closure sees the same one. It starts
    // on the first poll and is never restarted; because the state list is built once, the timer
    // lasts for the life of the process.
    auto started = std::make_shared<QElapsedTimer>();
    return [started, ms](QQuickWindow &) {
        if (!started->isValid())
            started->start();
        return started->elapsed() >= ms;
    };
}

// Waits until the share sheet is on screen with no new export running for it.
bool shareSheetSettled(QQuickWindow &)
{
    // Reads the share sheet through its static current(). False while no sheet exists or while it
    // is still updating.
    const ShareSheet *sheet = ShareSheet::current();
    return sheet && !sheet->updating();
}

// Everyone of the book with duplicates exported: the share sheet on screen, its export done, then
// `more`.
QList<std::function<bool(QQuickWindow &)>> duplicatesSheetThen(QList<std::function<bool(QQuickWindow &)>> more)
{
    // Seven shared steps: wait for the menu, its loaded contacts and a row; select all; export;
    // wait for the keep-duplicates switch; then wait for the sheet to settle. The steps in more
    // are appended after them.
    return QList<std::function<bool(QQuickWindow &)>>{
               waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow")),
               click(QStringLiteral("selectAllButton")), click(QStringLiteral("exportButton")),
               waitFor(QStringLiteral("shareSheetKeepDuplicatesSwitch")), shareSheetSettled}
        + more;
}

// Removes the cards of the local book named <prefix>-<n>.vcf for these n: they leave the book
// after the list has read it.
std::function<bool(QQuickWindow &)> removeFromLocalBook(const QString &prefix, const QList<int> &numbers)
{
    // The result of each removal is ignored and the step always succeeds. The prefix "scripts"
    // with {3, 6} deletes scripts-3.vcf and scripts-6.vcf, or nothing if they are already gone.
    return [prefix, numbers](QQuickWindow &) {
        for (const int n : numbers)
            QFile::remove(QStringLiteral("%1/%2-%3.vcf").arg(ContactStore::localVdirPath(), prefix).arg(n));
        return true;
    };
}

// Nothing can be written into the outputs directory once it is a file.
bool blockOutputs(QQuickWindow &)
{
    // The trailing slash is chopped so that the QFile below names the folder itself, not a path
    // inside it. The folder tree is removed and an empty file takes its name. The step is true
    // only if that file could be created, so it is retried otherwise. The file stays on disk after
    // QFile closes it.
    QString outputs = FileSystem::shared().outputsURL().toLocalFile();
    if (outputs.endsWith(QLatin1Char('/')))
        outputs.chop(1);
    QDir(outputs).removeRecursively();
    QFile blocker(outputs);
    return blocker.open(QIODevice::WriteOnly);
}

// Walks from the item up through every ancestor. Any hidden item or any opacity below 1 gives
// false, so an item whose parent is fading in at 0.5 does not count as shown yet.
bool effectivelyOpaque(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() < 1.0)
            return false;
    }
    return true;
}

} // namespace

// Returns the same list on every call; the function-local static is initialised once, on the first
// call.
const QList<ScreenState> &screenStates()
{
    // Each entry gives a name, a description, a prepare hook (empty when there is none) run before
    // the session is built, and the steps run in order on the window. intro1 has neither, so its
    // picture is the first screen as loaded. Values computed here, such as list-empty's vdir path,
    // are fixed when the list is built, while the lambda hooks of list-rtl and list-scripts
    // compute theirs when they run.
    static const QList<ScreenState> states = {
        {QStringLiteral("intro1"), QStringLiteral("first launch: the first introduction page"), {}, {}},
        {QStringLiteral("intro2"),
         QStringLiteral("the second introduction page"),
         {},
         {click(QStringLiteral("introPage1/button")), waitFor(QStringLiteral("introPage2Layer"))}},
        {QStringLiteral("intro3"),
         QStringLiteral("the third introduction page"),
         {},
         {click(QStringLiteral("introPage1/button")), waitFor(QStringLiteral("introPage2Layer")),
          click(QStringLiteral("introPage2/button")), waitFor(QStringLiteral("introPage3Layer"))}},
        {QStringLiteral("intro1-keyboard"),
         QStringLiteral("the first introduction page, its button reached with Tab"),
         {},
         {waitFor(QStringLiteral("introPage1/button")), tabTo(QStringLiteral("introPage1/button"))}},
        {QStringLiteral("list"),
         QStringLiteral("a later launch: the contact list"),
         showContactList,
         {waitFor(QStringLiteral("menuView"))}},
        {QStringLiteral("list-empty"),
         QStringLiteral("the contact list of an empty address book: the placeholder"),
         contactListWith(QStringLiteral("vdir:") + ContactStore::localVdirPath()),
         {waitFor(QStringLiteral("menuView")), contactListLoaded}},
        {QStringLiteral("list-loaded"),
         QStringLiteral("the contact list with the sample address book"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow"))}},
        {QStringLiteral("list-rtl"),
         QStringLiteral("names written right to left (Arabic, Hebrew) and mixed with Latin ones"),
         [](PellumoApp::Parts &parts) {
             // The cards are written before contactListWith points the list at the folder they
             // went to.
             writeRightToLeftBook();
             contactListWith(QStringLiteral("vdir:") + ContactStore::localVdirPath())(parts);
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow"))}},
        {QStringLiteral("list-scripts"),
         QStringLiteral("names in Devanagari, Thai, Korean, Chinese and Japanese"),
         [](PellumoApp::Parts &parts) {
             // Same order as list-rtl, with the nine-card book.
             writeManyScriptsBook();
             contactListWith(QStringLiteral("vdir:") + ContactStore::localVdirPath())(parts);
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow"))}},
        {QStringLiteral("list-search-no-match"),
         QStringLiteral("a search without a match: the placeholder over the empty list"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, search(QStringLiteral("zzq"))}},
        {QStringLiteral("list-selection"),
         QStringLiteral("one contact selected"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("contactRow"))}},
        {QStringLiteral("list-permission-alert"),
         QStringLiteral("access to the address book refused: the \"Permission required\" alert"),
         contactListWith(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Denied),
         {waitFor(QStringLiteral("menuView")), waitFor(QStringLiteral("alertButton"))}},
        {QStringLiteral("consent-dialog"),
         QStringLiteral("the first load of the address book: the platform's consent dialog"),
         contactListWith(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::NotDetermined),
         {waitFor(QStringLiteral("menuView")), waitFor(QStringLiteral("consentCard"))}},
        {QStringLiteral("permissions-page"),
         QStringLiteral("\"Open Settings\" from the \"Permission required\" alert: the app-permissions page"),
         contactListWith(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Denied),
         {waitFor(QStringLiteral("menuView")), click(QStringLiteral("alertButton")),
          waitFor(QStringLiteral("appPermissionsPage"))}},
        {QStringLiteral("list-error-alert"),
         QStringLiteral("an export that could not be written: the \"Error\" alert"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("contactRow")), blockOutputs,
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("alertButton"))}},
        {QStringLiteral("share-sheet-phone"),
         QStringLiteral("the share sheet of an export on a phone"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet"))}},
        {QStringLiteral("share-sheet-tablet"),
         QStringLiteral("the share sheet of an export on a tablet: a popover at the centre"),
         contactListWith(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized,
                         Device::Idiom::Pad),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet"))}},
        {QStringLiteral("share-sheet-formats"),
         QStringLiteral("the share sheet's Format row opened: the formats of the export"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareSheetFormatRow")), waitFor(QStringLiteral("shareSheetFormat:2.1"))}},
        {QStringLiteral("share-sheet-formats-tablet"),
         QStringLiteral("the share sheet's Format row opened on a tablet"),
         contactListWith(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized,
                         Device::Idiom::Pad),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareSheetFormatRow")), waitFor(QStringLiteral("shareSheetFormat:2.1"))}},
        {QStringLiteral("share-sheet-duplicates"),
         QStringLiteral("a book with duplicates exported as vCard 2.1 without photos: the notes, the possible "
                        "duplicates shown"),
         duplicatesBookOn(Device::Idiom::Phone),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow")),
          click(QStringLiteral("selectAllButton")), click(QStringLiteral("exportButton")),
          waitFor(QStringLiteral("shareSheet")), click(QStringLiteral("shareSheetFormatRow")),
          waitFor(QStringLiteral("shareSheetFormat:2.1")), settle(100), click(QStringLiteral("shareSheetFormat:2.1")),
          shareSheetSettled,
          click(QStringLiteral("shareSheetPhotosSwitch")), shareSheetSettled,
          click(QStringLiteral("shareSheetDuplicates")), waitFor(QStringLiteral("shareSheetDuplicatesDetail"))}},
        {QStringLiteral("share-sheet-duplicates-kept"),
         QStringLiteral("a book with duplicates on a phone, the switch that keeps the exact ones turned on"),
         duplicatesBookOn(Device::Idiom::Phone),
         duplicatesSheetThen({click(QStringLiteral("shareSheetKeepDuplicatesSwitch")), shareSheetSettled})},
        {QStringLiteral("share-sheet-duplicates-tablet"),
         QStringLiteral("a book with duplicates on a tablet: the switch that keeps the exact ones, reached with Tab"),
         duplicatesBookOn(Device::Idiom::Pad),
         duplicatesSheetThen({tabTo(QStringLiteral("shareSheetKeepDuplicatesSwitch"))})},
        {QStringLiteral("share-sheet-updating"),
         QStringLiteral("another format chosen for a large export: its progress in the share sheet"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")), paceExport(120),
          click(QStringLiteral("shareSheetFormatRow")), waitFor(QStringLiteral("shareSheetFormat:per-contact")),
          settle(100), click(QStringLiteral("shareSheetFormat:per-contact")),
          waitFor(QStringLiteral("shareSheetUpdateText")), exportedAtLeast(30)}},
        {QStringLiteral("share-sheet-error"),
         QStringLiteral("the share sheet after Email failed (no mail app), its detail shown"),
         [](PellumoApp::Parts &parts) {
             // The contact list is set up first; the changed PATH then holds for the application
             // built after the hook.
             contactListWith(QStringLiteral("sample"))(parts);
             // No helper programs at all: xdg-email is not found.
             qputenv("PATH", "/nonexistent");
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareActivity:pellumo.share.email")), waitFor(QStringLiteral("shareSheetErrorCard")),
          click(QStringLiteral("shareSheetErrorDetailButton")), waitFor(QStringLiteral("shareSheetErrorDetail"))}},
        {QStringLiteral("share-save-dialog"),
         QStringLiteral("Save to… without a desktop portal: the sheet's own save dialog"),
         [](PellumoApp::Parts &parts) {
             contactListWith(QStringLiteral("sample"))(parts);
             // Called after contactListWith; it creates the folders and files, then points HOME at
             // them.
             scratchHomeWithDocuments();
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareActivity:pellumo.share.save-to-files")), waitFor(QStringLiteral("saveDialog")),
          waitFor(QStringLiteral("saveDialogEntry:Backups"))}},
        {QStringLiteral("share-copied"),
         QStringLiteral("Copy from the share sheet: the \"Copied\" notice"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareActivity:pellumo.share.copy")), waitFor(QStringLiteral("noticeBubble"))}},
        {QStringLiteral("export-progress"),
         QStringLiteral("an export that takes a while: the progress sheet over the list"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          paceExport(120), click(QStringLiteral("exportButton")), waitFor(QStringLiteral("exportProgressText")),
          exportedAtLeast(30)}},
        {QStringLiteral("share-sheet-summary"),
         QStringLiteral("the share sheet's summary, two contacts left out and the details shown"),
         [](PellumoApp::Parts &parts) {
             // All nine cards written here are on the list when select-all runs. The steps then
             // delete the third and sixth cards before Export, so two selected contacts no longer
             // exist when the export runs.
             writeManyScriptsBook();
             contactListWith(QStringLiteral("vdir:") + ContactStore::localVdirPath())(parts);
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("contactRow")),
          click(QStringLiteral("selectAllButton")), removeFromLocalBook(QStringLiteral("scripts"), {3, 6}),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          click(QStringLiteral("shareSheetNote")), waitFor(QStringLiteral("shareSheetNoteDetail"))}},
        {QStringLiteral("share-sheet-keyboard"),
         QStringLiteral("the share sheet on a phone, Cancel reached with Tab"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("selectAllButton")),
          click(QStringLiteral("exportButton")), waitFor(QStringLiteral("shareSheet")),
          tabTo(QStringLiteral("shareCancelButton"))}},
        // Feedback and settings.
        {QStringLiteral("feedback-form"),
         QStringLiteral("the second launch with a finished load: the feedback form"),
         [](PellumoApp::Parts &parts) {
             contactListWith(QStringLiteral("sample"))(parts);
             // setInteger takes the value first and the key second: 1 is stored under
             // relevantActionCountKey before the application starts.
             UserSettings::shared().userDefaults().setInteger(1, UserSettings::relevantActionCountKey);
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("feedbackCard"))}},
        {QStringLiteral("review-prompt"),
         QStringLiteral("a relevant action after a positive answer: the store's review prompt"),
         [](PellumoApp::Parts &parts) {
             contactListWith(QStringLiteral("sample"))(parts);
             // Both flags are set before the application starts; the state's steps then wait for
             // the review card.
             UserSettings::shared().setDidRequest(true);
             UserSettings::shared().setAchievedSuccess(true);
         },
         {waitFor(QStringLiteral("menuView")), contactListLoaded, waitFor(QStringLiteral("reviewCard"))}},
        {QStringLiteral("settings"),
         QStringLiteral("the settings screen (usage data on)"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), click(QStringLiteral("settingsLink")),
          waitFor(QStringLiteral("privacyCell"))}},
        {QStringLiteral("settings-keyboard"),
         QStringLiteral("the settings screen, the usage-data switch reached with Tab"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), click(QStringLiteral("settingsLink")),
          waitFor(QStringLiteral("privacyCell")),
          stackIdle,
          tabTo(QStringLiteral("usageDataSwitch"))}},
        {QStringLiteral("list-keyboard"),
         QStringLiteral("the contact list with a selection, the export button reached with Tab"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), contactListLoaded, click(QStringLiteral("contactRow")),
          tabTo(QStringLiteral("exportButton"))}},
        {QStringLiteral("settings-off"),
         QStringLiteral("the settings screen after turning usage data off"),
         contactListWith(QStringLiteral("sample")),
         {waitFor(QStringLiteral("menuView")), click(QStringLiteral("settingsLink")),
          waitFor(QStringLiteral("privacyCell")),
          stackIdle,
          click(QStringLiteral("usageDataSwitch")),
          [](QQuickWindow &) { return !UserSettings::shared().sendUsageData(); },
          [started = std::make_shared<QElapsedTimer>()](QQuickWindow &) {
              // The switch's knob slides for 150 ms.
              if (!started->isValid())
                  started->start();
              // The previous step confirms that the setting is off. This one then waits 300 ms,
              // twice the knob's slide, before the screenshot is taken.
              return started->elapsed() > 300;
          }}},
    };
    return states;
}

// A linear search by exact, case-sensitive name, in which the first match wins. The pointer refers
// into the static list and stays valid for the life of the process; null means no state has that
// name.
const ScreenState *findScreenState(const QString &name)
{
    for (const ScreenState &state : screenStates()) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

// True only for an item that exists and whose whole chain of ancestors is visible and fully
// opaque.
bool isShown(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = findItem(window, path);
    return item && effectivelyOpaque(item);
}

bool clickItem(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = findItem(window, path);
    // Only the item's own visibility and enabled flag are checked here, not its ancestors or its
    // opacity.
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // The centre in item coordinates, mapped to the scene: a 200 by 48 item is clicked at its
    // local point (100, 24).
    const QPointF scenePos = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF globalPos = window.mapToGlobal(scenePos);
    const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
    // The press reports LeftButton both as the changed button and as the held button. The release
    // below reports no button held, as after a real release.
    QMouseEvent press(QEvent::MouseButtonPress, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, mouse);
    QGuiApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, mouse);
    QGuiApplication::sendEvent(&window, &release);
    // True once both events are sent, whatever the item did with them; the states therefore follow
    // a click with a wait that shows its effect.
    return true;
}

} // namespace pellumo
