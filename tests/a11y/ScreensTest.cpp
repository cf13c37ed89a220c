// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The screens beyond the contact list, driven the way a desktop user without a mouse or a screen
// reader user drives them: real key events on the real window (Main.qml) and the actions and
// states of the QAccessible tree. The introduction (also in German), the settings screen, the
// consent dialog, the alerts, the app-permissions page, the review prompt and the feedback form;
// and contact names written right to left, as the list draws them.
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"
#include "RecordingUrlOpener.h"

#include "ui/common/Accessibility.h"
#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "app/Translations.h"
#include "core/settings/UserSettings.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"

#include <QAccessible>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest/qtestaccessible.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

using test::collectAccessible;
using test::findNamed;

// How a control is operated in a test row.
enum class Use { Space, Return, Enter, PressAction };

} // namespace

Q_DECLARE_METATYPE(Use)

class ScreensTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;
    std::unique_ptr<RecordingUrlOpener> m_opener;
    std::unique_ptr<PellumoApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    // A new launch: fresh flags, the given book and access, then the real window of an application
    // built with the recording opener. `prepare` runs after the flags and the book are set to their
    // usual values.
    bool launch(bool introDone,
                ContactsAccess::AuthorizationStatus access = ContactsAccess::AuthorizationStatus::Authorized,
                const std::function<void(PellumoApp::Parts &)> &prepare = {})
    {
        UserSettings::shared().setDidShowIntro(introDone);
        UserSettings::shared().setDidRequest(true); // no feedback form unless a test wants one
        UserSettings::shared().setAchievedSuccess(false);
        PellumoApp::Parts parts;
        parts.haptics = &m_haptics;
        parts.addressBook = QStringLiteral("sample");
        parts.urlOpener = m_opener.get();
        if (prepare)
            prepare(parts);
        test::storeContactsPermission(access);
        m_window = test::launchMainWindow(m_app, m_engine, std::move(parts));
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            return false;
        m_window->requestActivate();
        return test::waitForActive(m_window);
    }

    MenuViewModel *model() const { return test::contactListModel(m_window); }
    QQuickItem *item(const QString &name) const { return findNamed(m_window->contentItem(), name); }

    QList<QAccessibleInterface *> shown() const
    {
        QList<QAccessibleInterface *> all;
        collectAccessible(QAccessible::queryAccessibleInterface(m_window), all);
        QList<QAccessibleInterface *> visible;
        for (QAccessibleInterface *iface : std::as_const(all)) {
            if (!iface->state().invisible)
                visible.append(iface);
        }
        return visible;
    }
    QAccessibleInterface *named(QAccessible::Role role, const QString &name) const
    {
        const auto all = shown();
        for (QAccessibleInterface *iface : all) {
            if (iface->role() == role && iface->text(QAccessible::Name) == name)
                return iface;
        }
        return nullptr;
    }
    int countNamed(const QString &name) const
    {
        int n = 0;
        const auto all = shown();
        for (QAccessibleInterface *iface : all)
            n += iface->text(QAccessible::Name) == name ? 1 : 0;
        return n;
    }
    // The accessible name of the control with the keyboard focus.
    QString focusedName() const
    {
        const auto all = shown();
        for (QAccessibleInterface *iface : all) {
            if (iface->state().focused && iface->role() != QAccessible::Window)
                return iface->text(QAccessible::Name);
        }
        return {};
    }
    // Tabs until the control named `name` has the focus; false after `limit` presses.
    bool tabTo(const QString &name, int limit = 40)
    {
        for (int i = 0; i < limit; ++i) {
            if (focusedName() == name)
                return true;
            QTest::keyClick(m_window, Qt::Key_Tab);
        }
        return focusedName() == name;
    }
    void operate(Use use, const QString &name)
    {
        if (use == Use::PressAction) {
            QAccessibleInterface *control = nullptr;
            const auto all = shown();
            for (QAccessibleInterface *iface : all) {
                if (iface->text(QAccessible::Name) == name && iface->actionInterface())
                    control = iface;
            }
            QVERIFY2(control, qPrintable(name));
            QVERIFY(control->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
        QVERIFY2(tabTo(name), qPrintable(QStringLiteral("%1 never took the focus").arg(name)));
        const Qt::Key key = use == Use::Space    ? Qt::Key_Space
                            : use == Use::Return ? Qt::Key_Return
                                                 : Qt::Key_Enter;
        QTest::keyClick(m_window, key);
    }
    // Every control shown has a name for a screen reader to say. Lists the ones that have none.
    QString unnamedControls() const
    {
        static const QList<QAccessible::Role> controls = {
            QAccessible::Button,   QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::EditableText,
            QAccessible::Link,     QAccessible::ComboBox, QAccessible::Slider,      QAccessible::SpinBox,
            QAccessible::MenuItem, QAccessible::PageTab,
        };
        QStringList unnamed;
        int found = 0;
        const auto all = shown();
        for (QAccessibleInterface *iface : all) {
            if (!controls.contains(iface->role()))
                continue;
            ++found;
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 (role %2)")
                               .arg(iface->object() ? iface->object()->objectName() : QString())
                               .arg(int(iface->role()));
        }
        return found == 0 ? QStringLiteral("no controls at all") : unnamed.join(QStringLiteral(", "));
    }

    static void addUseRows()
    {
        QTest::addColumn<Use>("use");
        QTest::newRow("space") << Use::Space;
        QTest::newRow("return") << Use::Return;
        QTest::newRow("enter") << Use::Enter;
        QTest::newRow("press action") << Use::PressAction;
    }
    bool presented(const QString &name) const
    {
        QQuickItem *content = Presenter::shared().presentedItem();
        return content && (content->objectName() == name || findNamed(content, name)) &&
               Presenter::shared().host()->opacity() == 1.0;
    }

private slots:
    void initTestCase()
    {
        UserSettings::shared().setSendUsageData(true);
        QTestAccessibility::initialize();
        installAccessibility();
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        m_opener = std::make_unique<RecordingUrlOpener>();
        m_opener->openableSchemes = {QStringLiteral("mailto"), QStringLiteral("https"),
                                     QStringLiteral("appstream")};
    }

    void cleanup()
    {
        m_engine.reset();
        // Whatever was presented went with its window.
        if (m_app)
            QTRY_VERIFY(!m_app->presenter().isPresenting());
        m_app.reset();
        m_window = nullptr;
        m_opener->opened.clear();
        installTranslations(*qApp, {QStringLiteral("en")});
    }

    void cleanupTestCase()
    {
        m_opener.reset();
        QTestAccessibility::cleanup();
    }

    // The three pages from the keyboard or through the press action: each page's button is a named
    // button, the only one shown (the covered pages' buttons are out of the tree and of the Tab
    // chain), the next page's button takes the focus by itself, and the third finishes the
    // introduction.
    void introduction_data() { addUseRows(); }
    void introduction()
    {
        QFETCH(Use, use);
        QVERIFY(launch(false));
        const QStringList buttons = {QStringLiteral("Continue"), QStringLiteral("Continue"),
                                     QStringLiteral("Start")};
        const QStringList pages = {QStringLiteral("introPage1"), QStringLiteral("introPage2"),
                                   QStringLiteral("introPage3")};
        for (int page = 0; page < 3; ++page) {
            QTRY_VERIFY(item(pages[page]));
            QTRY_COMPARE(countNamed(buttons[page]), 1);
            QCOMPARE(unnamedControls(), QString());
            QAccessibleInterface *button = named(QAccessible::Button, buttons[page]);
            QVERIFY(button);
            if (use != Use::PressAction) {
                if (page == 0) {
                    QVERIFY(focusedName().isEmpty());
                    QTest::keyClick(m_window, Qt::Key_Tab);
                }
                QTRY_COMPARE(focusedName(), buttons[page]);
                // Tab stays on the one button there is.
                QTest::keyClick(m_window, Qt::Key_Tab);
                QCOMPARE(focusedName(), buttons[page]);
            }
            const int impacts = m_haptics.impacts.size();
            operate(use, buttons[page]);
            QCOMPARE(m_haptics.impacts.size(), impacts + 1);
        }
        QTRY_VERIFY(m_app->didShowIntro());
        QVERIFY(UserSettings::shared().didShowIntro());
        QTRY_VERIFY(item(QStringLiteral("menuView")));
    }

    // With German as the user's language the introduction speaks German, to the eye and to a
    // screen reader.
    void introductionInGerman()
    {
        QCOMPARE(installTranslations(*qApp, {QStringLiteral("de_DE")}), QStringLiteral("de"));
        QVERIFY(launch(false));
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Weiter")));
        QCOMPARE(countNamed(QStringLiteral("Continue")), 0);
        QQuickItem *title = findNamed(item(QStringLiteral("introPage1")), QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Willkommen bei Pellumo"));

        // The longer German texts fit: no title, description or button text is cut off or runs out
        // of its box, on any page.
        const QStringList buttons = {QStringLiteral("Weiter"), QStringLiteral("Weiter"),
                                     QStringLiteral("Los geht’s")};
        for (int page = 1; page <= 3; ++page) {
            QQuickItem *shown = nullptr;
            QTRY_VERIFY((shown = item(QStringLiteral("introPage%1").arg(page))));
            for (const char *name : {"title", "description", "buttonText"}) {
                QQuickItem *text = findNamed(shown, QString::fromLatin1(name));
                QVERIFY(text);
                QVERIFY2(!text->property("truncated").toBool(), name);
                QVERIFY2(text->property("paintedWidth").toReal() <= text->width() + 0.5, name);
                // (once the card has laid itself out again for a text that wraps)
                QTRY_VERIFY2(text->property("paintedHeight").toReal() <= text->height() + 0.5, name);
            }
            QTRY_VERIFY(named(QAccessible::Button, buttons[page - 1]));
            operate(Use::PressAction, buttons[page - 1]);
        }
        QTRY_VERIFY(model() && model()->processedContacts());
        QVERIFY(named(QAccessible::EditableText, QStringLiteral("Suchen")));
    }

    // The settings screen from the keyboard: Tab order through the screen, the switch flips with
    // Space and Enter, "See more" and "More apps" open their pages; every control named, with its
    // role.
    void settings()
    {
        QVERIFY(launch(true));
        QTRY_VERIFY(model() && model()->processedContacts());
        QVERIFY(tabTo(QStringLiteral("Settings")));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(named(QAccessible::CheckBox, QStringLiteral("Send usage data")));
        QCOMPARE(unnamedControls(), QString());
        QTRY_VERIFY(!item(QStringLiteral("contactListBranch"))->property("busy").toBool());

        QVERIFY(named(QAccessible::Button, QStringLiteral("Back")));
        QVERIFY(named(QAccessible::Button, QStringLiteral("See more")));
        QVERIFY(named(QAccessible::Button, QStringLiteral("More apps")));

        // Tab goes through the screen's controls in reading order.
        QVERIFY(tabTo(QStringLiteral("Back")));
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            order << focusedName();
        }
        QCOMPARE(order, QStringList({QStringLiteral("Send usage data"), QStringLiteral("See more"),
                                     QStringLiteral("More apps")}));

        QVERIFY(UserSettings::shared().sendUsageData());
        QVERIFY(named(QAccessible::CheckBox, QStringLiteral("Send usage data"))->state().checked);
        QVERIFY(tabTo(QStringLiteral("Send usage data")));
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(!UserSettings::shared().sendUsageData());
        QVERIFY(!named(QAccessible::CheckBox, QStringLiteral("Send usage data"))->state().checked);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(UserSettings::shared().sendUsageData());
        QVERIFY(named(QAccessible::CheckBox, QStringLiteral("Send usage data"))->state().checked);
        // A screen reader flips it with its toggle action.
        QAccessibleInterface *usage = named(QAccessible::CheckBox, QStringLiteral("Send usage data"));
        QVERIFY(usage->actionInterface());
        usage->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(!UserSettings::shared().sendUsageData());
        usage->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(UserSettings::shared().sendUsageData());

        operate(Use::Enter, QStringLiteral("See more"));
        QTRY_COMPARE(m_opener->opened.size(), 1);
        QCOMPARE(m_opener->opened.constLast().scheme(), QStringLiteral("https"));
        operate(Use::Space, QStringLiteral("More apps"));
        QTRY_COMPARE(m_opener->opened.size(), 2);
        operate(Use::PressAction, QStringLiteral("More apps"));
        QTRY_COMPARE(m_opener->opened.size(), 3);
        QCOMPARE(m_opener->opened.at(1), m_opener->opened.at(2));
        QVERIFY(m_opener->opened.at(1) != m_opener->opened.at(0));

        // Back with the keyboard returns to the list, and so does Escape.
        operate(Use::Return, QStringLiteral("Back"));
        QTRY_VERIFY(!named(QAccessible::CheckBox, QStringLiteral("Send usage data")));
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Settings")));
        QTRY_VERIFY(!item(QStringLiteral("contactListBranch"))->property("busy").toBool());
        QVERIFY(tabTo(QStringLiteral("Settings")));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(named(QAccessible::CheckBox, QStringLiteral("Send usage data")));
        QTRY_VERIFY(!item(QStringLiteral("contactListBranch"))->property("busy").toBool());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!named(QAccessible::CheckBox, QStringLiteral("Send usage data")));
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Settings")));
        // On the list itself, Escape leaves nothing.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(named(QAccessible::Button, QStringLiteral("Settings")));
    }

    // The consent dialog: Tab keeps to its two choices; Escape answers as "Don’t Allow" does.
    void consentDialog_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Use>("use");
        QTest::addColumn<bool>("granted");
        QTest::newRow("escape") << QString() << Use::Space << false;
        QTest::newRow("don't allow, return") << QStringLiteral("Don’t Allow") << Use::Return << false;
        QTest::newRow("allow, space") << QStringLiteral("Allow") << Use::Space << true;
        QTest::newRow("allow, press action") << QStringLiteral("Allow") << Use::PressAction << true;
    }
    void consentDialog()
    {
        QFETCH(QString, choice);
        QFETCH(Use, use);
        QFETCH(bool, granted);
        QVERIFY(launch(true, ContactsAccess::AuthorizationStatus::NotDetermined));
        QTRY_VERIFY(presented(QStringLiteral("consentCard")));
        QCOMPARE(unnamedControls(), QString());
        QVERIFY(named(QAccessible::Button, QStringLiteral("Allow")));
        QVERIFY(named(QAccessible::Button, QStringLiteral("Don’t Allow")));
        // Shown, it has the focus on the choice that changes nothing; Tab goes round the two.
        QTRY_COMPARE(focusedName(), QStringLiteral("Don’t Allow"));
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            visited << focusedName();
        }
        QCOMPARE(visited, QStringList({QStringLiteral("Allow"), QStringLiteral("Don’t Allow"),
                                       QStringLiteral("Allow"), QStringLiteral("Don’t Allow")}));
        if (choice.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Escape);
        else
            operate(use, choice);
        const auto expected = granted ? ContactsAccess::AuthorizationStatus::Authorized
                                      : ContactsAccess::AuthorizationStatus::Denied;
        QTRY_COMPARE(ContactsAccess::authorizationStatus(), expected);
        if (granted) {
            QTRY_VERIFY(model()->processedContacts());
            QVERIFY(model()->contactCount() > 0);
        } else {
            QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Open Settings")));
        }
    }

    // "Permission required" has one button, which leaves for the permissions page: Escape keeps the
    // alert. From the keyboard the button opens the page, whose switch grants access; Escape leaves
    // the page and the list loads.
    void permissionAlertAndPage()
    {
        QVERIFY(launch(true, ContactsAccess::AuthorizationStatus::Denied));
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Open Settings")));
        QTRY_COMPARE(focusedName(), QStringLiteral("Open Settings"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTest::qWait(0);
        QVERIFY(named(QAccessible::Button, QStringLiteral("Open Settings")));
        QCOMPARE(model()->state(), MenuViewModel::State::PermissionDenied);

        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(presented(QStringLiteral("appPermissionsPage")));
        QCOMPARE(unnamedControls(), QString());
        QAccessibleInterface *contacts = named(QAccessible::CheckBox, QStringLiteral("Contacts"));
        QVERIFY(contacts);
        QVERIFY(!contacts->state().checked);
        QVERIFY(named(QAccessible::Button, QStringLiteral("Back")));
        QVERIFY(tabTo(QStringLiteral("Contacts"), 4));
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_COMPARE(ContactsAccess::authorizationStatus(), ContactsAccess::AuthorizationStatus::Authorized);
        QVERIFY(named(QAccessible::CheckBox, QStringLiteral("Contacts"))->state().checked);
        // Tab keeps to the page: Back and the switch.
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Back"));
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Contacts"));

        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        QTRY_VERIFY(model()->processedContacts());
        QVERIFY(model()->contactCount() > 0);
    }

    // "Error" after a failed export: Escape answers it as its OK does, the selection stays.
    void errorAlert_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("escape") << int(Qt::Key_Escape);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void errorAlert()
    {
        QFETCH(int, key);
        QVERIFY(launch(true));
        QTRY_VERIFY(model() && model()->processedContacts());
        model()->toggleSelectAll();
        const int selected = model()->selectedCount();
        QVERIFY(selected > 0);
        // Nothing can be written into the outputs directory once it is a file.
        QString outputs = FileSystem::shared().outputsURL().toLocalFile();
        if (outputs.endsWith(u'/'))
            outputs.chop(1);
        QVERIFY(QDir(outputs).removeRecursively());
        QFile blocker(outputs);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        operate(Use::Return, model()->exportButtonTitle());
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("OK")));
        QCOMPARE(unnamedControls(), QString());
        QTRY_COMPARE(focusedName(), QStringLiteral("OK"));
        // Tab stays in the alert.
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("OK"));
        QTest::keyClick(m_window, Qt::Key(key));
        QTRY_VERIFY(!named(QAccessible::Button, QStringLiteral("OK")));
        QCOMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
        QVERIFY(!model()->shouldShowAlert());
        QCOMPARE(model()->selectedCount(), selected);
        QVERIFY(QFile::remove(outputs));
    }

    // The review prompt: Tab goes round the five stars and "Not now"; Escape is "Not now"; a star
    // rates in the software centre.
    void reviewPrompt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opensStore");
        QTest::newRow("escape") << QString() << false;
        QTest::newRow("not now") << QStringLiteral("Not now") << false;
        QTest::newRow("five stars") << QStringLiteral("5 stars") << true;
    }
    void reviewPrompt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, opensStore);
        QVERIFY(launch(true, ContactsAccess::AuthorizationStatus::Authorized,
                       [](PellumoApp::Parts &) { UserSettings::shared().setAchievedSuccess(true); }));
        QTRY_VERIFY_WITH_TIMEOUT(presented(QStringLiteral("reviewCard")), 10000);
        QCOMPARE(unnamedControls(), QString());
        QStringList visited;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            visited << focusedName();
        }
        QCOMPARE(visited,
                 QStringList({QStringLiteral("1 star"), QStringLiteral("2 stars"), QStringLiteral("3 stars"),
                              QStringLiteral("4 stars"), QStringLiteral("5 stars"), QStringLiteral("Not now"),
                              QStringLiteral("1 star")}));
        if (answer.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Escape);
        else
            operate(Use::Return, answer);
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        QCOMPARE(m_opener->opened.size(), opensStore ? 1 : 0);
        if (opensStore)
            QCOMPARE(m_opener->opened.constFirst().scheme(), QStringLiteral("appstream"));
    }

    // Names written right to left (Arabic, Hebrew) or mixing scripts: each row announces the name
    // as it is stored; its text sits at the row's leading edge, like every name, and is laid out
    // right to left there (the given name, read first, on the right); nothing runs under the
    // selection mark or out of the row, a name too long for the row is elided.
    void rightToLeftNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("elided");
        QTest::newRow("arabic") << QStringLiteral("نور") << QStringLiteral("الشمراني") << true << false;
        QTest::newRow("hebrew") << QStringLiteral("טל") << QStringLiteral("רוזנבלום") << true << false;
        QTest::newRow("latin then arabic")
            << QStringLiteral("Layla") << QStringLiteral("حداد") << false << false;
        QTest::newRow("arabic then latin")
            << QStringLiteral("عمر") << QStringLiteral("Haddad") << true << false;
        QTest::newRow("long arabic") << QStringLiteral("عبد الرحمن")
                                     << QStringLiteral("بن عبد العزيز بن عبد الله بن محمد آل الشيخ الحسيني")
                                     << true << true;
    }
    void rightToLeftNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, family);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, elided);
        QTemporaryDir book;
        QVERIFY(book.isValid());
        QFile card(book.filePath(QStringLiteral("one.vcf")));
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.write(
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:one\r\nN:%1;%2;;;\r\nFN:%2 %1\r\nEND:VCARD\r\n")
                .arg(family, given)
                .toUtf8());
        card.close();
        const QString path = book.path();
        QVERIFY(launch(true, ContactsAccess::AuthorizationStatus::Authorized,
                       [path](PellumoApp::Parts &parts) { parts.addressBook = QStringLiteral("vdir:") + path; }));
        QTRY_VERIFY(model() && model()->processedContacts());
        const QString name = given + u' ' + family;
        QTRY_VERIFY(named(QAccessible::ListItem, name));

        QQuickItem *row = item(QStringLiteral("contactRow"));
        QVERIFY(row);
        QQuickItem *text = findNamed(row, QStringLiteral("contactName"));
        QQuickItem *mark = findNamed(row, QStringLiteral("checkmark"))->parentItem();
        QVERIFY(text && mark);
        QCOMPARE(text->property("text").toString(), name);
        QCOMPARE(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
        QCOMPARE(text->property("truncated").toBool(), elided);
        QVERIFY(text->property("contentWidth").toReal() <= text->width() + 0.5);
        const QRectF textRect = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        const QRectF markRect = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
        const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        QVERIFY(textRect.right() <= markRect.left());
        QVERIFY(textRect.left() >= rowRect.left());

        // Where the ink is: columns of the name's box with dark pixels.
        const QImage shot = m_window->grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        QList<int> inked;
        for (int x = int(rowRect.left() * dpr); x < int(rowRect.right() * dpr); ++x) {
            for (int y = int(textRect.top() * dpr); y < int(textRect.bottom() * dpr); ++y) {
                if (qGray(shot.pixel(x, y)) < 110) {
                    inked.append(x);
                    break;
                }
            }
        }
        QVERIFY(!inked.isEmpty());
        // Nothing drawn outside the name's box (the mark is light grey, below the threshold).
        QVERIFY(inked.constFirst() >= int(textRect.left() * dpr) - 1);
        QVERIFY(inked.constLast() <= int(textRect.right() * dpr) + 1);
        // The name starts at the row's leading edge.
        QVERIFY(inked.constFirst() <= int((textRect.left() + 4) * dpr));
        if (elided)
            return;
        // The widest blank run inside the ink is the space between the two names: its distance from
        // the left end of the ink is the width of the name drawn on the left.
        int gapStart = 0;
        int gapWidth = 0;
        for (int i = 1; i < inked.size(); ++i) {
            if (inked[i] - inked[i - 1] > gapWidth) {
                gapWidth = inked[i] - inked[i - 1];
                gapStart = inked[i - 1];
            }
        }
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        const qreal leftWidth = (gapStart - inked.constFirst()) / dpr;
        const qreal givenWidth = metrics.horizontalAdvance(given);
        const qreal familyWidth = metrics.horizontalAdvance(family);
        const qreal expected = rightToLeft ? familyWidth : givenWidth;
        const qreal other = rightToLeft ? givenWidth : familyWidth;
        QVERIFY2(qAbs(leftWidth - expected) < qAbs(leftWidth - other),
                 qPrintable(QStringLiteral("left part %1 wide; given %2, family %3")
                                .arg(leftWidth)
                                .arg(givenWidth)
                                .arg(familyWidth)));
    }

    // The feedback form: its two answers are named buttons that Tab goes between; Escape leaves
    // it open (it has no cancel); "Not really" from the keyboard opens the support mail.
    void feedbackForm()
    {
        QVERIFY(launch(true));
        QTRY_VERIFY(model() && model()->processedContacts());
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        // The one-time request, as the first closing of a share sheet makes it.
        UserSettings::shared().setDidRequest(false);
        model()->requestAppFeedbackIfNeeded();
        QTRY_VERIFY(presented(QStringLiteral("feedbackCard")));
        QCOMPARE(unnamedControls(), QString());
        QVERIFY(named(QAccessible::Button, QStringLiteral("Yes, I like it")));
        QVERIFY(named(QAccessible::Button, QStringLiteral("Not really")));
        // Shown, it has the focus on the first answer; Tab goes between the two.
        QTRY_COMPARE(focusedName(), QStringLiteral("Yes, I like it"));
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            visited << focusedName();
        }
        QCOMPARE(visited, QStringList({QStringLiteral("Not really"), QStringLiteral("Yes, I like it"),
                                       QStringLiteral("Not really")}));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTest::qWait(0);
        QVERIFY(presented(QStringLiteral("feedbackCard")));
        QVERIFY(m_opener->opened.isEmpty());

        operate(Use::Return, QStringLiteral("Not really"));
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        QTRY_COMPARE(m_opener->opened.size(), 1);
        QCOMPARE(m_opener->opened.constFirst().scheme(), QStringLiteral("mailto"));
        QVERIFY(!UserSettings::shared().achievedSuccess());
    }
};

QTEST_MAIN(ScreensTest)
#include "ScreensTest.moc"
