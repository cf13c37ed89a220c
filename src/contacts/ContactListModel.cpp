/*
 * Presents the view model's contacts as a list filtered by its search text. `m_rows` holds, for
 * each row, the index of a contact in `contacts()`. Signals from the view model drive every
 * change: an append adds rows at the end, a new search text rebuilds all rows, and a selection
 * change refreshes `SelectedRole`. A sort must arrive as `contactsAboutToBeSorted` and then
 * `contactsSorted`, because the first call records the persistent indexes that the second moves.
 */
#include "contacts/ContactListModel.h"

#include "contacts/MenuViewModel.h"

namespace pellumo {

ContactListModel::ContactListModel(MenuViewModel *viewModel, QObject *parent)
    : QAbstractListModel(parent), m_viewModel(viewModel)
{
    // After these connections, the closing `rebuild()` fills the rows for the contacts the view
    // model already holds.
    connect(viewModel, &MenuViewModel::contactsAppended, this, &ContactListModel::onAppended);
    connect(viewModel, &MenuViewModel::contactsAboutToBeSorted, this, &ContactListModel::onAboutToBeSorted);
    connect(viewModel, &MenuViewModel::contactsSorted, this, &ContactListModel::onSorted);
    connect(viewModel, &MenuViewModel::searchTextChanged, this, &ContactListModel::rebuild);
    // Any selection change can touch any row, so a single `dataChanged` covers the whole range. It
    // is skipped when there are no rows, since `index(-1)` would end the range before it starts.
    connect(viewModel, &MenuViewModel::selectedIDsChanged, this, [this] {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
    });
    rebuild();
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const Contact &ContactListModel::contactAt(int row) const
{
    // Maps a row to its contact through `m_rows` without a bounds check, so callers must pass a
    // valid row, as `toggleSelection` does.
    return m_viewModel->contacts()[m_rows[std::size_t(row)]];
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows out of range and any index that has a parent, since the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int contactIndex = m_rows[std::size_t(index.row())];
    const Contact &contact = m_viewModel->contacts()[contactIndex];
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        // `displayNames()` is read with the contact index, not the row, so it runs parallel to
        // `contacts()`.
        return m_viewModel->displayNames()[contactIndex];
    case IdentifierRole:
        return contact.identifier;
    case GivenNameRole:
        return contact.givenName;
    case FamilyNameRole:
        return contact.familyName;
    case SelectedRole:
        return m_viewModel->selectedIDs().contains(contact.identifier);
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

bool ContactListModel::passes(int contactIndex) const
{
    const QString &text = m_viewModel->searchText();
    // An empty search lets every contact through. Otherwise the match is a case-sensitive
    // substring, so "ann" does not match "Anna".
    return text.isEmpty() || m_viewModel->displayNames()[contactIndex].contains(text, Qt::CaseSensitive);
}

void ContactListModel::rebuild()
{
    const int count = m_viewModel->contactCount();
    const int before = int(m_rows.size());
    // A reset is used because a new filter can drop and add rows anywhere.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (passes(i))
            m_rows.push_back(i);
    }
    endResetModel();
    // Views only hear `countChanged` when the number of rows differs, for example 10 rows before
    // and 10 after sends nothing.
    if (int(m_rows.size()) != before)
        emit countChanged();
}

void ContactListModel::onAppended(int first, int count)
{
    std::vector<int> added;
    added.reserve(std::size_t(count));
    // Contact indexes `first` to `first + count - 1` are tested, and the passing ones become new
    // rows after the existing rows.
    for (int i = first; i < first + count; ++i) {
        if (passes(i))
            added.push_back(i);
    }
    // When no appended contact passes the filter, no signals are sent.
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
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is saved together with the contact index its row shows, because after
    // the sort the old rows no longer tell which contact they were.
    m_persistentBeforeSort = persistentIndexList();
    m_persistentContactsBeforeSort.clear();
    for (const QModelIndex &index : std::as_const(m_persistentBeforeSort))
        m_persistentContactsBeforeSort.push_back(m_rows[std::size_t(index.row())]);
}

void ContactListModel::onSorted(const QList<int> &newPosition)
{
    // The filter keeps the same contacts; only their order changes.
    for (int &contactIndex : m_rows)
        contactIndex = newPosition[contactIndex];
    // `newPosition` maps an old contact index to its new one. Example: rows {0,2} with
    // `newPosition` {2,0,1} become {2,1}, then sorted {1,2}, keeping rows in the new contact
    // order.
    std::sort(m_rows.begin(), m_rows.end());
    if (!m_persistentBeforeSort.isEmpty()) {
        std::vector<int> rowOfContact(std::size_t(m_viewModel->contactCount()), -1);
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            rowOfContact[std::size_t(m_rows[row])] = int(row);
        QModelIndexList moved;
        moved.reserve(m_persistentBeforeSort.size());
        for (std::size_t i = 0; i < m_persistentContactsBeforeSort.size(); ++i) {
            // A persistent index at old row 1 pointed to contact 2. With `newPosition[2] = 1` and
            // `rowOfContact[1] = 0`, it moves to row 0. Filtered-out contacts hold -1, but every
            // saved contact had a row.
            const int row = rowOfContact[std::size_t(newPosition[m_persistentContactsBeforeSort[i]])];
            moved.append(index(row, m_persistentBeforeSort[qsizetype(i)].column()));
        }
        changePersistentIndexList(m_persistentBeforeSort, moved);
    }
    // Clearing the saved lists lets the next sort start from nothing.
    m_persistentBeforeSort.clear();
    m_persistentContactsBeforeSort.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace pellumo
