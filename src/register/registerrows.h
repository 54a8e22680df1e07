// What the register hands back: the persons found by a search, the packages of a year with their
// warnings, an earlier sending of a person, an earlier use of a package number; and the texts the
// clerk sees for each (column titles, cells, questions).
#pragma once

#include "request/personrecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace registry
{

// One person of a registered request, found by a search.
struct PersonHit {
    int packageNumber = 0;
    int year = 0;
    QDateTime savedAt; // local time of the save
    QString organisation;
    QString file; // the workbook's full path
    request::TDatos person;
    bool fileMissing = false; // no file at `file` when the search was made
};

// The mark of a registered file that is no longer where the register says.
QString fileMissingMark(); // "Archivo no encontrado"

// The search's columns: "Paquete", "Año", "Fecha", "Organismo", "Folio", "Nombre",
// "Primer Apellido", "Segundo Apellido", "Identificador", "Documentos", "Archivo", "Aviso".
QStringList personHitColumns();
// The column of the file's path among them.
inline constexpr int kPersonHitFileColumn = 10;
// The cells of a hit in those columns (the date as "dd/MM/yyyy HH:mm", the documents as the
// grid's summary, the file's full path, fileMissingMark() or nothing).
QStringList personHitCells(const PersonHit& hit);

// The row of `persons` (a request as opened) that holds the person registered as `found`: the one
// with the same identifier, else the first with the same three names; -1 when none does.
int rowOfPerson(const std::vector<request::TDatos>& persons, const request::TDatos& found);

// Who reserved a package number on the office's server: the clerk's user and PC.
struct Reserver {
    QString user;
    QString computer;
    bool operator==(const Reserver&) const = default;
};

// One registered request of a year (or a number reserved on the office's server for a file the
// register does not hold under it).
struct PackageRow {
    int number = 0;
    QDateTime savedAt;
    QString organisation;
    int persons = 0;
    int documents = 0; // the sum of the persons' document counts
    QString file;
    QString warning;          // "Aviso": the number used twice, a gap before it, the file missing
    bool fileMissing = false; // no file at `file` when the packages were read
    // Set on a number reserved for `file` that the register does not hold: its "Aviso" says by
    // whom, and whether the workbook landed.
    std::optional<Reserver> reservedBy;
};

// The columns of the packages of a year: "Paquete", "Fecha", "Organismo", "Personas",
// "Documentos", "Archivo", "Aviso".
QStringList packageColumns();
QStringList packageCells(const PackageRow& row);

// Fills in the warnings of the packages of one year, sorted by number then date: on the first row
// after a gap the numbers missing ("Falta el paquete 4", "Faltan los paquetes 4 y 5",
// "Faltan los paquetes 4 a 7"), numbering
// starting at 1 each year, and "Número repetido" on every row of a number registered more than
// once, and fileMissingMark() on a row whose file is missing; on a reservation "Reservado por
// <usuario> en <equipo>, sin libro" (or ", libro sin anotar en el registro" when its file exists).
// Two warnings are joined with "; ".
void markPackageWarnings(std::vector<PackageRow>& rows);

// The latest registered sending of a person.
struct EarlierSending {
    int packageNumber = 0;
    int year = 0;
    QDateTime savedAt;
    QString file;
    QString organisation;   // of the request that sent the person
    request::TDatos person; // as registered then
};

// The command that would send the person again: "Agregar" or "Modificar".
enum class SendingCommand { Add, Modify };

// "La persona con <tipo> <identificador> ya se incluyó en el paquete <n> del <fecha>: <Nombre>
// <Primer Apellido> <Segundo Apellido>, <Organismo> (<documentos>). ¿Desea agregarla de todos
// modos?", the type with a small first letter, the names as registered then (an empty one left
// out), and "guardarla" for "Modificar".
QString earlierSendingQuestion(const EarlierSending& sending, SendingCommand command);
// "Ya se incluyó en el paquete <n> del <dd/MM/aaaa>": what a list's preview notes beside such a
// person.
QString earlierSendingRemark(const EarlierSending& sending);

// A package number already registered for a year.
struct PackageUse {
    int packageNumber = 0;
    int year = 0;
    QDateTime savedAt;
    QString file;
    // Who saved it, when the office's server knows (empty otherwise).
    QString user{};
    QString computer{};
};

// "El paquete <n> de <año> ya se guardó el <fecha> en <archivo>. ¿Desea guardar esta solicitud
// con el mismo número?", with " (por <usuario> en <equipo>)" after the file when known.
QString packageUseQuestion(const PackageUse& use);

} // namespace registry
