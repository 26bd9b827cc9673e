// External bodies: a node whose "editable" value is set keeps its body in a
// file, as UTF-8 or in the locale's character set. In memory bodies are UTF-8.
#pragma once

#include <string>

#include <wx/string.h>

// The file's bytes as UTF-8: unchanged for `utf8`, else converted from the
// locale's character set (unconvertible bytes become U+FFFD). False when the
// file cannot be read.
bool readBodyFile(const wxString& path, bool utf8, std::string& body);

// Replaces the file by the text (UTF-8 or the locale's character set, where a
// character it lacks becomes "?"): written beside the file, synced, renamed
// over it. False, with the old file untouched, when any step fails.
bool writeBodyFile(const wxString& path, const wxString& text, bool utf8);

// Makes `temp` the file at `target`: syncs it, renames it over the target and
// syncs the folder. False (temp removed) when a step fails.
bool replaceFileBySynced(const wxString& temp, const wxString& target);

// Test seam of the file replacement (null in the program): when set, called
// before each step ("sync", "rename") of replaceFileBySynced; returning false
// fails that step as the system would.
extern bool (*testSeamFileReplaceStep)(const char* step);
