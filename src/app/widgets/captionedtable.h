// A read-only table of text rows under its caption, as the list windows show their rows.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTableView;

namespace toolkit
{

class RowsModel;

// A caption label over a table of whole rows (a RowsModel), one row selected at a time. The
// caption's "&" letter takes the keyboard to the table; the table's object name is `name`, the
// caption's "Etiqueta" + `name`, and a screen reader names the table by its caption, without the
// "&" and the closing colon. Tab leaves the table (the arrows move inside), and typed letters do
// not jump between rows.
class CaptionedTable : public QWidget
{
  public:
    CaptionedTable(const QString& caption, const QString& name, QStringList columns, QWidget* parent);

    QLabel* caption() const { return m_caption; }
    QTableView* table() const { return m_table; }
    RowsModel* model() const { return m_model; }

  private:
    QLabel* m_caption;
    RowsModel* m_model;
    QTableView* m_table;
};

// Fits the columns of `table` to what they hold, none wider than a third of the view.
void fitColumns(QTableView* table);

// Narrows `column` of `table`, when it runs beyond the visible area, to end where that area ends,
// though never below `least` pixels: the long text of a column that explains a row (a file's path)
// does not push it out of sight.
void keepInView(QTableView* table, int column, int least);

// Shows the columns of `table` in the order `columns` (the model's column numbers, left to right);
// the model and what it hands out keep their own order. Columns not named follow in theirs.
void orderColumns(QTableView* table, const QList<int>& columns);

} // namespace toolkit
