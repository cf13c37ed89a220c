// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list screen end to end: the real window (Main.qml) offscreen, driven by clicks and key
// presses, with the sample book and a book of Evolution Data Server. Writes a PNG of every state
// into screenshots/ beside the test program.
#include "platform/EdsTestBook.h"
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"

#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "core/contactlist/ContactExporter.h"
#include "ui/contactlist/ContactListModel.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/device/Device.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheet.h"
#include "core/export/ExportFormats.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

using test::findNamed;
using test::shownOnScreen;

QList<QQuickItem *> findAllNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name && child->isVisible())
            found.append(child);
        found += findAllNamed(child, name);
    }
    return found;
}

// The export button's fill: gray at opacity 0.33 without a selection, blue with one.
bool exportFillIs(QQuickItem *exportButton, const QColor &expected)
{
    const QColor fill =
        exportButton->property("background").value<QQuickItem *>()->property("color").value<QColor>();
    return std::abs(fill.redF() - expected.redF()) < 0.01 && std::abs(fill.greenF() - expected.greenF()) < 0.01 &&
        std::abs(fill.blueF() - expected.blueF()) < 0.01 && std::abs(fill.alphaF() - expected.alphaF()) < 0.01;
}
const QColor exportGray = QColor::fromRgbF(0.5, 0.5, 0.5, 0.33);
const QColor exportBlue = QColor(0x00, 0x7a, 0xff);

} // namespace

class MenuViewTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;
    std::unique_ptr<PellumoApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_shots;
    QTemporaryDir m_dir;

    QQuickItem *item(const QString &name) const
    {
        // Popups live in the window's overlay, outside the content item.
        if (QQuickItem *found = findNamed(m_window->contentItem(), name))
            return found;
        return nullptr;
    }
    MenuViewModel *model() const { return test::contactListModel(m_window); }
    QList<QQuickItem *> rows() const
    {
        return findAllNamed(m_window->contentItem(), QStringLiteral("contactRow"));
    }

    void clickAt(QQuickItem *target)
    {
        QVERIFY(target);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void click(const QString &name)
    {
        QTRY_VERIFY2(item(name) && item(name)->isVisible(), qPrintable(name));
        clickAt(item(name));
    }
    // Types into the focused item, one key event per character.
    void typeText(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(m_window, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(m_window, &release);
        }
    }
    // A book of these cards (vCard 3.0, without BEGIN, VERSION and END) in `book`, read by the
    // window, everyone selected and exported: the share sheet is on screen.
    void exportEveryoneIn(const QTemporaryDir &book, const QList<QByteArray> &cards)
    {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            QFile file(book.filePath(QStringLiteral("%1.vcf").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("BEGIN:VCARD\r\nVERSION:3.0\r\n" + cards[i] + "END:VCARD\r\n");
        }
        start(QStringLiteral("vdir:") + book.path(), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
    }
    void shot(const QString &name)
    {
        QTest::qWait(450); // let fades and the check-mark animation finish
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    void start(const QString &addressBook, ContactsAccess::AuthorizationStatus status,
               Device::Idiom idiom = Device::Idiom::Phone)
    {
        Device::setIdiomOverride(idiom);
        test::storeContactsPermission(status);
        UserSettings::shared().setDidShowIntro(true);
        PellumoApp::Parts parts;
        parts.haptics = &m_haptics;
        parts.addressBook = addressBook;
        m_window = test::launchMainWindow(m_app, m_engine, std::move(parts));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(test::waitForActive(m_window));
        QTRY_VERIFY(model());
    }
    void waitForLoad() { QTRY_VERIFY_WITH_TIMEOUT(model()->processedContacts(), 30000); }

private slots:
    void initTestCase()
    {
        m_shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(m_shots);
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void cleanup()
    {
        // A sheet left open is closed by the window going away: that counts as a cancel.
        QPointer<ShareSheet> sheet = ShareSheet::current();
        if (m_app && m_app->presenter().isPresenting()) {
            bool gone = false;
            m_app->presenter().dismiss([&gone] { gone = true; });
            QTRY_VERIFY(gone);
        }
        m_engine.reset();
        m_app.reset();
        QTRY_VERIFY(!sheet);
        m_window = nullptr;
        Device::setIdiomOverride(std::nullopt);
        // The share sheet's choices are remembered: back to the defaults for the next test.
        UserSettings::shared().setExportFormat(QStringLiteral("3.0"));
        UserSettings::shared().setExportPhotos(true);
        UserSettings::shared().setExportKeepDuplicates(false);
    }

    // Search, selection, select-all with a search active, export, the share sheet, Copy.
    void sampleBookEndToEnd()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        MenuViewModel *m = model();
        QVERIFY(m->contactCount() > 5);
        QTRY_VERIFY(!rows().isEmpty());
        QVERIFY(!item(QStringLiteral("emptyPlaceholder"))->isVisible());
        QQuickItem *exportButton = item(QStringLiteral("exportButton"));
        QVERIFY(!exportButton->isEnabled());
        QVERIFY(exportFillIs(exportButton, exportGray));
        QCOMPARE(exportButton->opacity(), 1.0); // the fill is gray, the caption stays white
        QCOMPARE(item(QStringLiteral("exportButtonTitle"))->property("text").toString(),
                 QStringLiteral("Export selected"));
        shot(QStringLiteral("list-loaded"));

        // A row tap: haptic tick first, then the selection.
        QQuickItem *firstRow = rows().constFirst();
        const QString firstName = firstRow->property("displayName").toString();
        int impactsAtChange = -1;
        auto watch = connect(m, &MenuViewModel::selectedIDsChanged, this,
                             [&] { impactsAtChange = int(m_haptics.impacts.size()); });
        m_haptics.clear();
        clickAt(firstRow);
        disconnect(watch);
        QCOMPARE(m->selectedCount(), 1);
        QCOMPARE(impactsAtChange, 1);
        QCOMPARE(m_haptics.impacts,
                 QList<ImpactFeedbackGenerator::Style>{ImpactFeedbackGenerator::Style::Medium});
        QTRY_VERIFY(shownOnScreen(findNamed(firstRow, QStringLiteral("checkmark"))));
        QVERIFY(exportButton->isEnabled());
        QVERIFY(exportFillIs(exportButton, exportBlue));
        QCOMPARE(item(QStringLiteral("exportButtonTitle"))->property("text").toString(),
                 QStringLiteral("Export 1 selected"));
        shot(QStringLiteral("selection"));

        // A search without a match hides every row and shows the placeholder.
        click(QStringLiteral("searchField"));
        typeText(QStringLiteral("zzq"));
        QCOMPARE(m->searchText(), QStringLiteral("zzq"));
        QTRY_VERIFY(rows().isEmpty());
        QVERIFY(item(QStringLiteral("emptyPlaceholder"))->isVisible());
        shot(QStringLiteral("search-no-match"));

        // Clearing it brings the rows back with their marks.
        click(QStringLiteral("searchClearButton"));
        QVERIFY(m->searchText().isEmpty());
        QTRY_VERIFY(!rows().isEmpty());
        QCOMPARE(rows().constFirst()->property("displayName").toString(), firstName);
        QVERIFY(rows().constFirst()->property("isSelected").toBool());

        // Select-all while a search hides some contacts selects every loaded contact.
        const QString part = firstName.left(2);
        click(QStringLiteral("searchField"));
        typeText(part);
        QTRY_VERIFY(m->filteredContactsModel()->rowCount() < m->contactCount());
        m_haptics.clear();
        click(QStringLiteral("selectAllButton"));
        QCOMPARE(m_haptics.impacts.size(), 1);
        QCOMPARE(m->selectedCount(), m->contactCount());
        QCOMPARE(item(QStringLiteral("exportButtonTitle"))->property("text").toString(),
                 QStringLiteral("Export %1 selected").arg(m->contactCount()));

        // Export: the file holds everyone, the share sheet appears; Copy closes it with a share.
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        QFile file(ContactExporter::outputFileURL().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray exported = file.readAll();
        QCOMPARE(exported.count("BEGIN:VCARD"), m->contactCount());
        shot(QStringLiteral("share-sheet-phone"));
        QSignalSpy finished(ShareSheet::current(), &ShareSheet::finished);
        click(QStringLiteral("shareActivity:") + ShareSheet::copy);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), ShareSheet::copy);
        QVERIFY(finished.at(0).at(1).toBool());
        // The first closing of a share sheet asks for feedback (on a phone, the feedback form).
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("feedbackCard"))));
        QVERIFY(UserSettings::shared().didRequest());
        bool formGone = false;
        Presenter::shared().dismiss([&formGone] { formGone = true; });
        QTRY_VERIFY(formGone);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/vcard")), exported);
        QCOMPARE(m->selectedCount(), m->contactCount());

        // A second export, cancelled.
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
        QSignalSpy cancelled(ShareSheet::current(), &ShareSheet::finished);
        click(QStringLiteral("shareCancelButton"));
        QTRY_COMPARE(cancelled.count(), 1);
        QVERIFY(cancelled.at(0).at(0).toString().isEmpty());
        QVERIFY(!cancelled.at(0).at(1).toBool());
        QTRY_VERIFY(!Presenter::shared().isPresenting());

        // Select-all again clears everything.
        click(QStringLiteral("selectAllButton"));
        QCOMPARE(m->selectedCount(), 0);
        QVERIFY(!item(QStringLiteral("exportButton"))->isEnabled());
        QVERIFY(exportFillIs(item(QStringLiteral("exportButton")), exportGray));
    }

    void tabletSharesFromAPopover()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized, Device::Idiom::Pad);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        QVERIFY(item(QStringLiteral("shareSheet"))->property("popover").toBool());
        shot(QStringLiteral("share-sheet-tablet"));
    }

    // Selected contacts that have left the book since the list was loaded: the others are
    // exported, and a line under the sheet's title names those left out.
    void shareSheetNamesTheContactsLeftOut()
    {
        QTemporaryDir book;
        const QList<QByteArray> cards = {"N:Lee;Ann;;;\r\nFN:Ann Lee", "N:Lee;Bo;;;\r\nFN:Bo Lee",
                                         "N:Ng;Cy;;;\r\nFN:Cy Ng"};
        for (qsizetype i = 0; i < cards.size(); ++i) {
            QFile file(book.filePath(QStringLiteral("%1.vcf").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("BEGIN:VCARD\r\nVERSION:3.0\r\n" + cards[i] + "\r\nEND:VCARD\r\n");
        }
        start(QStringLiteral("vdir:") + book.path(), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        QVERIFY(QFile::remove(book.filePath(QStringLiteral("1.vcf"))));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        QQuickItem *note = item(QStringLiteral("shareSheetNote"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->property("text").toString(), QStringLiteral("1 left out: no longer in the address book"));
        // A tap on the line names them.
        QQuickItem *detail = item(QStringLiteral("shareSheetNoteDetail"));
        QVERIFY(detail && !detail->isVisible());
        clickAt(note);
        QTRY_VERIFY(detail->isVisible());
        const QString text = detail->property("text").toString();
        // The window says why in plain words; the store's reason names the book's folder.
        QCOMPARE(text, QStringLiteral("1 contact left out: Bo Lee (no longer in the address book)"));
        QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
        shot(QStringLiteral("share-sheet-left-out"));
    }

    // The share sheet's Format row and Photos switch: each change writes the file again in the new
    // form, the sheet shows the new file's summary and notes, and the choice is remembered.
    void shareSheetFormatAndPhotos()
    {
        QTemporaryDir book;
        const QByteArray photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(3000, 'A') + "\r\n";
        const QList<QByteArray> cards = {
            "UID:a1\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nNICKNAME:Annie\r\n" + photo,
            "UID:a2\r\nPRODID:-//Other//EN\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nNICKNAME:Annie\r\n" + photo,
            "UID:b\r\nN:Ng;Bo;;;\r\nFN:Bo Ng\r\nEMAIL:bo@example.org\r\n",
            "UID:c\r\nN:Ng;Cy;;;\r\nFN:Cy Ng\r\nEMAIL:BO@example.org\r\n"};
        exportEveryoneIn(book, cards);
        if (QTest::currentTestFailed())
            return;
        ShareSheet *sheet = ShareSheet::current();
        QVERIFY(sheet);
        const QString outputs = FileSystem::shared().outputsURL().toLocalFile();
        const auto fileText = [&](const QString &name) {
            QFile file(QDir(outputs).filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto text = [&](const QString &name) { return item(name)->property("text").toString(); };

        // As before: vCard 3.0 with photos, the copy left out, the pair by e-mail listed on a tap.
        QCOMPARE(text(QStringLiteral("shareSheetFormatValue")), QStringLiteral("vCard 3.0"));
        QVERIFY(item(QStringLiteral("shareSheetPhotosSwitch"))->property("checked").toBool());
        const QByteArray first = fileText(QStringLiteral("Contacts.vcf"));
        QCOMPARE(first.count("BEGIN:VCARD"), 3);
        QVERIFY(first.contains("PHOTO"));
        QCOMPARE(text(QStringLiteral("shareSheetPhotoSizes")),
                 QStringLiteral("%1 with photos · %2 without").arg(ExportJob::sizeText(first.size()), sheet->sizeWithoutPhotos()));
        QCOMPARE(text(QStringLiteral("shareSheetFormatNote")), QStringLiteral("1 exact duplicate left out"));
        QCOMPARE(text(QStringLiteral("shareSheetDuplicates")), QStringLiteral("1 possible duplicate"));
        QVERIFY(!item(QStringLiteral("shareSheetDuplicatesDetail"))->isVisible());
        click(QStringLiteral("shareSheetDuplicates"));
        QTRY_VERIFY(item(QStringLiteral("shareSheetDuplicatesDetail"))->isVisible());
        QCOMPARE(text(QStringLiteral("shareSheetDuplicatesDetail")), QStringLiteral("Bo Ng and Cy Ng: same e-mail address"));

        // The Format row opens the table's formats in place of the targets.
        click(QStringLiteral("shareSheetFormatRow"));
        QTRY_VERIFY(item(QStringLiteral("shareSheetFormat:2.1")));
        for (const ExportFormat &format : ExportFormats::all())
            QVERIFY(item(QStringLiteral("shareSheetFormat:") + QLatin1String(format.id)));
        QVERIFY(!item(QStringLiteral("shareActivity:") + ShareSheet::email));
        QTest::qWait(50); // laid out
        click(QStringLiteral("shareSheetFormat:2.1"));
        QTRY_VERIFY(sheet->formatId() == QStringLiteral("2.1") && !sheet->updating());
        QVERIFY(item(QStringLiteral("shareActivity:") + ShareSheet::email));
        QCOMPARE(text(QStringLiteral("shareSheetFormatValue")), QStringLiteral("vCard 2.1 — older phones and car kits"));
        const QByteArray v21 = fileText(QStringLiteral("Contacts.vcf"));
        QCOMPARE(v21.count("VERSION:2.1"), 3);
        QVERIFY(v21.contains("X-NICKNAME:Annie"));
        QVERIFY2(text(QStringLiteral("shareSheetFormatNote")).contains(QLatin1String("1 property kept as X-")),
                 qPrintable(text(QStringLiteral("shareSheetFormatNote"))));
        QCOMPARE(text(QStringLiteral("shareSheetSummary")),
                 QStringLiteral("3 contacts · %1 · checked").arg(ExportJob::sizeText(v21.size())));
        QCOMPARE(UserSettings::shared().exportFormat(), QStringLiteral("2.1"));

        // Photos off: the file without them, the size the switch promised.
        const QString promised = sheet->sizeWithoutPhotos();
        click(QStringLiteral("shareSheetPhotosSwitch"));
        QTRY_VERIFY(!sheet->photos() && !sheet->updating());
        QVERIFY(!item(QStringLiteral("shareSheetPhotosSwitch"))->property("checked").toBool());
        const QByteArray small = fileText(QStringLiteral("Contacts.vcf"));
        QVERIFY(!small.contains("PHOTO"));
        QCOMPARE(ExportJob::sizeText(small.size()), promised);
        QCOMPARE(sheet->sizeWithPhotos(), ExportJob::sizeText(v21.size()));
        QVERIFY(text(QStringLiteral("shareSheetFormatNote")).contains(QLatin1String("1 photo left out")));
        QCOMPARE(UserSettings::shared().exportPhotos(), false);

        // One file per contact: the sheet shares the zip.
        click(QStringLiteral("shareSheetFormatRow"));
        QTRY_VERIFY(item(QStringLiteral("shareSheetFormat:per-contact")));
        QTest::qWait(50);
        click(QStringLiteral("shareSheetFormat:per-contact"));
        QTRY_VERIFY(sheet->formatId() == QStringLiteral("per-contact") && !sheet->updating());
        QCOMPARE(sheet->items(), QList<QUrl>{QUrl::fromLocalFile(QDir(outputs).filePath(QStringLiteral("Contacts.zip")))});
        QCOMPARE(text(QStringLiteral("shareSheetFileName")), QStringLiteral("Contacts.zip"));
        QVERIFY(fileText(QStringLiteral("Contacts.zip")).startsWith("PK\x03\x04"));
        QVERIFY(!QFileInfo::exists(QDir(outputs).filePath(QStringLiteral("Contacts.vcf")))); // nothing left behind
        shot(QStringLiteral("share-sheet-per-contact"));
        QVERIFY(QFile::remove(QDir(outputs).filePath(QStringLiteral("Contacts.zip")))); // as a new start does
    }

    // The switch that keeps exact duplicates: shown when the export found some, each turn writes
    // the same selection again with the copy in it or left out, the notes say which, the choice is
    // remembered, and the next export starts from it. A selection without duplicates shows no
    // switch, unless they are kept.
    void shareSheetKeepDuplicates()
    {
        const bool didRequest = UserSettings::shared().didRequest();
        UserSettings::shared().setDidRequest(true); // no feedback form between the sheets
        const auto restore = qScopeGuard([didRequest] { UserSettings::shared().setDidRequest(didRequest); });
        QTemporaryDir book;
        const QList<QByteArray> cards = {
            "UID:a1\r\nPRODID:-//Phone//EN\r\nREV:2020-01-01T00:00:00Z\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nTEL:+1 555 0100\r\n",
            "UID:a2\r\nPRODID:-//Server//EN\r\nREV:2024-05-05T10:00:00Z\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nTEL:+1 555 0100\r\n",
            "UID:b\r\nN:Ng;Bo;;;\r\nFN:Bo Ng\r\n"};
        exportEveryoneIn(book, cards);
        if (QTest::currentTestFailed())
            return;
        QPointer<ShareSheet> sheet = ShareSheet::current();
        QVERIFY(sheet);
        const QString file = ContactExporter::outputFileURL().toLocalFile();
        const auto annsInFile = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("FN:Ann Lee")) : -1;
        };
        const auto text = [&](const QString &name) { return item(name)->property("text").toString(); };
        const auto switchOn = [&] { return item(QStringLiteral("shareSheetKeepDuplicatesSwitch"))->property("checked").toBool(); };

        // Left out by default; the switch is there, off, and says what it does to a screen reader.
        QVERIFY(item(QStringLiteral("shareSheetKeepDuplicatesRow"))->isVisible());
        QVERIFY(!switchOn());
        QCOMPARE(annsInFile(), 1);
        QCOMPARE(text(QStringLiteral("shareSheetFormatNote")), QStringLiteral("1 exact duplicate left out"));
        QAccessibleInterface *announced =
            QAccessible::queryAccessibleInterface(item(QStringLiteral("shareSheetKeepDuplicatesSwitch")));
        QVERIFY(announced);
        QCOMPARE(announced->text(QAccessible::Name), QStringLiteral("Keep exact duplicates"));
        QCOMPARE(announced->text(QAccessible::Description), text(QStringLiteral("shareSheetKeepDuplicatesDetail")));
        QVERIFY(!announced->text(QAccessible::Description).isEmpty());
        QVERIFY(announced->state().checkable && !announced->state().checked);

        // Kept: a click, the same selection written again with both copies.
        click(QStringLiteral("shareSheetKeepDuplicatesSwitch"));
        QTRY_VERIFY(sheet->keepDuplicates() && !sheet->updating());
        QVERIFY(switchOn());
        QCOMPARE(annsInFile(), 2);
        QCOMPARE(text(QStringLiteral("shareSheetFormatNote")), QStringLiteral("1 exact duplicate kept"));
        QCOMPARE(text(QStringLiteral("shareSheetSummary")).section(QLatin1Char(' '), 0, 1), QStringLiteral("3 contacts"));
        QVERIFY(UserSettings::shared().exportKeepDuplicates());
        shot(QStringLiteral("share-sheet-duplicates-kept"));

        // Off again from the keyboard: Return on the focused switch.
        item(QStringLiteral("shareSheetKeepDuplicatesSwitch"))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(!sheet->keepDuplicates() && !sheet->updating());
        QVERIFY(!switchOn());
        QCOMPARE(annsInFile(), 1);
        QCOMPARE(text(QStringLiteral("shareSheetFormatNote")), QStringLiteral("1 exact duplicate left out"));
        QVERIFY(!UserSettings::shared().exportKeepDuplicates());

        // Only Bo: nothing to keep, no switch.
        click(QStringLiteral("shareCancelButton"));
        QTRY_VERIFY(!sheet);
        QTRY_VERIFY(!m_app->presenter().isPresenting());
        click(QStringLiteral("selectAllButton")); // all off
        QTRY_COMPARE(model()->selectedCount(), 0);
        for (QQuickItem *row : rows()) {
            if (row->property("displayName").toString() == u"Bo Ng")
                clickAt(row);
        }
        QTRY_COMPARE(model()->selectedCount(), 1);
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        sheet = ShareSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->exactDuplicates(), 0);
        QVERIFY(!item(QStringLiteral("shareSheetKeepDuplicatesRow"))->isVisible());
        QVERIFY(item(QStringLiteral("shareSheetPhotosRow"))->isVisible());
        click(QStringLiteral("shareCancelButton"));
        QTRY_VERIFY(!sheet);
        QTRY_VERIFY(!m_app->presenter().isPresenting());

        // Kept, as remembered from an earlier export: the switch shows, on, so it can be turned off.
        UserSettings::shared().setExportKeepDuplicates(true);
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        sheet = ShareSheet::current();
        QVERIFY(sheet && sheet->keepDuplicates());
        QVERIFY(item(QStringLiteral("shareSheetKeepDuplicatesRow"))->isVisible());
        QVERIFY(switchOn());
    }

    // A new export for the sheet that takes a while shows its progress in the sheet (not over the
    // list) after the usual delay; its Cancel keeps the file and the choices the sheet had, and
    // closing the sheet while it runs stops it without a second sheet.
    void shareSheetSlowNewExport()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        ShareSheet *sheet = ShareSheet::current();
        const QString output = ContactExporter::outputFileURL().toLocalFile();
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        model()->setExportJobSetup([](ExportJob &job) {
            job.setWriteFault([](qsizetype, std::string &) { QThread::msleep(20); });
        });
        bool overTheList = false;
        connect(model(), &MenuViewModel::exportProgressChanged, this,
                [&] { overTheList = overTheList || model()->exportProgressVisible(); });

        for (const bool closeSheet : {false, true}) {
            QElapsedTimer clock;
            clock.start();
            click(QStringLiteral("shareSheetPhotosSwitch"));
            QVERIFY(sheet->updating());
            QVERIFY(!item(QStringLiteral("shareActivity:") + ShareSheet::email)->isEnabled());
            QTRY_VERIFY(item(QStringLiteral("shareSheetUpdate")) && item(QStringLiteral("shareSheetUpdate"))->isVisible());
            QVERIFY(clock.elapsed() >= MenuViewModel::exportProgressDelay);
            QTRY_VERIFY(item(QStringLiteral("shareSheetUpdateText"))->property("text").toString().startsWith(QLatin1String("Exporting ")));
            if (!closeSheet) {
                click(QStringLiteral("shareSheetUpdateCancel"));
                QTRY_VERIFY(!sheet->updating());
                QVERIFY(sheet->photos());
                QTRY_VERIFY(item(QStringLiteral("shareSheetPhotosSwitch"))->property("checked").toBool());
                QVERIFY(item(QStringLiteral("shareActivity:") + ShareSheet::email)->isEnabled());
            } else {
                click(QStringLiteral("shareCancelButton"));
                QTRY_VERIFY(!ShareSheet::current());
                QTRY_VERIFY(!model()->isExporting());
                QTest::qWait(300);
                QVERIFY(!ShareSheet::current());
            }
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            file.close();
        }
        QVERIFY(!overTheList);
        QCOMPARE(UserSettings::shared().exportPhotos(), true);
    }

    // An export that ends within a moment shows nothing new before the share sheet, which says
    // what the file holds; a slow one (each card paced, as a slow store gives them) shows the
    // progress sheet over the list first. Its Cancel stops the export: no sheet, no alert, the
    // previous file and the selection as they were.
    void progressSheetOnlyForSlowExports_data()
    {
        QTest::addColumn<int>("paceMs");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("fast") << 0 << false;
        QTest::newRow("slow") << 40 << false;
        QTest::newRow("slow, cancelled") << 40 << true;
    }
    void progressSheetOnlyForSlowExports()
    {
        QFETCH(int, paceMs);
        QFETCH(bool, cancel);
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        const int selected = model()->selectedCount();
        QVERIFY(selected > 20);
        const QString output = ContactExporter::outputFileURL().toLocalFile();
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        QVERIFY(FileSystem::writeAtomically(ContactExporter::outputFileURL(), "the previous export\n"));
        if (paceMs > 0) {
            model()->setExportJobSetup([paceMs](ExportJob &job) {
                job.setWriteFault([paceMs](qsizetype, std::string &) { QThread::msleep(paceMs); });
            });
        }
        bool progressShown = false;
        QList<int> done;
        connect(model(), &MenuViewModel::exportProgressChanged, this, [&] {
            progressShown = progressShown || model()->exportProgressVisible();
            done.append(model()->exportDone());
        });
        QElapsedTimer clock;
        clock.start();
        click(QStringLiteral("exportButton"));
        if (paceMs == 0) {
            QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
            QVERIFY(!progressShown);
            QVERIFY(!item(QStringLiteral("exportProgressText")) || !item(QStringLiteral("exportProgressText"))->isVisible());
        } else {
            QTRY_VERIFY(item(QStringLiteral("exportProgressText")) && item(QStringLiteral("exportProgressText"))->isVisible());
            QVERIFY(clock.elapsed() >= MenuViewModel::exportProgressDelay);
            QVERIFY(!ShareSheet::current());
            QTRY_VERIFY(model()->exportDone() > 0);
            const QString text = item(QStringLiteral("exportProgressText"))->property("text").toString();
            QVERIFY2(text.startsWith(QLatin1String("Exporting ")) &&
                         text.endsWith(QStringLiteral(" of %1").arg(selected)),
                     qPrintable(text));
            QVERIFY(item(QStringLiteral("exportProgressFill"))->width() > 0);
            if (cancel) {
                click(QStringLiteral("exportCancelButton"));
                QTRY_VERIFY(!model()->isExporting());
                QTRY_VERIFY(!item(QStringLiteral("exportProgressText")) || !item(QStringLiteral("exportProgressText"))->isVisible());
                QTest::qWait(300);
                QVERIFY(!ShareSheet::current());
                QVERIFY(!model()->shouldShowAlert());
                QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
                QCOMPARE(model()->selectedCount(), selected);
                QFile previous(output);
                QVERIFY(previous.open(QIODevice::ReadOnly));
                QCOMPARE(previous.readAll(), QByteArray("the previous export\n"));
                QCOMPARE(QDir(QFileInfo(output).path()).entryList(QDir::Files | QDir::Hidden),
                         QStringList{ContactExporter::fileName});
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(shownOnScreen(item(QStringLiteral("shareSheet"))), 30000);
            QTRY_VERIFY(!item(QStringLiteral("exportProgressText")) || !item(QStringLiteral("exportProgressText"))->isVisible());
            QVERIFY(progressShown);
            for (qsizetype i = 1; i < done.size(); ++i)
                QVERIFY(done[i] >= done[i - 1] || done[i] == 0);
        }
        const QString summary = item(QStringLiteral("shareSheetSummary"))->property("text").toString();
        QCOMPARE(summary, QStringLiteral("%1 contacts · %2 · checked")
                              .arg(selected)
                              .arg(ExportJob::sizeText(QFileInfo(output).size())));
    }

    void edsBookLoads()
    {
        std::vector<std::string> cards;
        for (const char *name : {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra"}) {
            const QStringList parts = QString::fromLatin1(name).split(QLatin1Char(' '));
            cards.push_back(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%2;%1;;;\r\nFN:%1 %2\r\n"
                                           "TEL;TYPE=CELL:+44 20 7946 0000\r\nEND:VCARD\r\n")
                                .arg(parts[0], parts[1])
                                .toStdString());
        }
        QString error;
        QVERIFY2(test::addToSystemBook(cards, &error, std::size_t(0)), qPrintable(error));
        start(QStringLiteral("eds:"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        QCOMPARE(model()->contactCount(), 4);
        QTRY_COMPARE(rows().size(), 4);
        QStringList names;
        for (QQuickItem *row : rows())
            names << row->property("displayName").toString();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Ada Lovelace"), QStringLiteral("Alan Turing"),
                                     QStringLiteral("Edsger Dijkstra"), QStringLiteral("Grace Hopper")}));
        click(QStringLiteral("selectAllButton"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
    }

    void emptyBookShowsThePlaceholder()
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty-book"));
        QDir().mkpath(empty);
        start(QStringLiteral("vdir:") + empty, ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        QVERIFY(item(QStringLiteral("emptyPlaceholder"))->isVisible());
        QVERIFY(!item(QStringLiteral("exportButton"))->isEnabled());
        shot(QStringLiteral("empty"));
    }

    // While the book is being read the list is empty and the placeholder shows. A FIFO holds the
    // read until the test writes the cards.
    void loadingShowsThePlaceholder()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("slow.vcf"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        start(QStringLiteral("file:") + fifo, ContactsAccess::AuthorizationStatus::Authorized);
        QCOMPARE(model()->state(), MenuViewModel::State::FetchingContacts);
        QVERIFY(item(QStringLiteral("emptyPlaceholder"))->isVisible());
        shot(QStringLiteral("loading"));
        QFile writer(fifo);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
        writer.close();
        waitForLoad();
        QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
    }

    // Refused access: the alert, "Open Settings" to the permissions page, and the access check again
    // once the page is left.
    void permissionAlertLeadsToThePermissionsPage()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Denied);
        QTRY_VERIFY(model()->shouldShowAlert());
        QCOMPARE(model()->state(), MenuViewModel::State::PermissionDenied);
        QTRY_VERIFY(findNamed(m_window->contentItem(), QStringLiteral("alertTitle")));
        QQuickItem *overlay = m_window->contentItem();
        QCOMPARE(findNamed(overlay, QStringLiteral("alertTitle"))->property("text").toString(),
                 QStringLiteral("Permission required"));
        QCOMPARE(findNamed(overlay, QStringLiteral("alertMessage"))->property("text").toString(),
                 QStringLiteral("Pellumo needs access to your contacts in order to work. Please revise your "
                                "permission settings and try again."));
        QCOMPARE(findNamed(overlay, QStringLiteral("alertButton"))->property("contentItem").value<QQuickItem *>()
                     ->property("text").toString(),
                 QStringLiteral("Open Settings"));
        shot(QStringLiteral("permission-alert"));

        clickAt(findNamed(overlay, QStringLiteral("alertButton")));
        QTRY_VERIFY(!model()->shouldShowAlert());
        QCOMPARE(model()->state(), MenuViewModel::State::PermissionPending);
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("appPermissionsPage"))));

        // Turned on there, the list loads once the page is left.
        ContactsAccess::setAuthorizationStatus(ContactsAccess::AuthorizationStatus::Authorized);
        click(QStringLiteral("permissionsBack"));
        waitForLoad();
        QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
    }

    // A failed export: the "Error" alert, no share sheet; "OK" returns to the list with the selection
    // kept.
    // Closing the share sheet, with Escape or Cancel, gives the keyboard focus back to the export
    // button, with its focus ring when the keyboard had brought it there.
    void focusReturnsToTheExportButton_data()
    {
        QTest::addColumn<bool>("byKeyboard"); // the export button reached with Shift+Tab and Enter
        QTest::addColumn<QString>("close");   // "Escape" or "Cancel"
        QTest::newRow("keyboard, Escape") << true << "Escape";
        QTest::newRow("keyboard, Cancel") << true << "Cancel";
        QTest::newRow("click, Cancel") << false << "Cancel";
    }
    void focusReturnsToTheExportButton()
    {
        QFETCH(bool, byKeyboard);
        QFETCH(QString, close);
        UserSettings::shared().setDidRequest(true); // no feedback form afterwards
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        click(QStringLiteral("selectAllButton"));
        QQuickItem *exportButton = item(QStringLiteral("exportButton"));
        QTRY_VERIFY(exportButton->isEnabled());
        if (byKeyboard) {
            exportButton->forceActiveFocus(Qt::BacktabFocusReason);
            QTest::keyClick(m_window, Qt::Key_Return);
        } else {
            click(QStringLiteral("exportButton"));
        }
        QTRY_VERIFY(ShareSheet::current());
        QTRY_VERIFY(item(QStringLiteral("shareSheet")));
        // The sheet took the focus: its first target.
        QTRY_VERIFY(m_window->activeFocusItem() &&
                    m_window->activeFocusItem()->objectName() == QStringLiteral("shareActivity:") + ShareSheet::saveToFiles);
        if (close == QLatin1String("Escape"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else
            click(QStringLiteral("shareCancelButton"));
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        QTRY_COMPARE(m_window->activeFocusItem(), exportButton);
        QCOMPARE(exportButton->property("visualFocus").toBool(), byKeyboard);
    }

    // The search field shows a focus ring like the other controls.
    void searchFieldShowsItsFocus()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        QQuickItem *ring = item(QStringLiteral("searchFocusRing"));
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
        QVERIFY(ring->isVisible());
    }

    void exportErrorAlertKeepsSelection()
    {
        start(QStringLiteral("sample"), ContactsAccess::AuthorizationStatus::Authorized);
        waitForLoad();
        clickAt(rows().constFirst());
        clickAt(rows().at(1));
        // The outputs directory replaced by a file: nothing can be written there.
        const QString outputs = FileSystem::shared().outputsURL().toLocalFile();
        QVERIFY(QDir(outputs).removeRecursively());
        QFile blocker(outputs.endsWith(QLatin1Char('/')) ? outputs.chopped(1) : outputs);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        click(QStringLiteral("exportButton"));
        QCOMPARE(model()->state(), MenuViewModel::State::ExportFailed);
        QQuickItem *overlay = m_window->contentItem();
        QTRY_VERIFY(findNamed(overlay, QStringLiteral("alertTitle")) &&
                    findNamed(overlay, QStringLiteral("alertTitle"))->isVisible());
        QCOMPARE(findNamed(overlay, QStringLiteral("alertTitle"))->property("text").toString(),
                 QStringLiteral("Error"));
        QCOMPARE(findNamed(overlay, QStringLiteral("alertMessage"))->property("text").toString(),
                 QStringLiteral("It was not possible to export these contacts. try again."));
        QVERIFY(!ShareSheet::current());
        shot(QStringLiteral("error-alert"));

        clickAt(findNamed(overlay, QStringLiteral("alertButton")));
        QTRY_VERIFY(!model()->shouldShowAlert());
        QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
        QCOMPARE(model()->selectedCount(), 2);
        QVERIFY(blocker.remove());
    }
};

QTEST_MAIN(MenuViewTest)
#include "MenuViewTest.moc"
