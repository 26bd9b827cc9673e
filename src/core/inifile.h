// Whole-file reading and crash-safe replacement of a file.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// Reads the whole file as bytes; false when it cannot be opened or read.
bool readWholeFile(const wxString& path, std::string& bytes);

// Writes all of `bytes` to the open file `fd`, again where a write is
// interrupted or partial; false when a write fails.
bool writeAll(int fd, std::string_view bytes);

// Writes `bytes` to `path` (created or truncated) and flushes them to disk
// (fsync); false, with the partial file removed, when any step fails.
bool writeFileSynced(const wxString& path, const std::string& bytes);

// Flushes the folder entry of `path` (after a rename into it), so the rename
// survives a crash. Best effort: a folder that cannot be opened is skipped.
void syncFolderOf(const wxString& path);

// Replaces the file at `path` by `bytes` so that the path never lacks a whole
// file: the bytes go to path + ".$$$" (flushed), the current file is kept as
// path + ".OLD" (a previous ".OLD" is deleted first), and then ".$$$" is
// renamed over the path in one atomic step. When the backup cannot be made
// the file at the path stays as it was and ".$$$" keeps the new content.
// Returns true when the new content is in place.
bool replaceFileKeepingBackup(const wxString& path, const std::string& bytes);
