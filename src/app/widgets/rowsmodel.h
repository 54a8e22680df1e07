// Rows of texts under fixed column titles, for a read-only table.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace toolkit
{

// Rows of texts under fixed column titles; nothing is editable.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit RowsModel(QStringList columns, QObject* parent = nullptr);

    void setRows(std::vector<QStringList> rows);
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QStringList m_columns;
    std::vector<QStringList> m_rows;
};

} // namespace toolkit
