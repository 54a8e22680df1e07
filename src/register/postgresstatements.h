// The statements only the PostgreSQL register and the office's package numbers run, each whole and
// by name, with named placeholders; those both engines run are in sqlstatements.h. Only the search
// joins its conditions, one per word asked, each with its own placeholder. The schema itself is in
// schema/postgresql/NNN-*.sql.
#pragma once

#include "register/sqlstatements.h"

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

// The request's row, giving its id.
inline const QString kInsertRequest = sql::kInsertRequest + QStringLiteral(" RETURNING id");

// The requests of a year, and the numbers reserved for a file the register does not hold under
// that number (a workbook that never landed, or one not recorded yet), with who reserved them.
inline const QString kPackagesOfYear = QStringLiteral(
    "SELECT paquete, guardado, organismo, archivo, personas, documentos, NULL::text, NULL::text, 0, id "
    "FROM solicitudes WHERE anio = :anio "
    "UNION ALL "
    "SELECT r.numero, r.reservado, '', r.archivo, 0, 0, r.usuario, r.equipo, 1, r.id "
    "FROM paquete_reserva r WHERE r.anio = :anio_reserva AND NOT EXISTS ("
    "SELECT 1 FROM solicitudes s WHERE s.archivo = r.archivo AND s.anio = r.anio AND s.paquete = r.numero) "
    "ORDER BY 1, 2, 9, 10");

// With the user and PC that reserved the number for that file, when a reservation says.
inline const QString kPackageUsed = QStringLiteral(
    "SELECT s.guardado, s.archivo, r.usuario, r.equipo FROM solicitudes s "
    "LEFT JOIN LATERAL (SELECT usuario, equipo FROM paquete_reserva "
    "WHERE anio = s.anio AND numero = s.paquete AND archivo = s.archivo ORDER BY id DESC LIMIT 1) r ON true "
    "WHERE s.anio = :anio AND s.paquete = :paquete AND s.archivo <> :excepto "
    "ORDER BY s.guardado DESC, s.id DESC LIMIT 1");

// The numbers registered or reserved.
inline const QString kPackageNumbersOfYear =
    QStringLiteral("SELECT paquete FROM solicitudes WHERE anio = :anio "
                   "UNION SELECT numero FROM paquete_reserva WHERE anio = :anio_reserva ORDER BY 1");

// The office's package numbers (serverpackagesequence.cpp). The counter of a year read; taken and
// raised in one statement: to `:siguiente` (the number reserved + 1) unless it is already higher,
// and only when nobody took the number since this copy read the counter (`:visto`): a number at or
// above what was seen must still be free; a number below it is one the clerk chose to repeat.
// No row back: taken meanwhile. The values are typed here: the driver sends them as literals, which
// the server would otherwise compare as text.
inline const QString kCounterOfYear =
    QStringLiteral("SELECT siguiente FROM paquete_contador WHERE anio = :anio");
inline const QString kSetLocalLockTimeout =
    QStringLiteral("SELECT set_config('lock_timeout', :espera, true)");
inline const QString kRaiseCounter =
    QStringLiteral("INSERT INTO paquete_contador AS c (anio, siguiente) "
                   "VALUES (CAST(:anio AS integer), CAST(:siguiente AS integer)) "
                   "ON CONFLICT (anio) DO UPDATE SET siguiente = GREATEST(c.siguiente, EXCLUDED.siguiente) "
                   "WHERE c.siguiente <= CAST(:numero AS integer) OR CAST(:numero_bajo AS integer) < "
                   "CAST(:visto AS integer) "
                   "RETURNING siguiente");
// The counter of a year at `siguiente` at the least.
inline const QString kRaiseCounterTo =
    QStringLiteral("INSERT INTO paquete_contador AS c (anio, siguiente) "
                   "VALUES (CAST(:anio AS integer), CAST(:siguiente AS integer)) "
                   "ON CONFLICT (anio) DO UPDATE SET siguiente = GREATEST(c.siguiente, EXCLUDED.siguiente)");
inline const QString kInsertReservation = QStringLiteral(
    "INSERT INTO paquete_reserva (anio, numero, usuario, equipo, solicitud, reservado, archivo) "
    "VALUES (:anio, :numero, :usuario, :equipo, CAST(:solicitud AS uuid), :reservado, :archivo)");
inline const QString kReservationOf =
    QStringLiteral("SELECT anio, numero FROM paquete_reserva WHERE solicitud = CAST(:solicitud AS uuid)");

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
