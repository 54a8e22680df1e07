-- Punctuation is left out of the keys. Before these statements, in the same transaction, the
-- program computes every person's identifier key and search text again; then both queues are
-- emptied and the index is made again from the persons' search texts.

DELETE FROM busqueda_retirada;

DELETE FROM busqueda_pendiente;

INSERT INTO personas_busqueda (personas_busqueda) VALUES ('rebuild');

PRAGMA user_version = 3;
