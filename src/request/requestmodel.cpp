// The request as a table model: the persons in grid order and the duplicate rule on them.
#include "request/requestmodel.h"

#include <algorithm>

namespace request
{

const QStringList& columnTitles()
{
    static const QStringList titles = {
        QStringLiteral("Número"),          QStringLiteral("Nombre"),
        QStringLiteral("Primer Apellido"), QStringLiteral("Segundo Apellido"),
        QStringLiteral("Identificador"),   QStringLiteral("Tipos de documentos"),
        QStringLiteral("Cant Doc")};
    return titles;
}

RequestModel::RequestModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_persons.reserve(kMaxPersons);
}

int RequestModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RequestModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant RequestModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows ||
        index.column() >= kGridColumns)
        return QVariant();
    if (index.row() == 0)
        return columnTitles().at(index.column());
    if (index.row() > CantFilas())
        return QString();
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
    beginInsertRows(QModelIndex(), m_rows, m_rows);
    m_persons.push_back(datos);
    m_rows = CantFilas() + 1;
    endInsertRows();
    return true;
}

int RequestModel::appendAll(const std::vector<TDatos>& persons)
{
    const int room = kMaxPersons - CantFilas();
    const int count = std::min(room, static_cast<int>(persons.size()));
    if (count <= 0)
        return 0;
    beginInsertRows(QModelIndex(), m_rows, m_rows + count - 1);
    m_persons.insert(m_persons.end(), persons.begin(), persons.begin() + count);
    m_rows = CantFilas() + 1;
    endInsertRows();
    return count;
}

void RequestModel::replace(int row, const TDatos& datos)
{
    if (row < 1 || row > CantFilas())
        return;
    m_persons[static_cast<std::size_t>(row - 1)] = datos;
    emit dataChanged(index(row, 0), index(row, kGridColumns - 1));
}

void RequestModel::remove(int first, int count)
{
    const int rows = m_rows;
    if (first < 1 || first > CantFilas())
        return;
    count = std::clamp(count, 0, CantFilas() - first + 1);
    if (count == 0)
        return;
    const auto begin = m_persons.begin() + (first - 1);
    m_persons.erase(begin, begin + count);
    const int kept = CantFilas() + 1;
    if (first < kept)
        emit dataChanged(index(first, 0), index(kept - 1, kGridColumns - 1));
    beginRemoveRows(QModelIndex(), kept, rows - 1);
    m_rows = kept;
    endRemoveRows();
}

void RequestModel::clear()
{
    remove(1, CantFilas());
}

int RequestModel::Pertenece(const TDatos& candidate, bool modifying, int filaActual) const
{
    return request::Pertenece(m_persons, m_rows, candidate, modifying, filaActual);
}

} // namespace request
