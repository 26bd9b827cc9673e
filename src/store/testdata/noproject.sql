-- An SQLite file that is not a document: no "project" table.
create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);
