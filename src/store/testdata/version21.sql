-- A document written by a newer program: "version" 2.1.
create table project (name TEXT, value TEXT);
create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);
insert into project values ('appname', 'quenvel');
insert into project values ('version', '2.1');
