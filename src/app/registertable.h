// What the register's windows share: a read-only table of text rows under column titles, and a
// window size that fits the screen.
#pragma once

#include <QAbstractTableModel>
#include <QSize>
#include <QStringList>
#include <vector>

class QTableView;
class QWidget;

namespace registerview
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

// A table of whole rows, one selected at a time, named `accessibleName` for a screen reader. Tab
// leaves it (the arrows move inside), typed letters do not jump between rows.
QTableView* makeRowsTable(QWidget* parent, const QString& accessibleName);

// Fits the columns of `table` to what they hold, none wider than a third of the view.
void fitColumns(QTableView* table);

// The question before "Quitar del registro": "¿Desea quitar del registro el paquete <n> de <año>
// guardado en <archivo>? El archivo no se borra; se puede incorporar de nuevo con \"Incorporar
// carpeta…\"."
QString removalQuestion(int number, int year, const QString& file);

// `wanted`, made smaller where the screen of `window` (the primary screen before it is shown) is.
QSize fittedSize(const QWidget* window, QSize wanted);

} // namespace registerview
