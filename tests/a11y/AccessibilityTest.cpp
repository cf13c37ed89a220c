// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list of the real window (Main.qml) with the sample book, walked through QAccessible the
// way a screen reader sees it: every row with the contact's name and selection, the export button
// with its caption and enabled state, the select-all and settings buttons and the search field.
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"

#include "ui/common/Accessibility.h"
#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest/qtestaccessible.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

using test::collectAccessible;
using test::findNamed;

// The display names of the list's rows that are shown.
void collectRowNames(QQuickItem *root, QStringList &out)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == QLatin1String("contactRow"))
            out.append(child->property("displayName").toString());
        collectRowNames(child, out);
    }
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;
    std::unique_ptr<PellumoApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_firstName;

    MenuViewModel *model() const { return test::contactListModel(m_window); }

    QList<QAccessibleInterface *> tree() const
    {
        QList<QAccessibleInterface *> all;
        collectAccessible(QAccessible::queryAccessibleInterface(m_window), all);
        return all;
    }
    QList<QAccessibleInterface *> withRole(QAccessible::Role role) const
    {
        QList<QAccessibleInterface *> found;
        const auto all = tree();
        for (QAccessibleInterface *iface : all) {
            if (iface->role() == role && !iface->state().invisible)
                found.append(iface);
        }
        return found;
    }
    QAccessibleInterface *named(QAccessible::Role role, const QString &name) const
    {
        const auto candidates = withRole(role);
        for (QAccessibleInterface *iface : candidates) {
            if (iface->text(QAccessible::Name) == name)
                return iface;
        }
        return nullptr;
    }
    QAccessibleInterface *row(const QString &name) const { return named(QAccessible::ListItem, name); }
    // The buttons, check boxes and text fields shown that have no name for a screen reader to say.
    QStringList unnamedControls() const
    {
        QStringList unnamed;
        for (const QAccessible::Role role :
             {QAccessible::Button, QAccessible::CheckBox, QAccessible::ListItem, QAccessible::EditableText}) {
            const auto controls = withRole(role);
            for (QAccessibleInterface *control : controls) {
                if (control->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << (control->object() ? control->object()->objectName() : QStringLiteral("?"));
            }
        }
        return unnamed;
    }

private slots:
    void initTestCase()
    {
        QTestAccessibility::initialize();
        installAccessibility();
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");

        test::storeContactsPermission(ContactsAccess::AuthorizationStatus::Authorized);
        UserSettings::shared().setDidShowIntro(true);
        PellumoApp::Parts parts;
        parts.haptics = &m_haptics;
        parts.addressBook = QStringLiteral("sample");
        m_window = test::launchMainWindow(m_app, m_engine, std::move(parts));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(model());
        QTRY_VERIFY_WITH_TIMEOUT(model()->processedContacts(), 30000);
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_app.reset();
        QTestAccessibility::cleanup();
    }

    // The navigation bar's buttons and the search field, by role and the names shown on screen.
    void controlsHaveNamesAndRoles()
    {
        QTRY_VERIFY(named(QAccessible::Button, QStringLiteral("Select all")));
        QVERIFY(named(QAccessible::Button, QStringLiteral("Settings")));
        QAccessibleInterface *search = named(QAccessible::EditableText, QStringLiteral("Search"));
        QVERIFY(search);
        QVERIFY(search->state().focusable);
        QCOMPARE(unnamedControls(), QStringList());
    }

    // Every row visible in the list is announced with its contact's name, unselected at first; the
    // export button carries its caption and reports disabled.
    void rowsAndExportButtonAtStart()
    {
        QTRY_VERIFY(!withRole(QAccessible::ListItem).isEmpty());
        const auto rows = withRole(QAccessible::ListItem);
        QStringList names;
        for (QAccessibleInterface *r : rows) {
            names.append(r->text(QAccessible::Name));
            QVERIFY(r->state().checkable);
            QVERIFY2(!r->state().checked, qPrintable(r->text(QAccessible::Name)));
        }
        QVERIFY2(!names.contains(QString()), qPrintable(names.join(u'|')));
        // The same names as the rows drawn on screen, each once.
        QStringList shown;
        collectRowNames(m_window->contentItem(), shown);
        QVERIFY(!shown.isEmpty());
        names.sort();
        shown.sort();
        QCOMPARE(names, shown);
        m_firstName = rows.constFirst()->text(QAccessible::Name);

        QAccessibleInterface *exportButton = named(QAccessible::Button, QStringLiteral("Export selected"));
        QVERIFY(exportButton);
        QVERIFY(exportButton->state().disabled);
        QVERIFY(!exportButton->state().focusable);
        QVERIFY(!findNamed(m_window->contentItem(), QStringLiteral("exportButton"))->isEnabled());
        // A press through the interface while disabled does nothing.
        QVERIFY(exportButton->actionInterface());
        exportButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(0);
        QVERIFY(!ShareSheet::current());
    }

    // Toggling a row through its accessible action selects that row only, and the export button
    // follows the model's caption and becomes enabled; select-all's press action selects every row.
    void toggleThroughAccessibility()
    {
        QVERIFY(!m_firstName.isEmpty());
        QAccessibleInterface *first = row(m_firstName);
        QVERIFY(first);
        QAccessibleActionInterface *action = first->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        action->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(row(m_firstName) && row(m_firstName)->state().checked);
        int checked = 0;
        const auto rows = withRole(QAccessible::ListItem);
        for (QAccessibleInterface *r : rows)
            checked += r->state().checked ? 1 : 0;
        QCOMPARE(checked, 1);
        QCOMPARE(model()->selectedCount(), 1);

        const QString caption = model()->exportButtonTitle();
        QVERIFY(caption != QStringLiteral("Export selected"));
        QTRY_VERIFY(named(QAccessible::Button, caption));
        QVERIFY(!named(QAccessible::Button, QStringLiteral("Export selected")));
        QVERIFY(findNamed(m_window->contentItem(), QStringLiteral("exportButton"))->isEnabled());
        QVERIFY(!named(QAccessible::Button, caption)->state().disabled);
        QVERIFY(named(QAccessible::Button, caption)->state().focusable);

        QAccessibleInterface *selectAll = named(QAccessible::Button, QStringLiteral("Select all"));
        QVERIFY(selectAll && selectAll->actionInterface());
        selectAll->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(model()->selectedCount(), model()->contactCount());
        const auto after = withRole(QAccessible::ListItem);
        for (QAccessibleInterface *r : after)
            QVERIFY2(r->state().checked, qPrintable(r->text(QAccessible::Name)));
    }

    // Ctrl+F puts the keyboard focus into the search field, which the tree reports as focused.
    void findShortcutFocusesSearch()
    {
        QAccessibleInterface *search = named(QAccessible::EditableText, QStringLiteral("Search"));
        QVERIFY(search);
        QVERIFY(!search->state().focused);
        m_window->requestActivate();
        QVERIFY(test::waitForActive(m_window));
        QTest::keySequence(m_window, QKeySequence::Find);
        QTRY_VERIFY(named(QAccessible::EditableText, QStringLiteral("Search"))->state().focused);
        QVERIFY(findNamed(m_window->contentItem(), QStringLiteral("searchField"))->hasActiveFocus());
    }

    // A focused row toggles with Space and with Enter, and the tree follows.
    void keyboardTogglesFocusedRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
    }
    void keyboardTogglesFocusedRow()
    {
        QFETCH(int, key);
        QQuickItem *rowItem = findNamed(m_window->contentItem(), QStringLiteral("contactRow"));
        QVERIFY(rowItem);
        const QString name = rowItem->property("displayName").toString();
        const bool before = rowItem->property("isSelected").toBool();
        QVERIFY(row(name));
        QCOMPARE(bool(row(name)->state().checked), before);
        rowItem->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(rowItem->hasActiveFocus());
        QVERIFY(findNamed(rowItem, QStringLiteral("rowFocusIndicator"))->isVisible());
        QTest::keyClick(m_window, Qt::Key(key));
        QTRY_COMPARE(rowItem->property("isSelected").toBool(), !before);
        QCOMPARE(bool(row(name)->state().checked), !before);
    }

    // The list is one stop of the Tab chain: Tab from the search field enters it at the row drawn
    // at the top, the arrow keys walk the rows in list order, on past the rows first drawn, with
    // the focused row always in view, and Tab leaves it for the export button (Shift+Tab from
    // there comes back to the row at the bottom, Shift+Tab from a row goes to the search field).
    void keyboardWalksTheRows()
    {
        QQuickItem *list = findNamed(m_window->contentItem(), QStringLiteral("contactList"));
        QVERIFY(list);
        QVERIFY(model()->selectedCount() > 0);
        QStringList shownAtStart;
        collectRowNames(m_window->contentItem(), shownAtStart);
        const QRectF viewport = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        auto focusedRowInView = [&] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused && focused->objectName() == QLatin1String("contactRow") &&
                   viewport.contains(
                       focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height())));
        };
        auto focusedIndex = [&] { return m_window->activeFocusItem()->property("index").toInt(); };

        findNamed(m_window->contentItem(), QStringLiteral("searchField"))
            ->forceActiveFocus(Qt::ShortcutFocusReason);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(focusedRowInView());
        QCOMPARE(focusedIndex(), 0);
        const int steps = int(shownAtStart.size()) + 10;
        for (int i = 1; i <= steps; ++i) {
            QTest::keyClick(m_window, Qt::Key_Down);
            QTRY_VERIFY(focusedRowInView());
            QCOMPARE(focusedIndex(), i);
            QAccessibleInterface *announced =
                QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(announced && announced->state().focused);
            QCOMPARE(announced->text(QAccessible::Name),
                     m_window->activeFocusItem()->property("displayName").toString());
        }
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(focusedIndex(), steps - 1);

        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("exportButton"));
        QTest::keyClick(m_window, Qt::Key_Backtab);
        QTRY_VERIFY(focusedRowInView());
        QTest::keyClick(m_window, Qt::Key_Backtab);
        QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("searchField"));

        // Scrolled by hand, Tab from the search field lands on the row drawn at the top.
        list->setProperty("contentY", list->property("contentY").toReal() + 300);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(focusedRowInView());
        QVERIFY(focusedIndex() > 0);
        list->setProperty("contentY", list->property("originY"));
    }

    // Tab goes round the screen in reading order: settings, select-all, search, the list (one
    // stop), the export button, and round again.
    void tabOrder()
    {
        QVERIFY(model()->selectedCount() > 0);
        QAccessibleInterface *settings = named(QAccessible::Button, QStringLiteral("Settings"));
        QVERIFY(settings);
        findNamed(m_window->contentItem(), QStringLiteral("settingsLink"))
            ->forceActiveFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QAccessibleInterface *focused =
                QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(focused && focused->state().focused);
            order << (focused->role() == QAccessible::ListItem ? QStringLiteral("(row)")
                                                               : focused->text(QAccessible::Name));
        }
        QCOMPARE(order,
                 QStringList({QStringLiteral("Select all"), QStringLiteral("Search"), QStringLiteral("(row)"),
                              model()->exportButtonTitle(), QStringLiteral("Settings")}));
    }

    // With a selection, the export button's press action opens the share sheet; its actions and
    // Cancel are named buttons, and Cancel's press action closes it again.
    void shareSheetThroughAccessibility()
    {
        QVERIFY(model()->selectedCount() > 0);
        QAccessibleInterface *exportButton = named(QAccessible::Button, model()->exportButtonTitle());
        QVERIFY(exportButton && exportButton->actionInterface());
        exportButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface *cancel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cancel = named(QAccessible::Button, QStringLiteral("Cancel"))), 30000);
        QVERIFY(named(QAccessible::Button, QStringLiteral("Copy")));
        QVERIFY(cancel->actionInterface());
        QVERIFY(ShareSheet::current());
        QSignalSpy cancelled(ShareSheet::current(), &ShareSheet::finished);
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(cancelled.count(), 1);
        QVERIFY(!cancelled.at(0).at(1).toBool());
    }

    // However the share sheet is cancelled, it finishes once, as cancelled, and what follows is the
    // same: the first close asks for feedback (the feedback form is then what is presented),
    // later ones leave nothing presented.
    void shareSheetCancelOutcome_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("firstClose");
        for (const bool first : {true, false}) {
            for (const char *how : {"mouse", "press action", "escape", "keyboard"}) {
                QTest::addRow("%s, %s", how, first ? "first close" : "later close")
                    << QString::fromLatin1(how) << first;
            }
        }
    }
    void shareSheetCancelOutcome()
    {
        QFETCH(QString, how);
        QFETCH(bool, firstClose);
        // The share sheet closed before this asked for feedback: the form may still be up.
        if (Presenter::shared().isPresenting()) {
            QTRY_COMPARE(Presenter::shared().host()->opacity(), 1.0);
            Presenter::shared().dismiss();
        }
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        UserSettings::shared().setDidRequest(!firstClose);
        QVERIFY(model()->selectedCount() > 0);
        QAccessibleInterface *exportButton = named(QAccessible::Button, model()->exportButtonTitle());
        QVERIFY(exportButton);
        exportButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY_WITH_TIMEOUT(ShareSheet::current() && Presenter::shared().host() &&
                                     Presenter::shared().host()->opacity() == 1.0,
                                 30000);
        QSignalSpy finished(ShareSheet::current(), &ShareSheet::finished);
        QAccessibleInterface *cancel = named(QAccessible::Button, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        QCOMPARE(unnamedControls(), QStringList());
        if (how == QLatin1String("mouse")) {
            QQuickItem *button =
                findNamed(Presenter::shared().presentedItem(), QStringLiteral("shareCancelButton"));
            QVERIFY(button);
            QTest::mouseClick(
                m_window, Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        } else if (how == QLatin1String("press action")) {
            cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(m_window, Qt::Key_Escape);
        } else {
            // Tab round the sheet to Cancel, then Space.
            int tabs = 0;
            while (!named(QAccessible::Button, QStringLiteral("Cancel"))->state().focused && tabs++ < 10)
                QTest::keyClick(m_window, Qt::Key_Tab);
            QVERIFY(named(QAccessible::Button, QStringLiteral("Cancel"))->state().focused);
            QTest::keyClick(m_window, Qt::Key_Space);
        }
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!finished.at(0).at(1).toBool());
        QVERIFY(UserSettings::shared().didRequest());
        if (firstClose) {
            QTRY_VERIFY(Presenter::shared().presentedItem() &&
                        findNamed(Presenter::shared().presentedItem(), QStringLiteral("feedbackCard")));
            QTRY_COMPARE(Presenter::shared().host()->opacity(), 1.0);
            Presenter::shared().dismiss();
        }
        QTRY_VERIFY(!Presenter::shared().isPresenting());
        QVERIFY(!ShareSheet::current());
        QCOMPARE(finished.count(), 1);
    }

    // The settings button opens the settings screen through its press action; the usage-data switch
    // there is a named, checkable control that reports its state.
    void settingsSwitch()
    {
        QAccessibleInterface *settings = named(QAccessible::Button, QStringLiteral("Settings"));
        QVERIFY(settings && settings->actionInterface());
        settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface *usage = nullptr;
        QTRY_VERIFY((usage = named(QAccessible::CheckBox, QStringLiteral("Send usage data"))));
        QVERIFY(usage->state().checkable);
        QQuickItem *toggle = findNamed(m_window->contentItem(), QStringLiteral("usageDataSwitch"));
        QVERIFY(toggle);
        QCOMPARE(bool(usage->state().checked), toggle->property("checked").toBool());
        QVERIFY(named(QAccessible::Button, QStringLiteral("Back")));
        // One press, one settings screen: the press action does not also run the button's own click.
        QCOMPARE(findNamed(m_window->contentItem(), QStringLiteral("contactListBranch"))
                     ->property("depth")
                     .toInt(),
                 2);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
