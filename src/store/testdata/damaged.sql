-- A damaged document without a cipher:
--   1 root, children 2 and 4; 2 -> 3 -> 2 is a "ch" cycle; 4 lists 99, which has no row;
--   5 holds a truncated zlib stream (attr bit 0);
--   6 holds a body that is not valid UTF-8;
--   an unknown project row "colour" and an unknown header line "zz" on node 2.
create table project (name TEXT, value TEXT);
create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);
insert into project values ('version', '2.0');
insert into project values ('dbid', 'd4a1c7e2-0000-4000-8000-000000000001');
insert into project values ('colour', 'blue');
insert into block values (1, 1, 0, cast('cap=Root' || char(10) || 'p=-1' || char(10) || 'ch=2,4' || char(10) as blob), cast('<p>root page</p>' as blob));
insert into block values (2, 1, 0, cast('cap=Loop A' || char(10) || 'p=1' || char(10) || 'ch=3' || char(10) || 'zz=gone' || char(10) as blob), cast('<p>alpha needle</p>' as blob));
insert into block values (3, 1, 0, cast('cap=Loop B' || char(10) || 'p=2' || char(10) || 'ch=2' || char(10) as blob), cast('<p>beta needle</p>' as blob));
insert into block values (4, 1, 0, cast('cap=Orphan parent' || char(10) || 'p=1' || char(10) || 'ch=99' || char(10) as blob), cast('' as blob));
insert into block values (5, 1, 1, cast('cap=Broken zlib' || char(10) || 'p=1' || char(10) || 'm=text/plain' || char(10) as blob), X'789c0bc9c82c5600a244859cfcbcf4d4228592d4');
insert into block values (6, 1, 0, cast('cap=Latin-1 text' || char(10) || 'p=1' || char(10) || 'm=text/plain' || char(10) as blob), X'436166E920C3A0206E61C3AF7665');
