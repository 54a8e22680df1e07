// Rows of texts under fixed column titles, for a read-only table.
#include "rowsmodel.h"

namespace toolkit
{

// Feeds a table view from a vector of text rows that setRows replaces as a whole, with data
// fetching each text through cell.
RowsModel::RowsModel(QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::setRows(std::vector<QStringList> rows)
{
    // The reset tells attached views to drop their indexes, which may point at rows the new set
    // lacks.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString RowsModel::cell(int row, int column) const
{
    // The row is checked before m_rows[row] is read. The column is measured against that row's own
    // length, so a row shorter than the titles gives empty text.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
    return section + 1;
}

} // namespace toolkit
