-- A document whose "block" table is missing.
create table project (name TEXT, value TEXT);
insert into project values ('version', '2.0');
