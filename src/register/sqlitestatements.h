// The statements only the SQLite register runs, each whole and by name, with named placeholders;
// those both engines run are in sqlstatements.h. The schema itself is in
// schema/sqlite/<version>.sql.
#pragma once

#include <QString>

namespace registry::sqlite
{

inline const QString kSchemaVersion = QStringLiteral("PRAGMA user_version");
// The whole catalog read, so that a damaged one shows at opening rather than later.
inline const QString kCatalogSize = QStringLiteral("SELECT COUNT(*) FROM sqlite_master");

inline const QString kPersonsForRekey =
    QStringLiteral("SELECT id, identificador, nombre, primer_apellido, segundo_apellido, clave, busqueda "
                   "FROM personas");
inline const QString kRekeyPerson =
    QStringLiteral("UPDATE personas SET clave = :clave, busqueda = :busqueda WHERE id = :id");

// One row, true when a queue holds persons the index has not taken in yet.
inline const QString kSearchIndexBehind = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM busqueda_pendiente) OR EXISTS (SELECT 1 FROM busqueda_retirada)");

// Both queues emptied into the index, in one write transaction; removals first: an id taken out
// and given again is in both queues.
inline const QString kIndexRemoved =
    QStringLiteral("INSERT INTO personas_busqueda (personas_busqueda, rowid, busqueda) "
                   "SELECT 'delete', id, busqueda FROM busqueda_retirada");
inline const QString kForgetRemoved = QStringLiteral("DELETE FROM busqueda_retirada");
inline const QString kIndexAdded =
    QStringLiteral("INSERT INTO personas_busqueda (rowid, busqueda) "
                   "SELECT p.id, p.busqueda FROM busqueda_pendiente q JOIN personas p ON p.id = q.id");
inline const QString kForgetAdded = QStringLiteral("DELETE FROM busqueda_pendiente");

inline const QString kPackagesOfYear =
    QStringLiteral("SELECT paquete, guardado, organismo, archivo, personas, documentos "
                   "FROM solicitudes WHERE anio = :anio ORDER BY paquete, guardado, id");

inline const QString kPackageUsed =
    QStringLiteral("SELECT guardado, archivo FROM solicitudes "
                   "WHERE anio = :anio AND paquete = :paquete AND archivo <> :excepto "
                   "ORDER BY guardado DESC, id DESC LIMIT 1");

inline const QString kPackageNumbersOfYear =
    QStringLiteral("SELECT DISTINCT paquete FROM solicitudes WHERE anio = :anio ORDER BY paquete");

// The persons whose names and identifiers hold every word asked, newest save first and in the
// request's order, at most :limite, in three shapes by the first condition that narrows them. In
// all three, the other words follow as two JSON arrays: :claves, identifier keys a person's key
// must start with (each up to the key plus :tope, the last character there is), and :partes, LIKE
// patterns the names' search text or the key must match; :sin_claves and :sin_partes, true when
// the array is empty, spare every person the look into an empty one.

// Through the trigram index of the names (:coincide, matchExpression's text); the persons' ids
// follow the time of the save, so the index's own order is the order asked.
inline const QString kSearchByIndex = QStringLiteral(
    "SELECT s.paquete, s.anio, s.guardado, s.organismo, s.archivo, "
    "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
    "p.documentos, p.cant_doc, p.observaciones, p.comparece "
    "FROM personas_busqueda f JOIN personas p ON p.id = f.rowid JOIN solicitudes s ON s.id = p.solicitud "
    "WHERE personas_busqueda MATCH :coincide "
    "AND (:sin_claves OR NOT EXISTS (SELECT 1 FROM json_each(:claves) c "
    "WHERE NOT (p.clave >= c.value AND p.clave < c.value || :tope))) "
    "AND (:sin_partes OR NOT EXISTS (SELECT 1 FROM json_each(:partes) w "
    "WHERE NOT (p.busqueda LIKE w.value ESCAPE '\\' OR p.clave LIKE w.value ESCAPE '\\'))) "
    "ORDER BY f.rowid DESC LIMIT :limite");

// Through the index of the identifier keys: the keys from :desde up to (not with) :hasta.
inline const QString kSearchByKey =
    QStringLiteral("SELECT s.paquete, s.anio, s.guardado, s.organismo, s.archivo, "
                   "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
                   "p.documentos, p.cant_doc, p.observaciones, p.comparece "
                   "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
                   "WHERE p.clave >= :desde AND p.clave < :hasta "
                   "AND (:sin_claves OR NOT EXISTS (SELECT 1 FROM json_each(:claves) c "
                   "WHERE NOT (p.clave >= c.value AND p.clave < c.value || :tope))) "
                   "AND (:sin_partes OR NOT EXISTS (SELECT 1 FROM json_each(:partes) w "
                   "WHERE NOT (p.busqueda LIKE w.value ESCAPE '\\' OR p.clave LIKE w.value ESCAPE '\\'))) "
                   "ORDER BY p.id DESC LIMIT :limite");

// Reading every person's names for the LIKE pattern :parte (:parte_clave, the same, for the key).
inline const QString kSearchByReading =
    QStringLiteral("SELECT s.paquete, s.anio, s.guardado, s.organismo, s.archivo, "
                   "p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
                   "p.documentos, p.cant_doc, p.observaciones, p.comparece "
                   "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
                   "WHERE (p.busqueda LIKE :parte ESCAPE '\\' OR p.clave LIKE :parte_clave ESCAPE '\\') "
                   "AND (:sin_claves OR NOT EXISTS (SELECT 1 FROM json_each(:claves) c "
                   "WHERE NOT (p.clave >= c.value AND p.clave < c.value || :tope))) "
                   "AND (:sin_partes OR NOT EXISTS (SELECT 1 FROM json_each(:partes) w "
                   "WHERE NOT (p.busqueda LIKE w.value ESCAPE '\\' OR p.clave LIKE w.value ESCAPE '\\'))) "
                   "ORDER BY p.id DESC LIMIT :limite");

} // namespace registry::sqlite
