// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform's store-review prompt (its limit kept in the platform's state file, the real sheet
// clicked offscreen) and the URL opener's "can open" answer from the real xdg-mime registry.
#include "RecordingUrlOpener.h"

#include "app/PellumoApp.h"
#include "linux/review/ReviewLimiter.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/Notice.h"
#include "ui/common/Presenter.h"
#include "ui/feedback/StoreReview.h"
#include "linux/urlopener/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace pellumo;

namespace {

void click(QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Looks through the visual tree (Repeater delegates are not QObject children of their parents).
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QStringList storedPrompts()
{
    return QSettings(StateFileReviewLimiter::stateFilePath(), QSettings::IniFormat)
        .value("StoreReview/prompts")
        .toStringList();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

} // namespace

class StoreReviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void promptLimit_data();
    void promptLimit();
    void threePromptsThenNone();
    void answers_data();
    void answers();
    void refusedWhileSomethingIsPresented();

    void canOpen_data();
    void canOpen();
    void openHandsTheUrlToTheDesktop();

private:
    void dismissAll();
    // Asks `review` (the application's when null) for the prompt; the prompt when it shows.
    QQuickItem *requestPrompt(StoreReview *review = nullptr);

    // The application with its Linux adapters: the state file's limiter, the xdg-open opener.
    PellumoApp m_app;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

void StoreReviewTest::initTestCase()
{
    prepareQmlEngine(m_engine, &m_app);
    m_engine.loadData("import QtQuick\nimport Pellumo\n"
                      "Window { width: 390; height: 844; visible: true; color: \"white\"; Presentations {} }");
    QCOMPARE(m_engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(StateFileReviewLimiter::stateFilePath().startsWith(qEnvironmentVariable("XDG_STATE_HOME")));
}

void StoreReviewTest::init()
{
    QSettings state(StateFileReviewLimiter::stateFilePath(), QSettings::IniFormat);
    state.remove(QStringLiteral("StoreReview"));
}

void StoreReviewTest::cleanup()
{
    dismissAll();
}

void StoreReviewTest::dismissAll()
{
    if (!m_app.presenter().isPresenting())
        return;
    m_app.presenter().dismiss();
    QTRY_VERIFY(!m_app.presenter().isPresenting());
}

QQuickItem *StoreReviewTest::requestPrompt(StoreReview *review)
{
    (review ? *review : m_app.storeReview()).requestReview(m_window);
    QQuickItem *item = m_app.presenter().presentedItem();
    return item && findItem(item, QStringLiteral("reviewCard")) ? item : nullptr;
}

void StoreReviewTest::promptLimit_data()
{
    QTest::addColumn<QStringList>("earlier"); // days ago, or a raw entry
    QTest::addColumn<bool>("shown");

    QTest::newRow("never prompted") << QStringList{} << true;
    QTest::newRow("two this year") << QStringList{"300", "2"} << true;
    QTest::newRow("three this year") << QStringList{"364", "100", "1"} << false;
    QTest::newRow("three, one older than a year") << QStringList{"366", "100", "1"} << true;
    QTest::newRow("unreadable entries do not count") << QStringList{"x:garbage", "x:", "100", "1"} << true;
}

void StoreReviewTest::promptLimit()
{
    QFETCH(QStringList, earlier);
    QFETCH(bool, shown);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList entries;
    for (const QString &entry : earlier)
        entries.append(entry.startsWith(QLatin1String("x:"))
                           ? entry.mid(2)
                           : now.addDays(-entry.toInt()).toString(Qt::ISODate));
    {
        QSettings state(StateFileReviewLimiter::stateFilePath(), QSettings::IniFormat);
        state.setValue(QStringLiteral("StoreReview/prompts"), entries);
        // Another part of the platform keeps its state in the same file.
        state.setValue(QStringLiteral("Contacts/decision"), QStringLiteral("granted"));
    }

    QCOMPARE(requestPrompt() != nullptr, shown);
    const qsizetype withinYear = StateFileReviewLimiter::promptsWithinPeriod(now).size();
    const QStringList after = storedPrompts();
    if (shown) {
        // Entries older than the period and unreadable ones are dropped when a prompt is recorded.
        QCOMPARE(after.size(), withinYear);
        QVERIFY(QDateTime::fromString(after.last(), Qt::ISODate).secsTo(now) < 60);
    } else {
        QCOMPARE(after, entries);
    }
    QCOMPARE(
        QSettings(StateFileReviewLimiter::stateFilePath(), QSettings::IniFormat).value("Contacts/decision").toString(),
        QStringLiteral("granted"));
}

void StoreReviewTest::threePromptsThenNone()
{
    // A review built as the application builds its own, with an opener that records.
    RecordingUrlOpener opener;
    StoreReview review(m_app.presenter(), m_app.reviewLimiter(), opener);
    for (int i = 0; i < ReviewLimiter::maxPromptsPerPeriod; ++i) {
        QQuickItem *prompt = requestPrompt(&review);
        QVERIFY2(prompt, qPrintable(QStringLiteral("prompt %1 not shown").arg(i + 1)));
        click(findItem(prompt, QStringLiteral("reviewNotNow")));
        QTRY_VERIFY(!m_app.presenter().isPresenting());
    }
    QVERIFY(!requestPrompt(&review));
    QVERIFY(!requestPrompt()); // the application's own counts in the same file
    QVERIFY(!m_app.presenter().isPresenting());
    QCOMPARE(storedPrompts().size(), ReviewLimiter::maxPromptsPerPeriod);
    QVERIFY(opener.opened.isEmpty());
}

void StoreReviewTest::answers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("xdgOpenExit"); // what xdg-open answers: 0 opened, 3 no program for it
    QTest::addColumn<QStringList>("handedOver");
    QTest::addColumn<QString>("notice");

    // The component id as the software centres look it up: in its case, not lower-cased as a host.
    const QStringList storePage{QStringLiteral("appstream:org.pellumo.Pellumo")};
    QTest::newRow("one star") << "reviewStar1" << 0 << storePage << "";
    QTest::newRow("not now") << "reviewNotNow" << 0 << QStringList{} << "";
    QTest::newRow("four stars, no software centre")
        << "reviewStar4" << 3 << storePage << "No software centre is set up on this computer";
}

void StoreReviewTest::answers()
{
    QFETCH(QString, button);
    QFETCH(int, xdgOpenExit);
    QFETCH(QStringList, handedOver);
    QFETCH(QString, notice);

    // The system opener, with an xdg-open that notes what it is given and answers as told.
    const QString bin = QDir::homePath() + QStringLiteral("/bin");
    const QString note = bin + QStringLiteral("/xdg-open-called-with");
    QFile::remove(note);
    writeFile(bin + QStringLiteral("/xdg-open"),
              QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"%1\"\nexit %2\n")
                  .arg(note)
                  .arg(xdgOpenExit)
                  .toUtf8());
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

    QSignalSpy shown(&m_app.presenter(), &Presenter::presentationFinished);
    QQuickItem *prompt = requestPrompt();
    QVERIFY(prompt);
    QVERIFY(shown.wait());

    click(findItem(prompt, button));
    QTRY_VERIFY(!m_app.presenter().isPresenting());
    if (!handedOver.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note), 10000);
    if (!notice.isEmpty()) {
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), notice);
    }
    QTest::qWait(200); // time for a wrong call or a wrong notice to show
    QFile called(note);
    QCOMPARE(called.open(QIODevice::ReadOnly) ? QString::fromUtf8(called.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList{},
             handedOver);
    if (notice.isEmpty())
        QVERIFY(!Notice::current());
}

void StoreReviewTest::refusedWhileSomethingIsPresented()
{
    QQmlComponent other(&m_engine);
    other.setData("import QtQuick\nItem { objectName: \"other\" }", QUrl());
    QVERIFY(m_app.presenter().present(&other, {}));
    QVERIFY(!requestPrompt());
    QCOMPARE(m_app.presenter().presentedItem()->objectName(), QStringLiteral("other"));
    // A prompt the platform did not show does not count against the limit.
    QVERIFY(storedPrompts().isEmpty());
}

void StoreReviewTest::canOpen_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("canOpen");

    QTest::newRow("registered scheme") << QUrl("x-pellumo-test:hello") << true;
    QTest::newRow("registered, upper case") << QUrl("X-PELLUMO-TEST://host/path") << true;
    QTest::newRow("no handler") << QUrl("x-pellumo-nothing:hello") << false;
    QTest::newRow("no scheme") << QUrl("just/a/path") << false;
    QTest::newRow("invalid") << QUrl() << false;
}

void StoreReviewTest::canOpen()
{
    QFETCH(QUrl, url);
    QFETCH(bool, canOpen);

    // A handler registered the way desktop environments do it: a desktop file and mimeapps.list.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!dataHome.isEmpty() && !configHome.isEmpty());
    writeFile(dataHome + QStringLiteral("/applications/pellumo-test-handler.desktop"),
              "[Desktop Entry]\nType=Application\nName=Test handler\nExec=true %u\n"
              "MimeType=x-scheme-handler/x-pellumo-test;\n");
    writeFile(configHome + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/x-pellumo-test=pellumo-test-handler.desktop\n");

    XdgUrlOpener opener;
    QCOMPARE(opener.canOpen(url), canOpen);
    // Only well-formed schemes reach xdg-mime at all.
    QVERIFY(XdgUrlOpener::registeredHandler(QStringLiteral("x-pellumo-test;true")).isEmpty());
    QVERIFY(XdgUrlOpener::registeredHandler(QStringLiteral("../x-pellumo-test")).isEmpty());
    QCOMPARE(XdgUrlOpener::registeredHandler(QStringLiteral("x-pellumo-test")),
             QStringLiteral("pellumo-test-handler.desktop"));
}

void StoreReviewTest::openHandsTheUrlToTheDesktop()
{
    // xdg-open hands web addresses to $BROWSER: a script that notes what it was given.
    const QString dir = qEnvironmentVariable("HOME");
    const QString script = dir + QStringLiteral("/browser.sh");
    const QString note = dir + QStringLiteral("/browser-called-with");
    writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/browser-called-with\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", script.toLocal8Bit());

    XdgUrlOpener opener;
    opener.open(QUrl(QStringLiteral("https://pellumo.org/privacy?x=1&y=a%20b")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note), 10000);
    QFile called(note);
    QVERIFY(called.open(QIODevice::ReadOnly));
    QCOMPARE(called.readAll(), QByteArray("https://pellumo.org/privacy?x=1&y=a%20b"));
    qunsetenv("BROWSER");
}

QTEST_MAIN(StoreReviewTest)
#include "StoreReviewTest.moc"
