// The statements both engines run with the same text, each whole and by name, with named
// placeholders. Each engine's own are in sqlitestatements.h and postgresstatements.h; the schemas
// in schema/sqlite/ and schema/postgresql/.
#pragma once

#include <QString>
#include <QStringList>

namespace registry::sql
{

// The persons' columns read by every query that gives persons, in personAt's order, are written
// out in each statement that reads them.

// The persons go with their request (ON DELETE CASCADE).
inline const QString kDeleteRequest = QStringLiteral("DELETE FROM solicitudes WHERE archivo = :archivo");

inline const QString kInsertRequest = QStringLiteral(
    "INSERT INTO solicitudes (archivo, anio, paquete, guardado, organismo, estudio, solicitante, tramitador, "
    "tamano, modificado, personas, documentos) "
    "VALUES (:archivo, :anio, :paquete, :guardado, :organismo, :estudio, :solicitante, :tramitador, "
    ":tamano, :modificado, :personas, :documentos)");

// The last person id taken in the second of saves that starts at :desde.
inline const QString kLastPersonIdFrom =
    QStringLiteral("SELECT MAX(id) FROM personas WHERE id >= :desde AND id < :hasta");

// The persons of one request, `rows` of them, in one statement: the placeholders of the row n (from
// 0) end in n (":id0", ":solicitud0", …). At most request::kMaxPersons rows: 15 values each, far
// below the placeholders either engine takes in one statement.
inline QString insertPersons(int rows)
{
    static const QString head = QStringLiteral(
        "INSERT INTO personas (id, solicitud, orden, numero, identificador, tipo, nombre, primer_apellido, "
        "segundo_apellido, documentos, cant_doc, observaciones, comparece, clave, busqueda) VALUES ");
    static const QString row = QStringLiteral(
        "(:id%1, :solicitud%1, :orden%1, :numero%1, :identificador%1, :tipo%1, :nombre%1, "
        ":primer_apellido%1, "
        ":segundo_apellido%1, :documentos%1, :cant_doc%1, :observaciones%1, :comparece%1, :clave%1, "
        ":busqueda%1)");
    QStringList values;
    values.reserve(rows);
    for (int n = 0; n < rows; ++n)
        values << row.arg(n);
    return head + values.join(QStringLiteral(", "));
}

inline const QString kMoveRequest =
    QStringLiteral("UPDATE solicitudes SET archivo = :nuevo, tamano = :tamano, modificado = :modificado "
                   "WHERE archivo = :archivo");

inline const QString kPersonSentBefore = QStringLiteral(
    "SELECT s.paquete, s.anio, s.guardado, s.archivo, s.organismo, "
    "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
    "p.documentos, p.cant_doc, p.observaciones, p.comparece "
    "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
    "WHERE p.clave = :clave AND p.tipo <> :factura AND s.guardado >= :desde AND s.archivo <> :excepto "
    "ORDER BY s.guardado DESC, s.id DESC LIMIT 1");

inline const QString kFilesOfPackage =
    QStringLiteral("SELECT archivo FROM solicitudes WHERE anio = :anio AND paquete = :paquete "
                   "AND archivo <> :excepto ORDER BY guardado, id");

inline const QString kStampOf =
    QStringLiteral("SELECT tamano, modificado FROM solicitudes WHERE archivo = :archivo");

inline const QString kRequestOf =
    QStringLiteral("SELECT id, anio, paquete, guardado, organismo, estudio, solicitante, tramitador, "
                   "tamano, modificado, archivo FROM solicitudes WHERE archivo = :archivo");

inline const QString kPersonsOfRequest = QStringLiteral(
    "SELECT p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
    "p.documentos, p.cant_doc, p.observaciones, p.comparece "
    "FROM personas p WHERE p.solicitud = :solicitud ORDER BY p.orden");

inline const QString kRequestCount = QStringLiteral("SELECT COUNT(*) FROM solicitudes");
inline const QString kAllFiles = QStringLiteral("SELECT archivo FROM solicitudes ORDER BY guardado, id");

} // namespace registry::sql
