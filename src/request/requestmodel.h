// The request on screen: up to 30 persons in the order the clerk entered them, as the table model
// the grid shows. Row 0 holds the column titles, as the grid's first row; row k shows the person
// of slot k - 1 of TablaDatos.
#pragma once

#include "request/personrecord.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace request
{

// The titles of the grid's seven columns.
const QStringList& columnTitles();

class RequestModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit RequestModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The persons of the request, slot k shown in row k + 1.
    const std::vector<TDatos>& TablaDatos() const { return m_persons; }
    int CantFilas() const { return static_cast<int>(m_persons.size()); }
    bool full() const { return CantFilas() >= kMaxPersons; }
    // The person shown in grid row `row` (1 .. CantFilas).
    const TDatos& person(int row) const { return m_persons.at(static_cast<std::size_t>(row - 1)); }

    // Adds a person in the next row; false when the request is full.
    bool append(const TDatos& datos);
    // Appends `persons` in order, as many as there is room for, as one insertion of rows; returns
    // how many went in.
    int appendAll(const std::vector<TDatos>& persons);
    // Puts `datos` in place of the person of row `row`.
    void replace(int row, const TDatos& datos);
    // Removes `count` persons from grid row `first` on; those below move up. The rows that change
    // are reported first and the rows that go last, from the bottom, as the grid lowers its row
    // count: a current row below the new last row becomes the new last one, whose person is then
    // already in place.
    void remove(int first, int count);
    // Empties the request down to the titles row.
    void clear();

    // The duplicate-identifier rule against the persons of the request (see Pertenece).
    int Pertenece(const TDatos& candidate, bool modifying, int filaActual) const;

  private:
    std::vector<TDatos> m_persons;
    int m_rows = 1; // the rows shown: the titles and the persons, less any on their way out
};

} // namespace request
