// The behaviour of the form controls that the window's handlers rely on.
#include "toolkit.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace toolkit
{

void setComboText(QComboBox* combo, const QString& text)
{
    const QSignalBlocker blocker(combo);
    int index = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) == text) {
                index = i;
                break;
            }
        }
    }
    combo->setCurrentIndex(index);
}

static QString sortKey(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toCaseFolded();
}

bool sortsBefore(const QString& a, const QString& b)
{
    const int byKey = QString::compare(sortKey(a), sortKey(b), Qt::CaseSensitive);
    if (byKey != 0)
        return byKey < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void addSortedItem(QComboBox* combo, const QString& text)
{
    int position = combo->count();
    while (position > 0 && sortsBefore(text, combo->itemText(position - 1)))
        --position;
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->insertItem(position, text);
    if (current < 0)
        combo->setCurrentIndex(-1);
}

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(minimum);
    setSingleStep(1);
    setKeyboardTracking(false);
    // The text itself takes no typing; the arrows and Up/Down still step the value.
    lineEdit()->setReadOnly(true);
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_filter) {
        QChar typed;
        if (event->key() == Qt::Key_Backspace)
            typed = QChar(8);
        else if (!event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier))
            typed = event->text().at(0);
        if (!typed.isNull() && m_filter(typed).isNull()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

StringGrid::StringGrid(int columns, QWidget* parent) : QTableWidget(1, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(10);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(true);
    setWordWrap(false);
    setCurrentCell(0, 0);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0)
            emit selectCell(column < 0 ? 0 : column, row);
    });
}

QString StringGrid::cell(int column, int row) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString& text)
{
    if (row >= rowCount())
        return;
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem(text);
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, column, it);
    } else {
        it->setText(text);
    }
}

void StringGrid::setRows(int count)
{
    count = std::max(1, count);
    if (count < rowCount() && currentRow() >= count)
        setCurrentCell(count - 1, currentColumn() < 0 ? 0 : currentColumn());
    setRowCount(count);
}

void StringGrid::selectionRows(int* top, int* bottom) const
{
    int first = -1;
    int last = -1;
    for (const QTableWidgetSelectionRange& range : selectedRanges()) {
        if (first < 0 || range.topRow() < first)
            first = range.topRow();
        last = std::max(last, range.bottomRow());
    }
    if (first < 0)
        first = last = row();
    *top = first;
    *bottom = last;
}

void StringGrid::selectRow(int targetRow)
{
    setCurrentCell(targetRow, currentColumn() < 0 ? 0 : currentColumn(),
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace toolkit
