// Program-wide folders, set once at start-up and read-only afterwards.
#pragma once

#include <wx/string.h>

// The executable's folder and the data folder, each ending in a path separator.
extern wxString exeFolder;
extern wxString dataFolder;

// The folder part of an executable path, cut after its last separator; "./"
// for a path without one.
wxString folderOfExecutable(const wxString& exePath);

// Where the data files live: exeFolder + "Data/" when that folder exists,
// otherwise userFolder (the per-user data folder). Pure: decides, creates
// nothing.
wxString chooseDataFolder(const wxString& exeFolder, const wxString& userFolder);

// The per-user data folder: $XDG_DATA_HOME/quenvel/, by default
// ~/.local/share/quenvel/, with a trailing separator.
wxString userDataFolder();

// Makes `folder` (mode 0700) and copies into it every file of `installed`
// (recursively) that it does not hold yet; existing files are never
// overwritten. Returns false when the folder cannot be made.
bool populateUserDataFolder(const wxString& folder, const wxString& installed);

// The installed read-only data of the executable in `exeFolder`: the data
// folder of its installation prefix ("../share/quenvel/" from a "bin/"
// folder) when that exists, otherwise the one of the configured prefix.
wxString installedDataFolder(const wxString& exeFolder);

// Makes `path` a file only its owner may read: created empty with mode 0600
// (whatever the umask) when it is missing, and an existing one loses every
// permission of its group and of others. False when it neither is nor can
// be made. The files that hold the user's settings, saved logins, web history
// and log are made so before they are first written.
bool makePrivateFile(const wxString& path);

// Closes the data folder to other users: the folder itself 0700, and each
// existing file of it that holds settings, saved logins, web history or the
// log ("settings.ini", "Settings.sql", "WebHistory.sql", "LOG.txt", and the
// journals and backups kept beside them) 0600 or tighter. Creates nothing.
void makeDataFolderPrivate(const wxString& folder);

// Sets exeFolder and dataFolder for the running executable (the per-user
// folder is filled from the installed data when it is used) and makes the
// data folder private (makeDataFolderPrivate). Returns false when no data
// folder can be had.
bool initFolders();
