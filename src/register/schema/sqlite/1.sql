-- The first register: the requests, their persons and the full-text index of the persons' names,
-- kept in step with the table by triggers inside every write.
--
-- A person's id is not a plain row number: it is the millisecond of the save times 64, plus 63
-- less the person's place in the request (a request holds fewer than 64 persons). Ids descending
-- then give the newest save first and each request in its order, also for requests found in a
-- folder long after they were saved, so that a search walks the full-text index (whose order is
-- the ids') newest first and stops at its limit without sorting every match; a plain row number
-- would follow the order of recording, not of saving, and a search over 300,000 persons would
-- have to sort every match by date. Two saves in the same millisecond take the next free ids.

CREATE TABLE solicitudes (
    id INTEGER PRIMARY KEY,
    archivo TEXT NOT NULL UNIQUE,
    anio INTEGER NOT NULL,
    paquete INTEGER NOT NULL,
    guardado TEXT NOT NULL,
    organismo TEXT NOT NULL,
    estudio INTEGER NOT NULL,
    solicitante TEXT NOT NULL,
    tramitador TEXT NOT NULL,
    tamano INTEGER NOT NULL,
    modificado INTEGER NOT NULL,
    personas INTEGER NOT NULL,
    documentos INTEGER NOT NULL);

CREATE INDEX solicitudes_por_paquete ON solicitudes (anio, paquete);

CREATE INDEX solicitudes_por_fecha ON solicitudes (guardado);

CREATE TABLE personas (
    id INTEGER PRIMARY KEY,
    solicitud INTEGER NOT NULL REFERENCES solicitudes (id),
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

CREATE INDEX personas_por_solicitud ON personas (solicitud, orden);

CREATE INDEX personas_por_clave ON personas (clave);

-- Every sequence of three characters of the names' search text.
CREATE VIRTUAL TABLE personas_busqueda USING fts5 (
    busqueda, content = 'personas', content_rowid = 'id', tokenize = 'trigram', columnsize = 0);

CREATE TRIGGER personas_busqueda_alta AFTER INSERT ON personas BEGIN
    INSERT INTO personas_busqueda (rowid, busqueda) VALUES (new.id, new.busqueda);
END;

CREATE TRIGGER personas_busqueda_baja AFTER DELETE ON personas BEGIN
    INSERT INTO personas_busqueda (personas_busqueda, rowid, busqueda) VALUES ('delete', old.id, old.busqueda);
END;

CREATE TRIGGER personas_busqueda_cambio AFTER UPDATE ON personas BEGIN
    INSERT INTO personas_busqueda (personas_busqueda, rowid, busqueda) VALUES ('delete', old.id, old.busqueda);
    INSERT INTO personas_busqueda (rowid, busqueda) VALUES (new.id, new.busqueda);
END;

PRAGMA user_version = 1;
