// The share sheet in a real window: its targets (clipboard, helper programs, saving), its completion
// for a share, a cancel and a failure, and where it appears on a phone and on a tablet.
#include "platform/ShareSheet.h"
#include "QuickItems.h"
#include "app/AppQmlTypes.h"
#include "platform/Device.h"
#include "platform/Presenter.h"
#include "platform/ShareSheetQmlTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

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

} // namespace

class ShareSheetTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;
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
        prepareQmlEngine(*m_engine);
        m_engine->loadData("import QtQuick\nWindow { width: 390; height: 844; visible: true }");
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        m_alive.reset();
        if (Presenter::shared().isPresenting()) {
            bool gone = false;
            Presenter::shared().dismiss([&gone] { gone = true; });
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
        QVERIFY(!Presenter::shared().isPresenting());
        QVERIFY(!item(QStringLiteral("shareSheet")));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->data(QStringLiteral("text/vcard")), m_bytes);
        QCOMPARE(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(m_file)});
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
        QVERIFY(!Presenter::shared().isPresenting());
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
                                        presentedAgain = Presenter::shared().present(
                                            QUrl(QStringLiteral("qrc:/Pellumo/app/FeedbackForm.qml")), {}, {});
                                    }));
        QVERIFY(QTest::qWaitFor([this] { return item(QStringLiteral("shareSheet")) != nullptr; }));
        m_engine.reset();
        m_window = nullptr;
        QTRY_COMPARE(calls, 1);
        QVERIFY(!presentedAgain);
        QVERIFY(!Presenter::shared().isPresenting());
    }

    // Without a desktop the xdg-utils scripts fail: the sheet shows why and stays; closing it then
    // reports the failure, never a success.
    void failingTargetReportsItsError_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::newRow("Email") << ShareSheet::email;
        QTest::newRow("Open with") << ShareSheet::openWith;
    }
    void failingTargetReportsItsError()
    {
        QFETCH(QString, activity);
        Outcome outcome;
        QVERIFY(present(outcome));
        QSignalSpy errors(ShareSheet::current(), &ShareSheet::errorTextChanged);
        QVERIFY(click(QStringLiteral("shareActivity:") + activity));
        QTRY_COMPARE(errors.count(), 1);
        QTRY_VERIFY(item(QStringLiteral("shareSheetError"))->isVisible());
        const QString shown = item(QStringLiteral("shareSheetError"))->property("text").toString();
        QVERIFY2(shown.contains(QLatin1String("failed")), qPrintable(shown));
        QCOMPARE(outcome.calls, 0);
        QVERIFY(Presenter::shared().isPresenting());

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

    // Save to… asks the file chooser for a place and copies the file there; the saved file is the
    // returned item.
    void saveCopiesTheFileToTheChosenPlace()
    {
        Outcome outcome;
        QVERIFY(present(outcome));
        ShareSheet *sheet = ShareSheet::current();
        QSignalSpy asked(sheet, &ShareSheet::saveLocationRequested);
        QVERIFY(click(QStringLiteral("shareActivity:") + ShareSheet::saveToFiles));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toUrl().fileName(), QStringLiteral("Contacts.vcf"));
        QCOMPARE(sheet->runningActivity(), ShareSheet::saveToFiles);

        const QString target = m_dir.filePath(QStringLiteral("saved/My contacts.vcf"));
        QDir().mkpath(QFileInfo(target).path());
        sheet->saveTo(QUrl::fromLocalFile(target));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.activityType, ShareSheet::saveToFiles);
        QVERIFY(outcome.completed);
        QCOMPARE(outcome.returnedItems, QVariantList{QUrl::fromLocalFile(target)});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), m_bytes);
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
        }
        // Closed from outside (here: by the presenter), the sheet reports a cancel.
        bool gone = false;
        Presenter::shared().dismiss([&gone] { gone = true; });
        QTRY_VERIFY(gone);
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(!outcome.completed);
        QVERIFY(!ShareSheet::current());
    }
};

QTEST_MAIN(ShareSheetTest)
#include "ShareSheetTest.moc"
