// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contacts that the list shows (MenuViewModel's filteredContacts) as a list model. It follows the
// view model: rows are inserted as contacts arrive, and the rows are reset when the finished load is
// sorted and when the search text changes.
#pragma once

#include <QAbstractListModel>

#include <limits>
#include <vector>

namespace pellumo {

class MenuViewModel;
struct Contact;

class ContactListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdentifierRole = Qt::UserRole + 1,
        DisplayNameRole,
        GivenNameRole,
        FamilyNameRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit ContactListModel(MenuViewModel *viewModel, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const Contact &contactAt(int row) const;
    // A row tap: toggles the selection of that row's contact.
    Q_INVOKABLE void toggleSelection(int row);

signals:
    void countChanged();

private:
    [[nodiscard]] bool passes(int contactIndex) const;
    void rebuild();
    void onAppended(int first, int count);
    void onAboutToBeSorted();
    void onSorted(const QList<int> &newPosition);

    MenuViewModel *m_viewModel;
    std::vector<int> m_rows; // row -> index in MenuViewModel::contacts()
    void forgetAskedRows();
    // The rows views have asked data() about since the rows last moved.
    mutable int m_askedFirst = std::numeric_limits<int>::max();
    mutable int m_askedLast = -1;
};

} // namespace pellumo
