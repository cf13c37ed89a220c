// Pellumo's window read over AT-SPI, the way Orca and other screen readers read it: the real window
// (Main.qml) with the sample book, shown on an X server, its accessible tree fetched from the
// accessibility bus by python3-pyatspi (atspi_dump.py) while this process answers. Runs inside
// atspi-session.sh, which starts the bus. Setting PELLUMO_ATSPI_DUMPS to a folder keeps a readable
// dump of every tree fetched.
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"
#include "RecordingUrlOpener.h"

#include "app/Accessibility.h"
#include "app/PellumoApp.h"
#include "app/UserSettings.h"
#include "contacts/MenuViewModel.h"
#include "platform/ContactStore.h"
#include "platform/ContactsAccess.h"
#include "platform/ImpactFeedbackGenerator.h"
#include "platform/Presenter.h"
#include "platform/ShareSheet.h"

#include <QCoreApplication>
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

    void start(bool introDone, ContactsAccess::AuthorizationStatus access)
    {
        ContactStore::setAddressBookUri(QStringLiteral("sample"));
        ContactsAccess::setAuthorizationStatus(access);
        UserSettings::shared().setDidShowIntro(introDone);
        // Nothing of the feedback request gets in the way here.
        UserSettings::shared().setDidRequest(true);
        m_window = test::launchMainWindow(m_app, m_engine);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                 "run inside tests/a11y/atspi-session.sh");
        installAccessibility();
        ImpactFeedbackGenerator::setHaptics(&m_haptics);
    }

    void cleanup()
    {
        if (Presenter::shared().isPresenting()) {
            bool gone = false;
            Presenter::shared().dismiss([&gone] { gone = true; });
            QTRY_VERIFY(gone);
        }
        m_engine.reset();
        m_app.reset();
        PellumoAppForeign::s_instance = nullptr;
        m_window = nullptr;
    }

    void dumpEverything()
    {
        start(true, ContactsAccess::AuthorizationStatus::Authorized);
        QTRY_VERIFY_WITH_TIMEOUT(model() && model()->processedContacts(), 30000);
        const QJsonObject root = tree(QStringLiteral("list"));
        QString text;
        describe(root, 0, text);
        qInfo().noquote() << text;
    }
};

QTEST_MAIN(AtSpiTest)
#include "AtSpiTest.moc"
