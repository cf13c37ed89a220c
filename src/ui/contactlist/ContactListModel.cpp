// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/contactlist/ContactListModel.h"

#include "core/contactlist/ContactList.h"
#include "ui/contactlist/MenuViewModel.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace pellumo {

ContactListModel::ContactListModel(MenuViewModel *viewModel, QObject *parent)
    : QAbstractListModel(parent), m_viewModel(viewModel)
{
    connect(viewModel, &MenuViewModel::contactsAppended, this, &ContactListModel::onAppended);
    connect(viewModel, &MenuViewModel::contactsAboutToBeSorted, this, &ContactListModel::onAboutToBeSorted);
    connect(viewModel, &MenuViewModel::contactsSorted, this, &ContactListModel::onSorted);
    connect(viewModel, &MenuViewModel::searchTextChanged, this, &ContactListModel::rebuild);
    // Only rows that a view has asked about can show a selection mark; rows asked about later get
    // the new value then. Announcing the change for every row instead costs a QML list view time
    // in proportion to the whole list (about 11 ms per 10,000 rows), too slow for select-all.
    connect(viewModel, &MenuViewModel::selectedIDsChanged, this, [this] {
        const int last = std::min(m_askedLast, int(m_rows.size()) - 1);
        if (m_askedFirst <= last)
            emit dataChanged(index(m_askedFirst), index(last), {SelectedRole});
    });
    rebuild();
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const Contact &ContactListModel::contactAt(int row) const
{
    return m_viewModel->contacts()[m_rows[std::size_t(row)]];
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    m_askedFirst = std::min(m_askedFirst, index.row());
    m_askedLast = std::max(m_askedLast, index.row());
    const int contactIndex = m_rows[std::size_t(index.row())];
    const Contact &contact = m_viewModel->contacts()[contactIndex];
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        return m_viewModel->displayNames()[contactIndex];
    case IdentifierRole:
        return contact.identifier;
    case GivenNameRole:
        return contact.givenName;
    case FamilyNameRole:
        return contact.familyName;
    case SelectedRole:
        return m_viewModel->isSelected(contact.identifier);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContactListModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"}, {DisplayNameRole, "displayName"}, {GivenNameRole, "givenName"},
        {FamilyNameRole, "familyName"}, {SelectedRole, "selected"},
    };
}

void ContactListModel::toggleSelection(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_viewModel->toggleSelection(contactAt(row));
}

void ContactListModel::forgetAskedRows()
{
    m_askedFirst = std::numeric_limits<int>::max();
    m_askedLast = -1;
}

bool ContactListModel::passes(int contactIndex) const
{
    return m_viewModel->contactList().passes(contactIndex);
}

void ContactListModel::rebuild()
{
    const int count = m_viewModel->contactCount();
    const int before = int(m_rows.size());
    beginResetModel();
    forgetAskedRows();
    m_rows.clear();
    m_rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (passes(i))
            m_rows.push_back(i);
    }
    endResetModel();
    if (int(m_rows.size()) != before)
        emit countChanged();
}

void ContactListModel::onAppended(int first, int count)
{
    std::vector<int> added;
    added.reserve(std::size_t(count));
    for (int i = first; i < first + count; ++i) {
        if (passes(i))
            added.push_back(i);
    }
    if (added.empty())
        return;
    const int firstRow = int(m_rows.size());
    beginInsertRows({}, firstRow, firstRow + int(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
    emit countChanged();
}

void ContactListModel::onAboutToBeSorted()
{
    // Every row may move: a reset, which a list view handles at the cost of the rows it shows
    // (a layout change costs a QML list view time in proportion to the whole list).
    beginResetModel();
    forgetAskedRows();
}

void ContactListModel::onSorted(const QList<int> &newPosition)
{
    // The filter keeps the same contacts; only their order changes. The rows are found again by
    // marking their contacts' new places, in time linear in the list (sorting them took the main
    // thread some 5 ms at 100,000 contacts); with every contact shown, they are all the places.
    if (m_rows.size() == std::size_t(newPosition.size())) {
        std::iota(m_rows.begin(), m_rows.end(), 0);
    } else {
        std::vector<char> shown(std::size_t(newPosition.size()), 0);
        for (const int contactIndex : m_rows)
            shown[std::size_t(newPosition[contactIndex])] = 1;
        m_rows.clear();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i])
                m_rows.push_back(int(i));
        }
    }
    endResetModel();
}

} // namespace pellumo
