-- The register on a PostgreSQL server, made at once at the version the SQLite register reached in
-- four steps (its schema/sqlite/1.sql to 4.sql): the same tables, columns and ids, so that both
-- engines hold and find the same rows. Later files NNN-*.sql each take version NNN - 1 to NNN and
-- end by writing NNN into registro_esquema; the program applies each in one transaction.
--
-- The role that runs this needs the right to create tables in the database's schema "public" and,
-- unless a database administrator has already done it, the right to create the extension pg_trgm
-- (a trusted extension: the database's owner may).

CREATE EXTENSION IF NOT EXISTS pg_trgm;

CREATE TABLE registro_esquema (
    version integer NOT NULL);

CREATE TABLE solicitudes (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    archivo text NOT NULL UNIQUE,
    anio integer NOT NULL,
    paquete integer NOT NULL,
    guardado bigint NOT NULL, -- ms since 1970-01-01T00:00:00Z
    organismo text NOT NULL,
    estudio integer NOT NULL,
    solicitante text NOT NULL,
    tramitador text NOT NULL,
    tamano bigint NOT NULL,
    modificado bigint NOT NULL,
    personas integer NOT NULL,
    documentos bigint NOT NULL);

CREATE INDEX solicitudes_por_paquete ON solicitudes (anio, paquete);

CREATE INDEX solicitudes_por_fecha ON solicitudes (guardado);

-- A person's id follows the time of the save as in SQLite's register (why, in schema/sqlite/1.sql):
-- a search walks the persons newest first and stops at its limit. The keys are made by the
-- program (the same normalisation as for SQLite) and compared byte by byte (collation "C"), so that
-- an identifier's beginning is a range of the index personas_por_clave whatever the database's
-- locale.
CREATE TABLE personas (
    id bigint PRIMARY KEY,
    solicitud bigint NOT NULL REFERENCES solicitudes (id) ON DELETE CASCADE,
    orden integer NOT NULL,
    numero text NOT NULL,
    identificador text NOT NULL,
    tipo text NOT NULL,
    nombre text NOT NULL,
    primer_apellido text NOT NULL,
    segundo_apellido text NOT NULL,
    documentos text NOT NULL,
    cant_doc integer NOT NULL,
    observaciones text NOT NULL,
    comparece integer NOT NULL,
    clave text COLLATE "C" NOT NULL,
    busqueda text COLLATE "C" NOT NULL);

CREATE INDEX personas_por_solicitud ON personas (solicitud, orden);

CREATE INDEX personas_por_clave ON personas (clave);

-- Every sequence of three characters of the names' search text and of the identifier's key: any
-- part of a name (LIKE '%…%') and any part of a key are found through these.
CREATE INDEX personas_busqueda_trigramas ON personas USING gin (busqueda gin_trgm_ops);

CREATE INDEX personas_clave_trigramas ON personas USING gin (clave gin_trgm_ops);

-- The package numbers of the office, one sequence per year: `siguiente` is the number the next
-- save is proposed. A save takes and raises it with one statement in a short transaction (no
-- SEQUENCE: a rollback would skip numbers, a number taken twice must never be).
CREATE TABLE paquete_contador (
    anio integer PRIMARY KEY,
    siguiente integer NOT NULL);

-- Every number a save reserved before its workbook landed: who (the clerk's user and PC), when
-- (ms since 1970-01-01T00:00:00Z, the program's clock), the file it was to land in, and the id the
-- program made for that save, looked up when the outcome of a commit was lost. A reservation whose
-- file the register never took shows in the packages of its year.
CREATE TABLE paquete_reserva (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    anio integer NOT NULL,
    numero integer NOT NULL,
    usuario text NOT NULL,
    equipo text NOT NULL,
    solicitud uuid NOT NULL UNIQUE,
    reservado bigint NOT NULL,
    archivo text NOT NULL);

CREATE INDEX paquete_reserva_por_numero ON paquete_reserva (anio, numero);

INSERT INTO registro_esquema (version) VALUES (4);
