// A text grid with fixed column titles which announces every change of its current row.
#include "stringgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace toolkit
{

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(10);
    // The column titles stay in view above the rows, drawn as one more row of the grid: the cells'
    // font and colours, left-aligned, the grid's lines; their widths are the program's to set.
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setFixedHeight(verticalHeader()->defaultSectionSize());
    QStyleOptionViewItem cellOption;
    cellOption.initFrom(this);
    const QColor lines = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &cellOption, this)));
    titles->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: palette(base); "
                                         "color: palette(text); border: none; border-right: 1px solid %1; "
                                         "border-bottom: 1px solid %1; padding-left: 3px; }")
                              .arg(lines.name()));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(true);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid for the next and the previous control.
    setTabKeyNavigation(false);
}

void StringGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit selectCell(current.column(), current.row());
    });
    // No row is current until the clerk or the program makes one so.
    setCurrentIndex(QModelIndex());
}

void StringGrid::selectionRows(int* top, int* bottom) const
{
    int first = -1;
    int last = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
        last = std::max(last, range.bottom());
    }
    if (first < 0)
        first = last = row();
    *top = first;
    *bottom = last;
}

void StringGrid::showRow(int targetRow)
{
    if (!model() || targetRow < 0 || targetRow >= model()->rowCount())
        return;
    // A row just added is not yet in the scroll range.
    updateGeometries();
    scrollTo(model()->index(targetRow, 0));
}

void StringGrid::keyboardSearch(const QString& /*search*/)
{
}

void StringGrid::requestMenuAtCurrentRow()
{
    const int current = row();
    showRow(current);
    QRect place = model() ? visualRect(model()->index(current, 0)) : QRect();
    if (!place.isValid())
        place = QRect(0, 0, 1, 1);
    emit customContextMenuRequested(QPoint(place.left() + 8, place.bottom()));
}

QVariant StringGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && !currentIndex().isValid())
        return QRect(0, 0, 1, height());
    return QTableView::inputMethodQuery(query);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if ((menuKey || shiftF10) && contextMenuPolicy() == Qt::CustomContextMenu) {
        event->accept();
        requestMenuAtCurrentRow();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool StringGrid::event(QEvent* event)
{
    // The window system's own menu event for the Menu key (it comes before the key itself) is
    // placed at the current row rather than under the mouse pointer.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
        contextMenuPolicy() == Qt::CustomContextMenu) {
        event->accept();
        requestMenuAtCurrentRow();
        return true;
    }
    return QTableView::event(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    bool moved = false;
    const QMetaObject::Connection watch =
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [&moved] { moved = true; });
    QTableView::mousePressEvent(event);
    disconnect(watch);
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !moved && clicked.isValid() && clicked == before &&
        currentIndex() == before)
        emit selectCell(clicked.column(), clicked.row());
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the right button held selects nothing.
    if (event->buttons() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::selectRow(int targetRow)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(model()->index(targetRow, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StringGrid::selectRows(int top, int bottom, int current)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(model()->index(current, column), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(model()->index(top, 0), model()->index(bottom, 0)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace toolkit
