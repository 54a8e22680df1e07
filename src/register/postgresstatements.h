// Every statement the PostgreSQL register runs, each whole and by name, with named placeholders;
// only the search joins its conditions, one per word asked, each with its own placeholder. The
// schema itself is in schema/postgresql/NNN-*.sql.
#pragma once

#include <QString>

namespace registry::pgsql
{

// Keys of the advisory locks the register takes inside a transaction: one while the schema is
// looked at and brought up to date, one while requests are recorded (the persons' ids of two
// saves in the same second must not collide).
inline constexpr qint64 kSchemaLock = 0x4f51'0001;
inline constexpr qint64 kRecordLock = 0x4f51'0002;
inline const QString kAdvisoryLock = QStringLiteral("SELECT pg_advisory_xact_lock(:clave)");

// How long a statement waits for a lock another clerk holds (ms, as text), for this connection.
inline const QString kSetLockTimeout = QStringLiteral("SELECT set_config('lock_timeout', :espera, false)");

// The server's notices ("… already exists, skipping") are no concern of the clerk's.
inline const QString kQuietNotices = QStringLiteral("SET client_min_messages = warning");

inline const QString kHasSchema = QStringLiteral("SELECT to_regclass('registro_esquema') IS NOT NULL");
inline const QString kSchemaVersion = QStringLiteral("SELECT MAX(version) FROM registro_esquema");

// The persons go with their request (ON DELETE CASCADE).
inline const QString kDeleteRequest = QStringLiteral("DELETE FROM solicitudes WHERE archivo = :archivo");

inline const QString kInsertRequest = QStringLiteral(
    "INSERT INTO solicitudes (archivo, anio, paquete, guardado, organismo, estudio, solicitante, tramitador, "
    "tamano, modificado, personas, documentos) "
    "VALUES (:archivo, :anio, :paquete, :guardado, :organismo, :estudio, :solicitante, :tramitador, "
    ":tamano, :modificado, :personas, :documentos) RETURNING id");

// The last person id taken in the second of saves that starts at :desde.
inline const QString kLastPersonIdFrom =
    QStringLiteral("SELECT MAX(id) FROM personas WHERE id >= :desde AND id < :hasta");

inline const QString kInsertPerson = QStringLiteral(
    "INSERT INTO personas (id, solicitud, orden, numero, identificador, tipo, nombre, primer_apellido, "
    "segundo_apellido, documentos, cant_doc, observaciones, comparece, clave, busqueda) "
    "VALUES (:id, :solicitud, :orden, :numero, :identificador, :tipo, :nombre, :primer_apellido, "
    ":segundo_apellido, :documentos, :cant_doc, :observaciones, :comparece, :clave, :busqueda)");

inline const QString kMoveRequest =
    QStringLiteral("UPDATE solicitudes SET archivo = :nuevo, tamano = :tamano, modificado = :modificado "
                   "WHERE archivo = :archivo");

inline const QString kPackagesOfYear =
    QStringLiteral("SELECT paquete, guardado, organismo, archivo, personas, documentos "
                   "FROM solicitudes WHERE anio = :anio ORDER BY paquete, guardado, id");

inline const QString kPersonSentBefore = QStringLiteral(
    "SELECT s.paquete, s.anio, s.guardado, s.archivo, s.organismo, "
    "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
    "p.documentos, p.cant_doc, p.observaciones, p.comparece "
    "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
    "WHERE p.clave = :clave AND p.tipo <> :factura AND s.guardado >= :desde AND s.archivo <> :excepto "
    "ORDER BY s.guardado DESC, s.id DESC LIMIT 1");

inline const QString kPackageUsed =
    QStringLiteral("SELECT guardado, archivo FROM solicitudes "
                   "WHERE anio = :anio AND paquete = :paquete AND archivo <> :excepto "
                   "ORDER BY guardado DESC, id DESC LIMIT 1");

inline const QString kPackageNumbersOfYear =
    QStringLiteral("SELECT DISTINCT paquete FROM solicitudes WHERE anio = :anio ORDER BY paquete");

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

// The persons whose names and identifiers hold every word asked, newest save first and in the
// request's order, at most :limite: kSearch with %1 the words' conditions joined by AND. The ids
// follow the time of the save, so the order asked is the primary key's, read backwards.
inline const QString kSearch =
    QStringLiteral("SELECT s.paquete, s.anio, s.guardado, s.organismo, s.archivo, "
                   "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
                   "p.documentos, p.cant_doc, p.observaciones, p.comparece "
                   "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
                   "WHERE %1 ORDER BY p.id DESC LIMIT :limite");
// LIKE's escape character is PostgreSQL's default, "\", as stored::likePattern writes it.
// The beginning of an identifier (:clave%1, a LIKE pattern of the key and "%"): the key's index
// ("C" collation) or its trigrams.
inline const QString kKeyStarts = QStringLiteral("p.clave LIKE :clave%1");
// A part of a name, three characters or more (:parte%1, a LIKE pattern): the names' trigrams.
inline const QString kNamesHold = QStringLiteral("p.busqueda LIKE :parte%1");
// A shorter part, in the names or anywhere in the identifier's key, whatever its case, as the
// SQLite register reads them.
inline const QString kNamesOrKeyHold =
    QStringLiteral("(p.busqueda LIKE :parte%1 OR p.clave ILIKE :parte_clave%1)");

} // namespace registry::pgsql
