-- The time of a save as milliseconds since the epoch (UTC) instead of a local-time text, so that
-- it sorts and compares right across a change of the clocks; the texts already stored are read as
-- local time of this machine. The persons go with their request (ON DELETE CASCADE; the program
-- turns foreign keys on for every connection). The tables are made again with their ids, so that
-- the full-text index, which refers to the persons by id, stays as it is.

ALTER TABLE personas RENAME TO personas_v3;

ALTER TABLE solicitudes RENAME TO solicitudes_v3;

CREATE TABLE solicitudes (
    id INTEGER PRIMARY KEY,
    archivo TEXT NOT NULL UNIQUE,
    anio INTEGER NOT NULL,
    paquete INTEGER NOT NULL,
    guardado INTEGER NOT NULL, -- ms since 1970-01-01T00:00:00Z
    organismo TEXT NOT NULL,
    estudio INTEGER NOT NULL,
    solicitante TEXT NOT NULL,
    tramitador TEXT NOT NULL,
    tamano INTEGER NOT NULL,
    modificado INTEGER NOT NULL,
    personas INTEGER NOT NULL,
    documentos INTEGER NOT NULL);

INSERT INTO solicitudes (id, archivo, anio, paquete, guardado, organismo, estudio, solicitante, tramitador,
                         tamano, modificado, personas, documentos)
SELECT id, archivo, anio, paquete,
       COALESCE(CAST(round((julianday(guardado, 'utc') - 2440587.5) * 86400000.0) AS INTEGER), 0),
       organismo, estudio, solicitante, tramitador, tamano, modificado, personas, documentos
FROM solicitudes_v3;

-- The ids keep the scheme of the first version (see 1.sql).
CREATE TABLE personas (
    id INTEGER PRIMARY KEY,
    solicitud INTEGER NOT NULL REFERENCES solicitudes (id) ON DELETE CASCADE,
    orden INTEGER NOT NULL,
    numero TEXT NOT NULL,
    identificador TEXT NOT NULL,
    tipo TEXT NOT NULL,
    nombre TEXT NOT NULL,
    primer_apellido TEXT NOT NULL,
    segundo_apellido TEXT NOT NULL,
    documentos TEXT NOT NULL,
    cant_doc INTEGER NOT NULL,
    observaciones TEXT NOT NULL,
    comparece INTEGER NOT NULL,
    clave TEXT NOT NULL,
    busqueda TEXT NOT NULL);

INSERT INTO personas (id, solicitud, orden, numero, identificador, tipo, nombre, primer_apellido,
                      segundo_apellido, documentos, cant_doc, observaciones, comparece, clave, busqueda)
SELECT id, solicitud, orden, numero, identificador, tipo, nombre, primer_apellido, segundo_apellido,
       documentos, cant_doc, observaciones, comparece, clave, busqueda
FROM personas_v3 WHERE solicitud IN (SELECT id FROM solicitudes);

-- Its triggers and indexes go with it.
DROP TABLE personas_v3;

DROP TABLE solicitudes_v3;

CREATE INDEX solicitudes_por_paquete ON solicitudes (anio, paquete);

CREATE INDEX solicitudes_por_fecha ON solicitudes (guardado);

CREATE INDEX personas_por_solicitud ON personas (solicitud, orden);

CREATE INDEX personas_por_clave ON personas (clave);

CREATE TRIGGER busqueda_alta AFTER INSERT ON personas BEGIN
    INSERT OR IGNORE INTO busqueda_pendiente (id) VALUES (new.id);
END;

CREATE TRIGGER busqueda_baja AFTER DELETE ON personas BEGIN
    INSERT OR IGNORE INTO busqueda_retirada (id, busqueda) SELECT old.id, old.busqueda
        WHERE NOT EXISTS (SELECT 1 FROM busqueda_pendiente WHERE id = old.id);
    DELETE FROM busqueda_pendiente WHERE id = old.id;
END;

CREATE TRIGGER busqueda_cambio AFTER UPDATE OF id, busqueda ON personas BEGIN
    INSERT OR IGNORE INTO busqueda_retirada (id, busqueda) SELECT old.id, old.busqueda
        WHERE NOT EXISTS (SELECT 1 FROM busqueda_pendiente WHERE id = old.id);
    DELETE FROM busqueda_pendiente WHERE id = old.id;
    INSERT OR IGNORE INTO busqueda_pendiente (id) VALUES (new.id);
END;

PRAGMA user_version = 4;
