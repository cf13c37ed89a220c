// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Pellumo's window read over AT-SPI, the way Orca and other screen readers read it: the real window
// (Main.qml) with the sample book, shown on an X server, its accessible tree fetched from the
// accessibility bus by python3-pyatspi (atspi_dump.py) while this process answers. Runs inside
// atspi-session.sh, which starts the bus. Setting PELLUMO_ATSPI_DUMPS to a folder keeps a readable
// dump of every tree fetched.
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"
#include "RecordingUrlOpener.h"

#include "ui/common/Accessibility.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/feedback/LaunchActionCounter.h"
#include "core/settings/UserDefaults.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QGuiApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <QSet>

#include <functional>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

using test::findNamed;
using test::shownOnScreen;

// Every node below `tree` (itself included) for which `match` holds, depth first.
void collect(const QJsonObject &tree, const std::function<bool(const QJsonObject &)> &match,
             QList<QJsonObject> &out)
{
    if (match(tree))
        out.append(tree);
    for (const QJsonValue &child : tree.value(QLatin1String("children")).toArray())
        collect(child.toObject(), match, out);
}

QList<QJsonObject> nodes(const QJsonObject &tree, const std::function<bool(const QJsonObject &)> &match)
{
    QList<QJsonObject> out;
    collect(tree, match, out);
    return out;
}

QStringList states(const QJsonObject &node)
{
    QStringList out;
    for (const QJsonValue &state : node.value(QLatin1String("states")).toArray())
        out << state.toString();
    return out;
}

bool has(const QJsonObject &node, const char *state)
{
    return states(node).contains(QLatin1String(state));
}

QString role(const QJsonObject &node)
{
    return node.value(QLatin1String("role")).toString();
}

QString name(const QJsonObject &node)
{
    return node.value(QLatin1String("name")).toString();
}

auto withRole(const char *wanted)
{
    return [wanted](const QJsonObject &node) { return role(node) == QLatin1String(wanted); };
}

// The names of the nodes that report the keyboard focus (one, when all is well).
QStringList focusedNames(const QJsonObject &tree)
{
    QStringList out;
    for (const QJsonObject &node : nodes(tree, [](const QJsonObject &n) { return has(n, "focused"); }))
        out << name(node);
    return out;
}

// All names in a subtree, in reading order: what a screen reader can say of it.
QStringList names(const QJsonObject &tree)
{
    QStringList out;
    for (const QJsonObject &node : nodes(tree, [](const QJsonObject &n) { return !name(n).isEmpty(); }))
        out << name(node);
    return out;
}

// One line a node, indented by depth: role "name" [states] {actions} (attributes).
void describe(const QJsonObject &node, int depth, QString &out)
{
    out += QString(depth * 2, QLatin1Char(' ')) + role(node);
    if (!name(node).isEmpty())
        out += QStringLiteral(" \"%1\"").arg(name(node));
    QStringList shown = states(node);
    shown.removeAll(QStringLiteral("enabled"));
    shown.removeAll(QStringLiteral("sensitive"));
    shown.removeAll(QStringLiteral("visible"));
    if (!shown.isEmpty())
        out += QStringLiteral(" [%1]").arg(shown.join(QLatin1Char(' ')));
    QStringList actions;
    for (const QJsonValue &action : node.value(QLatin1String("actions")).toArray())
        actions << action.toString();
    if (!actions.isEmpty())
        out += QStringLiteral(" {%1}").arg(actions.join(QLatin1Char(' ')));
    const QJsonObject attributes = node.value(QLatin1String("attributes")).toObject();
    QStringList position;
    for (const char *key : {"posinset", "setsize"}) {
        if (attributes.contains(QLatin1String(key)))
            position << QStringLiteral("%1=%2").arg(QLatin1String(key), attributes.value(QLatin1String(key)).toString());
    }
    if (!position.isEmpty())
        out += QStringLiteral(" (%1)").arg(position.join(QLatin1Char(' ')));
    out += QLatin1Char('\n');
    for (const QJsonValue &child : node.value(QLatin1String("children")).toArray())
        describe(child.toObject(), depth + 1, out);
}

} // namespace

class AtSpiTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;
    RecordingUrlOpener m_recordingOpener; // outlives the application it is given to
    std::unique_ptr<PellumoApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const QString &objectName) const { return findNamed(m_window->contentItem(), objectName); }
    MenuViewModel *model() const { return test::contactListModel(m_window); }

    void click(const QString &objectName)
    {
        QTRY_VERIFY2(shownOnScreen(item(objectName)), qPrintable(objectName));
        QObject *stack = item(QStringLiteral("contactListBranch"));
        QTRY_VERIFY(!stack || !stack->property("busy").toBool());
        QQuickItem *target = item(objectName);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    // The window's tree as the accessibility bus hands it out; `label` names the dump.
    QJsonObject tree(const QString &label)
    {
        // Let the window settle (fades, the list's first frame) before it is read.
        QTest::qWait(400);
        QProcess dump;
        dump.setProcessChannelMode(QProcess::SeparateChannels);
        QSignalSpy finished(&dump, &QProcess::finished);
        dump.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(PELLUMO_SOURCE_DIR "/tests/a11y/atspi_dump.py"),
                    QString::number(QCoreApplication::applicationPid())});
        // This process answers the reader's questions while it waits.
        if (!finished.wait(60000)) {
            dump.kill();
            dump.waitForFinished();
        }
        const QByteArray said = dump.readAllStandardError();
        if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
            qWarning().noquote() << "atspi_dump.py:" << said;
            return {};
        }
        const QJsonObject root = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
        const QString dir = qEnvironmentVariable("PELLUMO_ATSPI_DUMPS");
        if (!dir.isEmpty()) {
            QString text;
            describe(root, 0, text);
            QFile file(dir + QLatin1Char('/') + label + QStringLiteral(".txt"));
            if (file.open(QIODevice::WriteOnly))
                file.write(text.toUtf8());
        }
        return root;
    }

    // `opener`, when given, is the application's URL opener.
    void start(bool introDone, ContactsAccess::AuthorizationStatus access, bool didRequest = true,
               UrlOpener *opener = nullptr)
    {
        test::storeContactsPermission(access);
        UserSettings::shared().setDidShowIntro(introDone);
        // Unless asked for, nothing of the feedback request gets in the way.
        UserSettings::shared().setDidRequest(didRequest);
        PellumoApp::Parts parts;
        parts.haptics = &m_haptics;
        parts.addressBook = QStringLiteral("sample");
        parts.urlOpener = opener;
        m_window = test::launchMainWindow(m_app, m_engine, std::move(parts));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                 "run inside tests/a11y/atspi-session.sh");
        installAccessibility();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Pellumo"));
    }

    void init()
    {
        UserSettings::shared().setAchievedSuccess(false);
        UserDefaults::standard().removeObjectForKey(UserSettings::relevantActionCountKey);
        resetLaunchActionFlagsForTesting();
    }

    void cleanup()
    {
        if (m_app && m_app->presenter().isPresenting()) {
            bool gone = false;
            m_app->presenter().dismiss([&gone] { gone = true; });
            QTRY_VERIFY(gone);
        }
        m_engine.reset();
        m_app.reset();
        m_window = nullptr;
    }

    // The contact list is a named list of every contact, each a selectable row at its position;
    // rows out of view are not showing; the bar's hidden back button is not in the tree; every
    // control has a name and each action is listed once.
    void contactList()
    {
        start(true, ContactsAccess::AuthorizationStatus::Authorized);
        QTRY_VERIFY_WITH_TIMEOUT(model() && model()->processedContacts(), 30000);
        click(QStringLiteral("contactRow")); // the first row
        QTRY_COMPARE(model()->selectedCount(), 1);
        const QJsonObject root = tree(QStringLiteral("list"));
        QVERIFY(!root.isEmpty());

        const QList<QJsonObject> lists = nodes(root, withRole("list"));
        QCOMPARE(lists.size(), 1);
        const QJsonObject list = lists.constFirst();
        QCOMPARE(name(list), QStringLiteral("Contacts"));
        QVERIFY(has(list, "multiselectable"));
        const QJsonArray rows = list.value(QLatin1String("children")).toArray();
        QCOMPARE(rows.size(), model()->contactCount());
        int showing = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            QCOMPARE(role(row), QStringLiteral("list item"));
            QCOMPARE(row.value(QLatin1String("index")).toInt(), int(i));
            QCOMPARE(name(row), model()->displayNames().at(i));
            QVERIFY(has(row, "selectable"));
            QCOMPARE(has(row, "selected"), i == 0);
            QCOMPARE(has(row, "checked"), i == 0);
            showing += has(row, "showing") ? 1 : 0;
        }
        // What fits the card shows, not the rows far below it.
        QVERIFY2(showing > 5 && showing < 30, qPrintable(QString::number(showing)));
        QVERIFY(!has(rows.last().toObject(), "showing"));

        QVERIFY(nodes(root, [](const QJsonObject &n) { return name(n) == QLatin1String("Back"); }).isEmpty());
        QVERIFY(!nodes(root, [](const QJsonObject &n) { return name(n) == QLatin1String("Pellumo") && role(n) == QLatin1String("label"); }).isEmpty());
        for (const QJsonObject &node : nodes(root, [](const QJsonObject &) { return true; })) {
            QStringList actions;
            for (const QJsonValue &action : node.value(QLatin1String("actions")).toArray())
                actions << action.toString();
            QCOMPARE(actions.size(), QSet<QString>(actions.cbegin(), actions.cend()).size());
            if (QStringList{"push button", "list item", "text", "check box"}.contains(role(node)))
                QVERIFY2(!name(node).trimmed().isEmpty(), qPrintable(role(node)));
            QVERIFY2(role(node) != QLatin1String("unknown"), "an unnamed, roleless item (a scroll bar?) in the tree");
        }
    }

    // The consent dialog: a modal dialog named by its question, its explanation readable, the
    // focus on a choice; the screen beneath is out of the tree.
    void consentDialog()
    {
        start(true, ContactsAccess::AuthorizationStatus::NotDetermined);
        QTRY_VERIFY(item(QStringLiteral("consentCard")) && shownOnScreen(item(QStringLiteral("consentCard"))));
        const QJsonObject root = tree(QStringLiteral("consent-dialog"));
        const QList<QJsonObject> dialogs = nodes(root, withRole("dialog"));
        QCOMPARE(dialogs.size(), 1);
        const QJsonObject dialog = dialogs.constFirst();
        QVERIFY(has(dialog, "modal"));
        QCOMPARE(name(dialog), QStringLiteral("“Pellumo” would like to access your contacts"));
        const QStringList said = names(dialog);
        QVERIFY(said.contains(ContactsAccess::usageDescription()));
        QVERIFY(said.contains(QStringLiteral("Allow")));
        QCOMPARE(focusedNames(root), QStringList{QStringLiteral("Don’t Allow")});
        // Only the dialog is there to read.
        QVERIFY(nodes(root, withRole("list")).isEmpty());
        QVERIFY(nodes(root, [](const QJsonObject &n) { return name(n) == QLatin1String("Select all"); }).isEmpty());
    }

    // The share sheet: a modal dialog with its header's texts, the focus on its first target and
    // nothing of the list beneath; once closed with Escape, the list is back and the focus is on
    // the export button again.
    void shareSheet()
    {
        start(true, ContactsAccess::AuthorizationStatus::Authorized);
        QTRY_VERIFY_WITH_TIMEOUT(model() && model()->processedContacts(), 30000);
        click(QStringLiteral("selectAllButton"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));

        const QJsonObject open = tree(QStringLiteral("share-sheet-open"));
        const QList<QJsonObject> dialogs = nodes(open, withRole("dialog"));
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(has(dialogs.constFirst(), "modal"));
        QCOMPARE(name(dialogs.constFirst()), QStringLiteral("Share Contacts.vcf"));
        const QStringList said = names(dialogs.constFirst());
        for (const QString &text : {QStringLiteral("Contacts.vcf"), QStringLiteral("vCard file"), QStringLiteral("Copy"),
                                    QStringLiteral("Cancel")})
            QVERIFY2(said.contains(text), qPrintable(text));
        QCOMPARE(focusedNames(open), QStringList{QStringLiteral("Save to…")});
        QVERIFY(nodes(open, withRole("list")).isEmpty());

        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        const QJsonObject closed = tree(QStringLiteral("share-sheet-closed"));
        QVERIFY(nodes(closed, withRole("dialog")).isEmpty());
        QCOMPARE(nodes(closed, withRole("list")).size(), 1);
        QCOMPARE(focusedNames(closed), QStringList{model()->exportButtonTitle()});
    }

    // The "Permission required" alert: a modal alert with its title and message, its button
    // focused, nothing beneath it.
    void permissionAlert()
    {
        start(true, ContactsAccess::AuthorizationStatus::Denied);
        QTRY_VERIFY(item(QStringLiteral("alertButton")) && shownOnScreen(item(QStringLiteral("alertButton"))));
        const QJsonObject root = tree(QStringLiteral("permission-alert"));
        const QList<QJsonObject> alerts = nodes(root, withRole("alert"));
        QCOMPARE(alerts.size(), 1);
        QVERIFY(has(alerts.constFirst(), "modal"));
        QCOMPARE(name(alerts.constFirst()), QStringLiteral("Permission required"));
        QVERIFY(alerts.constFirst().value(QLatin1String("description")).toString().startsWith(QLatin1String("Pellumo needs access")));
        QCOMPARE(focusedNames(root), QStringList{QStringLiteral("Open Settings")});
        QVERIFY(nodes(root, withRole("list")).isEmpty());
    }

    // The feedback form and the software centre's review prompt: modal dialogs with their title
    // and message, the focus on an answer, nothing beneath them.
    void feedbackDialogs_data()
    {
        QTest::addColumn<bool>("liked"); // answered positively before: the review prompt comes
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("feedback form") << false << "Enjoying Pellumo?" << "Your answer helps us make Pellumo better."
                                       << "Yes, I like it";
        QTest::newRow("review prompt") << true << "Rate Pellumo" << "Tap a star to rate it in the software centre."
                                       << "Not now";
    }
    void feedbackDialogs()
    {
        QFETCH(bool, liked);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        // The second launch with a relevant action asks; after a positive answer, a review.
        UserDefaults::standard().setInteger(1, UserSettings::relevantActionCountKey);
        UserSettings::shared().setAchievedSuccess(liked);
        start(true, ContactsAccess::AuthorizationStatus::Authorized, /*didRequest=*/liked, &m_recordingOpener);
        QTRY_VERIFY_WITH_TIMEOUT(Presenter::shared().isPresenting(), 30000);
        QTRY_VERIFY(shownOnScreen(Presenter::shared().presentedItem()));
        const QJsonObject root = tree(liked ? QStringLiteral("review-prompt") : QStringLiteral("feedback-form"));
        const QList<QJsonObject> dialogs = nodes(root, withRole("dialog"));
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(has(dialogs.constFirst(), "modal"));
        QCOMPARE(name(dialogs.constFirst()), title);
        QVERIFY(names(dialogs.constFirst()).contains(message));
        QCOMPARE(focusedNames(root), QStringList{focused});
        QVERIFY(nodes(root, withRole("list")).isEmpty());
    }

    // The introduction's texts reach the tree, not only its button; pages covered by the one
    // shown do not.
    void introduction()
    {
        start(false, ContactsAccess::AuthorizationStatus::Authorized);
        QTRY_VERIFY(item(QStringLiteral("introPage1")));
        const QJsonObject root = tree(QStringLiteral("introduction"));
        const QStringList said = names(root);
        QVERIFY(said.contains(QStringLiteral("Welcome to Pellumo")));
        QVERIFY(said.contains(QStringLiteral("The best way to export and backup your contacts")));
        QCOMPARE(said.count(QStringLiteral("Continue")) + said.count(QStringLiteral("Start")), 1);
        QVERIFY(!said.contains(QStringLiteral("Share contacts with ease")));
    }

    // The settings screen: its explanation is readable, and the list it was pushed over is out of
    // the tree.
    void settings()
    {
        start(true, ContactsAccess::AuthorizationStatus::Authorized);
        QTRY_VERIFY_WITH_TIMEOUT(model() && model()->processedContacts(), 30000);
        click(QStringLiteral("settingsLink"));
        QTRY_VERIFY(item(QStringLiteral("privacyCell")) && shownOnScreen(item(QStringLiteral("privacyCell"))));
        QObject *stack = item(QStringLiteral("contactListBranch"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        const QJsonObject root = tree(QStringLiteral("settings"));
        const QStringList said = names(root);
        QVERIFY(said.contains(QStringLiteral("Pellumo collects only anonymous data in order to improve the app usage.")));
        QVERIFY(said.contains(QStringLiteral("More apps")));
        QVERIFY(said.contains(QStringLiteral("Back")));
        QVERIFY(nodes(root, withRole("list")).isEmpty());
        QVERIFY(!said.contains(QStringLiteral("Select all")));
    }
};

QTEST_MAIN(AtSpiTest)
#include "AtSpiTest.moc"
