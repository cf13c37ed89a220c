// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The share sheet in a real window: its targets (clipboard, helper programs, saving), its completion
// for a share, a cancel and a failure, and where it appears on a phone and on a tablet.
#include "app/PellumoApp.h"
#include "ui/sharesheet/ShareSheet.h"
#include "QuickItems.h"
#include "ui/AppQmlTypes.h"
#include "linux/device/Device.h"
#include "linux/portal/FileChooserPortal.h"
#include "core/system/FileSystem.h"
#include "ui/common/Notice.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheetQmlTypes.h"

#include <QAccessible>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

struct Outcome
{
    int calls = 0;
    QString activityType;
    bool completed = false;
    QVariantList returnedItems;
    QString error;
};

using test::findNamed;

// A desktop portal's file chooser on the test's session bus, on a connection of its own: it notes
// what it was asked and answers with `chosenUri` (or a cancel when empty), as the real one does,
// through a Response signal on the request object.
class FakeFileChooserPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    explicit FakeFileChooserPortal(QString chosenUri) : m_chosenUri(std::move(chosenUri)) {}
    ~FakeFileChooserPortal() override
    {
        m_bus.unregisterService(FileChooserPortal::service);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    bool start()
    {
        return m_bus.isConnected() &&
               m_bus.registerObject(FileChooserPortal::path, this, QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(FileChooserPortal::service);
    }

    int calls = 0;
    QVariantMap options;

public slots:
    QDBusObjectPath SaveFile(const QString &, const QString &, const QVariantMap &options, const QDBusMessage &call)
    {
        ++calls;
        this->options = options;
        QString sender = call.service();
        sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = FileChooserPortal::path + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        QTimer::singleShot(20, this, [this, request] {
            QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            response << uint(m_chosenUri.isEmpty() ? 1 : 0)
                     << QVariantMap{{QStringLiteral("uris"), QStringList{m_chosenUri}}};
            m_bus.send(response);
        });
        return QDBusObjectPath(request);
    }

private:
    QString m_chosenUri;
    QDBusConnection m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
};

} // namespace

class ShareSheetTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;
    PellumoApp m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QByteArray m_path;
    std::shared_ptr<int> m_alive;

    QQuickItem *item(const QString &name) const { return findNamed(m_window->contentItem(), name); }

    bool click(const QString &name)
    {
        QQuickItem *target = item(name);
        if (!target || !target->isVisible())
            return false;
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        return true;
    }

    // Presents a sheet for the test file; the outcome is recorded in `outcome`.
    bool present(Outcome &outcome)
    {
        // The outcome lives in the test function; a sheet still open when it ends reports to no one.
        const std::weak_ptr<int> alive = m_alive;
        const bool shown =
            ShareSheet::present({QUrl::fromLocalFile(m_file)},
                                [&outcome, alive](const QString &type, bool completed,
                                                  const QVariantList &items, const QString &error) {
                                    if (alive.expired())
                                        return;
                                    ++outcome.calls;
                                    outcome.activityType = type;
                                    outcome.completed = completed;
                                    outcome.returnedItems = items;
                                    outcome.error = error;
                                });
        return shown && QTest::qWaitFor([this] { return item(QStringLiteral("shareSheet")) != nullptr; });
    }

    // A program of that name in a folder at the front of PATH: it records its arguments and exits
    // with `status`, after printing `output`.
    void fakeProgram(const QString &name, int status, const QString &output = {})
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile script(bin + QLatin1Char('/') + name);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/%2.args'\nprintf '%3'\nexit %4\n")
                .arg(m_dir.path(), name, output)
                .arg(status)
                .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        qputenv("PATH", (bin + QLatin1Char(':')).toUtf8() + m_path);
    }

    // Types `text` into what has the keyboard focus, key by key.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    QStringList recordedArguments(const QString &name) const
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        m_path = qgetenv("PATH");
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Contacts.vcf"));
        m_bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n";
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_bytes);
        // No display: the xdg-utils scripts then fail as they do on a system without a desktop.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void init()
    {
        m_alive = std::make_shared<int>(0);
        qputenv("PATH", m_path);
        QFile::remove(m_dir.filePath(QStringLiteral("bin/bluetooth-sendto")));
        QFile::remove(m_dir.filePath(QStringLiteral("bin/kdeconnect-cli")));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        prepareQmlEngine(*m_engine, &m_app);
        m_engine->loadData(
            "import QtQuick\nimport Pellumo\nWindow { width: 390; height: 844; visible: true; Presentations {} }");
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        m_alive.reset();
        if (m_app.presenter().isPresenting()) {
            bool gone = false;
            m_app.presenter().dismiss([&gone] { gone = true; });
            QTRY_VERIFY(gone);
        }
        m_engine.reset();
        m_window = nullptr;
        Device::setIdiomOverride(std::nullopt);
    }

    void copyPutsTheCardsOnTheClipboard()
    {
        QGuiApplication::clipboard()->clear();
        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::copy));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.activityType, ShareSheet::copy);
        QVERIFY(outcome.completed);
        QVERIFY(outcome.error.isEmpty());
        // The completion runs only once the sheet has gone.
        QVERIFY(!m_app.presenter().isPresenting());
        QVERIFY(!item(QStringLiteral("shareSheet")));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->data(QStringLiteral("text/vcard")), m_bytes);
        // Pasted as text (a note, a chat): the cards themselves.
        QCOMPARE(mime->text().toUtf8(), m_bytes);
        // Pasted as a file: a copy of Pellumo's own, which the next start's clean-up leaves alone.
        const QString copied = ShareSheet::copiedFolder() + QStringLiteral("/Contacts.vcf");
        QCOMPARE(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(copied)});
        FileSystem::shared().createDirectoriesIfNeeded();
        FileSystem::shared().deleteAllFiles();
        QFile file(copied);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_bytes);
        QCOMPARE(QFileInfo(copied).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(ShareSheet::copiedFolder()).permissions() & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // And the window says so.
        QVERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), QStringLiteral("Copied"));
    }

    void cancelReportsNothingShared_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Cancel button") << QStringLiteral("shareCancelButton");
        QTest::newRow("tap outside") << QStringLiteral("shareSheetBackdrop");
    }
    void cancelReportsNothingShared()
    {
        QFETCH(QString, control);
        Outcome outcome;
        QVERIFY(present(outcome));
        if (control == QLatin1String("shareSheetBackdrop")) {
            // Near the top edge, away from the sheet.
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        } else {
            QVERIFY(click(control));
        }
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.activityType.isEmpty());
        QVERIFY(!outcome.completed);
        QVERIFY(outcome.returnedItems.isEmpty());
        QVERIFY(outcome.error.isEmpty());
        QVERIFY(!m_app.presenter().isPresenting());
    }

    // The window closes under an open sheet (the application quits): the sheet counts as cancelled,
    // and what its completion does, such as presenting something else, meets no half-destroyed
    // window.
    void windowClosingUnderTheSheetIsACancel()
    {
        int calls = 0;
        bool presentedAgain = true;
        QVERIFY(ShareSheet::present({QUrl::fromLocalFile(m_file)},
                                    [&](const QString &, bool completed, const QVariantList &, const QString &) {
                                        ++calls;
                                        QVERIFY(!completed);
                                        presentedAgain =
                                            m_app.presenter().present(Presentation::FeedbackForm, {}, {});
                                    }));
        QVERIFY(QTest::qWaitFor([this] { return item(QStringLiteral("shareSheet")) != nullptr; }));
        m_engine.reset();
        m_window = nullptr;
        QTRY_COMPARE(calls, 1);
        QVERIFY(!presentedAgain);
        QVERIFY(!m_app.presenter().isPresenting());
    }

    // Without a desktop the xdg-utils scripts fail: the sheet says why in plain words, with the
    // detail on request, above the sheet so that no row moves; it stays, and the error goes when
    // the user tries again. Closing it then reports the failure, never a success.
    void failingTargetReportsItsError_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("said");
        QTest::newRow("Email") << ShareSheet::email << "xdg-email" << "No mail app is set up on this computer";
        QTest::newRow("Open with")
            << ShareSheet::openWith << "xdg-open" << "No app on this computer opens vCard files";
    }
    void failingTargetReportsItsError()
    {
        QFETCH(QString, activity);
        QFETCH(QString, program);
        QFETCH(QString, said);
        Outcome outcome;
        QVERIFY(present(outcome));
        auto rowPlaces = [this] {
            QList<QRectF> places;
            for (const QVariant &entry : ShareSheet::current()->activities()) {
                QQuickItem *row = item(QStringLiteral("shareActivity:") + entry.toMap().value("type").toString());
                places << row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            }
            QQuickItem *cancel = item(QStringLiteral("shareCancelButton"));
            places << cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
            return places;
        };
        const QList<QRectF> before = rowPlaces();
        QSignalSpy errors(ShareSheet::current(), &ShareSheet::errorTextChanged);
        QVERIFY(click(QStringLiteral("shareActivity:") + activity));
        QTRY_COMPARE(errors.count(), 1);
        QTRY_VERIFY(item(QStringLiteral("shareSheetError"))->isVisible());
        const QString shown = item(QStringLiteral("shareSheetError"))->property("text").toString();
        QCOMPARE(shown, said);
        QCOMPARE(rowPlaces(), before);
        // The error card sits above the sheet, clear of it.
        QQuickItem *card = item(QStringLiteral("shareSheetErrorCard"));
        QQuickItem *panel = item(QStringLiteral("shareSheetPanel"));
        QVERIFY(card->mapToScene(QPointF(0, card->height())).y() <= panel->mapToScene(QPointF(0, 0)).y());
        // The technical detail, on request.
        QVERIFY(!item(QStringLiteral("shareSheetErrorDetail"))->isVisible());
        QVERIFY(click(QStringLiteral("shareSheetErrorDetailButton")));
        QTRY_VERIFY(item(QStringLiteral("shareSheetErrorDetail"))->isVisible());
        const QString detail = item(QStringLiteral("shareSheetErrorDetail"))->property("text").toString();
        QVERIFY2(detail.contains(program) && detail.contains(QLatin1String("no program to handle it")),
                 qPrintable(detail));
        QCOMPARE(outcome.calls, 0);
        QVERIFY(m_app.presenter().isPresenting());

        // Trying again clears it at once.
        QVERIFY(click(QStringLiteral("shareActivity:") + activity));
        QCOMPARE(ShareSheet::current()->errorText(), QString());
        QTRY_VERIFY(!item(QStringLiteral("shareSheetErrorCard"))->isVisible());
        QTRY_COMPARE(ShareSheet::current()->errorText(), said);

        QVERIFY(click(QStringLiteral("shareCancelButton")));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.activityType, activity);
        QVERIFY(!outcome.completed);
        QCOMPARE(outcome.error, shown);
    }

    // KDE Connect and Bluetooth appear only where their programs are installed, and are run with the
    // file as an argument of their own.
    void optionalTargetsFollowInstalledPrograms()
    {
        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(!ShareSheet::current()->activityTypes().contains(ShareSheet::bluetooth));
        QVERIFY(!ShareSheet::current()->activityTypes().contains(ShareSheet::kdeConnect));
        QVERIFY(click(QStringLiteral("shareCancelButton")));
        QTRY_COMPARE(outcome.calls, 1);

        fakeProgram(QStringLiteral("bluetooth-sendto"), 0);
        fakeProgram(QStringLiteral("kdeconnect-cli"), 0, QStringLiteral("phone-1\\n"));
        outcome = {};
        QVERIFY(present(outcome));
        QVERIFY(ShareSheet::current()->activityTypes().contains(ShareSheet::bluetooth));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::bluetooth));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.activityType, ShareSheet::bluetooth);
        QVERIFY(outcome.completed);
        QCOMPARE(recordedArguments(QStringLiteral("bluetooth-sendto")), QStringList{m_file});

        outcome = {};
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::kdeConnect));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.completed);
        QCOMPARE(recordedArguments(QStringLiteral("kdeconnect-cli")),
                 (QStringList{QStringLiteral("--list-available"), QStringLiteral("--id-only"),
                              QStringLiteral("--device"), QStringLiteral("phone-1"),
                              QStringLiteral("--share"), m_file}));
    }

    void kdeConnectWithoutDeviceFails()
    {
        fakeProgram(QStringLiteral("kdeconnect-cli"), 0, QString());
        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::kdeConnect));
        QTRY_COMPARE(ShareSheet::current()->errorText(),
                     QStringLiteral("No KDE Connect device is reachable"));
        QCOMPARE(outcome.calls, 0);
    }

    // Without a desktop portal, Save to… opens the sheet's own save dialog in the documents folder
    // (here: home), with the file's name to type over. What the user types is what gets saved,
    // with ".vcf" added where it has no extension, in the folder the user went to, with the
    // user's usual file mode (it is their file, not Pellumo's).
    void saveDialogSavesWhereTheUserSays_data()
    {
        QTest::addColumn<QString>("subfolder"); // opened in the dialog first; empty: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allFiles");
        QTest::addColumn<QString>("saved"); // relative to home; empty: nothing saved

        QTest::newRow("suggested name") << "" << "" << false << "Contacts.vcf";
        QTest::newRow("typed name") << "" << "Backup2.vcf" << false << "Backup2.vcf";
        QTest::newRow("name without extension") << "" << "Backup3" << false << "Backup3.vcf";
        QTest::newRow("all files: as typed") << "" << "notes.txt" << true << "notes.txt";
        QTest::newRow("into a subfolder, name kept") << "Backups" << "Family" << false << "Backups/Family.vcf";
        QTest::newRow("cancel") << "" << "Cancelled.vcf" << false << "";
    }
    void saveDialogSavesWhereTheUserSays()
    {
        QFETCH(QString, subfolder);
        QFETCH(QString, typed);
        QFETCH(bool, allFiles);
        QFETCH(QString, saved);

        const QString home = QDir::homePath();
        QVERIFY(QDir(home).mkpath(QStringLiteral("Backups")));
        const mode_t previousMask = ::umask(022);
        auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });

        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::saveToFiles));
        QTRY_VERIFY(item(QStringLiteral("saveDialog")) && item(QStringLiteral("saveDialog"))->isVisible());
        QQuickItem *name = item(QStringLiteral("saveDialogName"));
        QCOMPARE(name->property("text").toString(), QStringLiteral("Contacts.vcf"));
        QVERIFY(name->hasActiveFocus());
        if (!typed.isEmpty()) {
            // The name's stem is selected: typing replaces it.
            QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
            type(typed);
        }
        if (allFiles)
            QVERIFY(click(QStringLiteral("saveDialogAllFiles")));
        if (!subfolder.isEmpty()) {
            const QString entry = QStringLiteral("saveDialogEntry:") + subfolder;
            QTRY_VERIFY(item(entry));
            QVERIFY(click(entry));
            QTRY_VERIFY(item(QStringLiteral("saveDialogFolder"))->property("text").toString().endsWith(subfolder));
            QCOMPARE(name->property("text").toString(), typed);
        }
        QVERIFY(click(saved.isEmpty() ? QStringLiteral("saveDialogCancel") : QStringLiteral("saveDialogSave")));

        if (saved.isEmpty()) {
            // Back to the sheet, as it was: no error, nothing written, nothing reported.
            QTRY_VERIFY(!item(QStringLiteral("saveDialog"))->isVisible());
            QCOMPARE(ShareSheet::current()->runningActivity(), QString());
            QVERIFY(!item(QStringLiteral("shareSheetErrorCard"))->isVisible());
            QVERIFY(!QFile::exists(home + QLatin1Char('/') + typed));
            QTest::qWait(50);
            QCOMPARE(outcome.calls, 0);
            return;
        }
        const QString target = home + QLatin1Char('/') + saved;
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.activityType, ShareSheet::saveToFiles);
        QVERIFY(outcome.completed);
        QCOMPARE(outcome.returnedItems, QVariantList{QUrl::fromLocalFile(target)});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_bytes);
        QCOMPARE(QFileInfo(target).permissions() & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(QFile::remove(target));
    }

    // The dialog lists a file's size the way the export's summary states sizes (decimal units,
    // "1 byte"), not with a "(s)" or binary kilobytes.
    void saveDialogListsSizesLikeTheSummary_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one byte") << 1 << "1 byte";
        QTest::newRow("bytes") << 999 << "999 bytes";
        QTest::newRow("megabytes") << 1100000 << "1.1 MB";
    }
    void saveDialogListsSizesLikeTheSummary()
    {
        QFETCH(int, size);
        QFETCH(QString, shown);
        const QString fileName = QStringLiteral("Sized%1.vcf").arg(size);
        const QString path = QDir::homePath() + QLatin1Char('/') + fileName;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        auto removeFile = qScopeGuard([path] { QFile::remove(path); });

        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::saveToFiles));
        const QString entry = QStringLiteral("saveDialogEntry:") + fileName;
        QTRY_VERIFY(item(entry));
        QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(item(entry));
        QVERIFY(announced);
        const QString details = announced->text(QAccessible::Description);
        QVERIFY2(details.startsWith(shown + QStringLiteral(" · ")), qPrintable(details));
        QVERIFY(click(QStringLiteral("saveDialogCancel")));
        QTRY_VERIFY(!item(QStringLiteral("saveDialog"))->isVisible());
    }

    // A name that is taken asks once more before it is replaced.
    void saveDialogAsksBeforeReplacing()
    {
        const QString target = QDir::homePath() + QStringLiteral("/Taken.vcf");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::saveToFiles));
        QTRY_VERIFY(item(QStringLiteral("saveDialog"))->isVisible());
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("Taken"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(item(QStringLiteral("saveDialogReplaceWarning")) &&
                    item(QStringLiteral("saveDialogReplaceWarning"))->isVisible());
        QCOMPARE(outcome.calls, 0);
        QVERIFY(click(QStringLiteral("saveDialogSave")));
        QTRY_COMPARE(outcome.calls, 1);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_bytes);
    }

    // Where a desktop portal runs, Save to… is its file chooser: asked with the suggested name and
    // folder, its answer saved; a cancel leaves the sheet as it was.
    void saveThroughTheDesktopPortal_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("chosen") << false;
        QTest::newRow("cancelled") << true;
    }
    void saveThroughTheDesktopPortal()
    {
        QFETCH(bool, cancel);
        const QString target = m_dir.filePath(QStringLiteral("From the portal.vcf"));
        FakeFileChooserPortal portal(cancel ? QString() : QUrl::fromLocalFile(target).toString());
        QVERIFY(portal.start());
        QVERIFY(FileChooserPortal::isAvailable());

        Outcome outcome;
        QVERIFY(present(outcome));
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::saveToFiles));
        QTRY_COMPARE(portal.calls, 1);
        QCOMPARE(portal.options.value(QStringLiteral("current_name")).toString(), QStringLiteral("Contacts.vcf"));
        QCOMPARE(portal.options.value(QStringLiteral("current_folder")).toByteArray(),
                 QFile::encodeName(QDir::homePath()) + '\0');
        QVERIFY(!item(QStringLiteral("saveDialog"))->isVisible());
        if (cancel) {
            QTRY_COMPARE(ShareSheet::current()->runningActivity(), QString());
            QCOMPARE(ShareSheet::current()->errorText(), QString());
            QCOMPARE(outcome.calls, 0);
            return;
        }
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.completed);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_bytes);
    }

    void presentsNothingWithoutWindowOrWhileBusy()
    {
        Outcome first;
        QVERIFY(present(first));
        Outcome second;
        QVERIFY(
            !ShareSheet::present({QUrl::fromLocalFile(m_file)}, [&second](auto &&...) { ++second.calls; }));
        QVERIFY(click(QStringLiteral("shareCancelButton")));
        QTRY_COMPARE(first.calls, 1);

        m_engine.reset();
        QVERIFY(
            !ShareSheet::present({QUrl::fromLocalFile(m_file)}, [&second](auto &&...) { ++second.calls; }));
        QTest::qWait(50);
        QCOMPARE(second.calls, 0);
    }

    // On a tablet the sheet is a popover whose arrow points at the centre of the root view; on a
    // phone it sits at the bottom.
    void placementFollowsTheIdiom_data()
    {
        QTest::addColumn<int>("idiom");
        QTest::newRow("phone") << int(Device::Idiom::Phone);
        QTest::newRow("tablet") << int(Device::Idiom::Pad);
    }
    void placementFollowsTheIdiom()
    {
        QFETCH(int, idiom);
        Device::setIdiomOverride(Device::Idiom(idiom));
        Outcome outcome;
        QVERIFY(present(outcome));
        QQuickItem *sheet = item(QStringLiteral("shareSheet"));
        QQuickItem *panel = item(QStringLiteral("shareSheetPanel"));
        QVERIFY(sheet && panel);
        const QRectF inWindow = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        const QPointF centre(m_window->width() / 2.0, m_window->height() / 2.0);
        if (Device::Idiom(idiom) == Device::Idiom::Pad) {
            QVERIFY(sheet->property("popover").toBool());
            QCOMPARE(sheet->property("sourceRect").toRectF(), QRectF(centre, QSizeF(0, 0)));
            QCOMPARE(inWindow.center().x(), centre.x());
            QVERIFY(inWindow.top() > centre.y() && inWindow.top() < centre.y() + 20);
        } else {
            QVERIFY(!sheet->property("popover").toBool());
            QCOMPARE(inWindow.bottom(), m_window->height() - 8.0);
            QVERIFY(item(QStringLiteral("shareCancelButton"))->isVisible());
            // The sheet stands on a tray from its top to the window's bottom edge, side to side:
            // nothing of the screen beneath (the blue export button) shows between its cards.
            QQuickItem *tray = item(QStringLiteral("shareSheetTray"));
            QVERIFY(tray && tray->isVisible());
            const QRectF trayInWindow = tray->mapRectToScene(QRectF(0, 0, tray->width(), tray->height()));
            QVERIFY(trayInWindow.top() < inWindow.top());
            QVERIFY(trayInWindow.bottom() >= m_window->height());
            QCOMPARE(trayInWindow.left(), 0.0);
            QCOMPARE(trayInWindow.width(), qreal(m_window->width()));
        }
        // Closed from outside (here: by the presenter), the sheet reports a cancel.
        bool gone = false;
        m_app.presenter().dismiss([&gone] { gone = true; });
        QTRY_VERIFY(gone);
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(!outcome.completed);
        QVERIFY(!ShareSheet::current());
    }
};

QTEST_MAIN(ShareSheetTest)
#include "ShareSheetTest.moc"
