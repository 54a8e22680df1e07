// The request on screen: up to 30 persons in the order the clerk entered them, as the table model
// the grid shows. Row k shows person k of TablaDatos; the column titles are the model's horizontal
// header.
#pragma once

#include "request/personrecord.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <vector>

namespace request
{

// The grid's columns, in order.
enum GridColumn : int {
    kNumeroColumn,
    kNombreColumn,
    kPrimerApellidoColumn,
    kSegundoApellidoColumn,
    kIdentificadorColumn,
    kDocumentosColumn, // "Tipos de documentos": the summary of the document list
    kCantDocColumn,
    kGridColumns
};

// The titles of the grid's columns.
const QStringList& columnTitles();

// The texts a person shows in the grid's columns: Numero, Nombre, PrimerApellido,
// SegundoApellido, Identificador, the summary of Documentos, CantDoc in decimal.
using GridRowTexts = std::array<QString, kGridColumns>;
GridRowTexts gridRowTexts(const TDatos& datos);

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

    // The persons of the request, person k shown in row k.
    const std::vector<TDatos>& TablaDatos() const { return m_persons; }
    int CantFilas() const { return static_cast<int>(m_persons.size()); }
    bool full() const { return CantFilas() >= kMaxPersons; }
    // The person shown in row `row` (0 .. CantFilas - 1).
    const TDatos& person(int row) const { return m_persons.at(static_cast<std::size_t>(row)); }

    // Adds a person in the next row; false when the request is full.
    bool append(const TDatos& datos);
    // Appends `persons` in order, as many as there is room for, as one insertion of rows; returns
    // how many went in.
    int appendAll(const std::vector<TDatos>& persons);
    // Puts `datos` in place of the person of row `row`.
    void replace(int row, const TDatos& datos);
    // Removes `count` persons from row `first` on; those below move up. A view hears of the rows
    // leaving while their persons are still there.
    void remove(int first, int count);
    // Empties the request.
    void clear();
    // How many changes the persons have had since the model was made: any append, replacement or
    // removal that changed them counts, and so does every clear(), whoever made it.
    quint64 changes() const { return m_changes; }

  private:
    std::vector<TDatos> m_persons;
    quint64 m_changes = 0;
};

} // namespace request
