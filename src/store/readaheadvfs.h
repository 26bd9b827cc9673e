// The SQLite file layer the document files are opened through: the file
// layer that is the default when a document is opened, unchanged, except
// that a walk over a document may have its reads of the file in file order
// served from one larger read ahead of them.
//
// SQLite reads a document one page (4 KB) at a time, each by a read of its
// own; a walk over every body of a large branch (an export) made ten
// thousand reads of the file. The file cannot change under a reader: while
// the connection holds its shared lock, no connection (in this process or
// another) can write the file, so the bytes read ahead stay the file's
// bytes until the lock is given up. The read-ahead is dropped then, and at
// any write or truncation through the connection. A file with a write-ahead
// log is never read ahead. Failed reads of the larger block are never used:
// the page is then read alone, as without this layer, and fails as it did.
#pragma once

#include <sqlite3.h>

// The name of the layer over the current default file layer, registered
// (not as the default) on first use; for sqlite3_open_v2.
const char* readAheadVfsName();

// Turns reading ahead on or off for the main file of `db` (opened through
// readAheadVfsName()); nothing for a connection opened otherwise. Off, the
// block read ahead is freed.
void setReadAhead(sqlite3* db, bool on);
