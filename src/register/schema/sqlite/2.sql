-- Writes only note the persons added and removed, in two queues the index takes in later, in one
-- go: taking thirty names into the index costs several times what recording the request does, and
-- a save need not wait for it. A person removed before the index took it in leaves nothing to take
-- out of the index.

DROP TRIGGER personas_busqueda_alta;

DROP TRIGGER personas_busqueda_baja;

DROP TRIGGER personas_busqueda_cambio;

CREATE TABLE busqueda_pendiente (id INTEGER PRIMARY KEY);

CREATE TABLE busqueda_retirada (id INTEGER PRIMARY KEY, busqueda TEXT NOT NULL);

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

PRAGMA user_version = 2;
