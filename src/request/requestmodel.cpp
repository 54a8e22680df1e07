// The request as a table model: the persons in grid order, the column titles as its header.
#include "request/requestmodel.h"

#include <algorithm>

namespace request
{

// Keeps the persons of a request in one vector and shows them to Qt views as display text under
// fixed titles. data() builds the texts of a whole row with gridRowTexts() and picks one by
// column, so titles, texts and GridColumn have to keep the same order. Edits announce themselves
// to the views and raise the change counter; clear() does so through remove(). Insertions stop at
// kMaxPersons.
const QStringList& columnTitles()
{
    static const QStringList titles = {
        QStringLiteral("Número"),          QStringLiteral("Nombre"),
        QStringLiteral("Primer Apellido"), QStringLiteral("Segundo Apellido"),
        QStringLiteral("Identificador"),   QStringLiteral("Tipos de documentos"),
        QStringLiteral("Cant Doc")};
    return titles;
}

GridRowTexts gridRowTexts(const TDatos& datos)
{
    return {datos.Numero,
            datos.Nombre,
            datos.PrimerApellido,
            datos.SegundoApellido,
            datos.Identificador,
            documentSummary(datos.Documentos),
            QString::number(datos.CantDoc)};
}

RequestModel::RequestModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_persons.reserve(kMaxPersons);
}

int RequestModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CantFilas();
}

int RequestModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant RequestModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a removal may lie past the end. It gets an empty value here,
    // because person() would throw from at().
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= CantFilas() ||
        index.column() >= kGridColumns)
        return QVariant();
    return gridRowTexts(person(index.row()))[static_cast<std::size_t>(index.column())];
}

QVariant RequestModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kGridColumns)
        return columnTitles().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RequestModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool RequestModel::append(const TDatos& datos)
{
    if (full())
        return false;
    // Both bounds are the row the new person will take, so they are read before push_back()
    // changes CantFilas().
    beginInsertRows(QModelIndex(), CantFilas(), CantFilas());
    m_persons.push_back(datos);
    ++m_changes;
    endInsertRows();
    return true;
}

int RequestModel::appendAll(const std::vector<TDatos>& persons)
{
    const int room = kMaxPersons - CantFilas();
    const int count = std::min(room, static_cast<int>(persons.size()));
    // Returning here keeps an empty range from being announced when the request is full or
    // `persons` is empty.
    if (count <= 0)
        return 0;
    // The last row is inclusive: with 28 persons and a count of 2, rows 28 to 29 are announced.
    beginInsertRows(QModelIndex(), CantFilas(), CantFilas() + count - 1);
    m_persons.insert(m_persons.end(), persons.begin(), persons.begin() + count);
    ++m_changes;
    endInsertRows();
    return count;
}

void RequestModel::replace(int row, const TDatos& datos)
{
    if (row < 0 || row >= CantFilas())
        return;
    m_persons[static_cast<std::size_t>(row)] = datos;
    ++m_changes;
    emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
}

void RequestModel::remove(int first, int count)
{
    if (first < 0 || first >= CantFilas())
        return;
    // Cuts the range at the last row: with 10 persons, first 8 and count 5, two rows go. A
    // negative count becomes 0.
    count = std::clamp(count, 0, CantFilas() - first);
    if (count == 0)
        return;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    const auto begin = m_persons.begin() + first;
    m_persons.erase(begin, begin + count);
    ++m_changes;
    endRemoveRows();
}

void RequestModel::clear()
{
    // On an empty request this returns without counting, so clear() adds one change then and two
    // otherwise.
    remove(0, CantFilas());
    // Emptied is a change even when nobody was left: the request is replaced.
    ++m_changes;
}

} // namespace request
