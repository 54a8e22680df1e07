// A read-only table of text rows under its caption.
#include "captionedtable.h"

#include "rowsmodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace toolkit
{

namespace
{

// A table view whose typed letters search nothing: the keys the clerk types belong to the field.
class RowsTable : public QTableView
{
  public:
    using QTableView::QTableView;

  protected:
    void keyboardSearch(const QString&) override {}
};

// The caption as a screen reader says it: "&Filas leídas:" is "Filas leídas".
QString spokenCaption(const QString& caption)
{
    QString spoken = caption;
    // Every ampersand goes, not just the one marking the shortcut letter, so a doubled "&&" leaves
    // nothing behind.
    spoken.remove(QLatin1Char('&'));
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

} // namespace

CaptionedTable::CaptionedTable(const QString& caption, const QString& name, QStringList columns,
                               QWidget* parent)
    : QWidget(parent)
{
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("Etiqueta") + name);
    m_model = new RowsModel(std::move(columns), this);
    m_table = new RowsTable(this);
    m_table->setObjectName(name);
    m_table->setAccessibleName(spokenCaption(caption));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The header is set up through its own object, so its settings hold before there are columns;
    // fitColumns reads the model and needs this done.
    m_table->setModel(m_model);
    m_caption->setBuddy(m_table);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_table, 1);
}

void fitColumns(QTableView* table)
{
    // Measures first, then only narrows: the loop lowers widths that exceed the cap and leaves the
    // others as measured.
    table->resizeColumnsToContents();
    // The cap has a floor of 220 pixels: a view 900 wide gives 300, while one 600 wide gives 220
    // instead of 200.
    const int widest = std::max(220, table->viewport()->width() / 3);
    for (int column = 0; column < table->model()->columnCount(); ++column)
        table->setColumnWidth(column, std::min(table->columnWidth(column), widest));
}

void keepInView(QTableView* table, int column, int least)
{
    // Room runs from the column's left edge to the view's right edge. With a view 800 wide, a
    // column at 600 has 200: a width of 350 becomes 200, or 240 if `least` is 240. Call this after
    // fitColumns and orderColumns, which change widths and positions.
    const int room = table->viewport()->width() - table->columnViewportPosition(column);
    if (table->columnWidth(column) > room)
        table->setColumnWidth(column, std::max(least, room));
}

void orderColumns(QTableView* table, const QList<int>& columns)
{
    QHeaderView* header = table->horizontalHeader();
    // Each move shifts the sections in between, so the visual index is looked up anew every turn.
    // For columns 0, 1, 2 and the order {2, 1}, the first move gives 2, 0, 1 and the second 2, 1,
    // 0.
    for (int place = 0; place < static_cast<int>(columns.size()); ++place)
        header->moveSection(header->visualIndex(columns[place]), place);
}

} // namespace toolkit
