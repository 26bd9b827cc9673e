/*
 * Builds the program's services one step at a time and takes them down again in release(). make()
 * stores an object in its member and publishes a raw pointer through a global, so a later step can
 * lean on an earlier one: makeStores() switches the log through appLog, and startPageServer()
 * reads its port from settingsIni. The destructor calls release() as well, and after an explicit
 * call it finds nothing left to end.
 */
#include "app/appservices.h"

#include <stdlib.h>

#include <mutex>

#include <wx/dir.h>
#include <wx/filename.h>

#include "app/ipc.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/recentlist.h"
#include "core/socketbase.h"
#include "server/httpserver.h"
#include "store/docmanager.h"
#include "store/settings.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"
#include "ui/controls/treeiconlist.h"

wxString appTempFolder;

namespace {

wxString makeTempFolder() {
  wxString pattern = wxFileName::GetTempDir() + "/quenvel-XXXXXX";
  wxCharBuffer buffer = pattern.fn_str();
  // mkdtemp() fills in the X's within the buffer, so the real name is read back from there. On
  // failure the result is empty, which release() takes as no folder to remove.
  return mkdtemp(buffer.data()) ? wxString(buffer.data(), *wxConvFileName) : wxString();
}

// Removes the browser's temporary "fav*.tmp*" files from our own folder, then the folder.
void removeTempFolder(const wxString& folder) {
  if (folder.empty() || !wxDirExists(folder)) return;
  wxDir dir(folder);
  wxString name;
  for (bool more = dir.GetFirst(&name, "fav*.tmp*", wxDIR_FILES | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    wxRemoveFile(folder + "/" + name);
  // Only an empty directory can be removed this way, so a file outside the pattern keeps the
  // folder in place.
  wxRmdir(folder);
}

// Makes the service, kept by `owner`, and sets the global the program reaches it by.
template <typename T, typename... Args>
void make(std::unique_ptr<T>& owner, T*& global, Args&&... args) {
  owner = std::make_unique<T>(std::forward<Args>(args)...);
  global = owner.get();
}

// Deletes the service and clears its global first, so that nothing finds it half gone.
template <typename T>
void end(std::unique_ptr<T>& owner, T*& global) {
  // For a service never made both pointers are null and nothing happens.
  if (global == owner.get()) global = nullptr;
  owner.reset();
}

}  // namespace

AppServices::AppServices() = default;

AppServices::~AppServices() { release(); }

bool AppServices::anotherInstanceRuns(const wxString& name, const wxString& channelFolder) {
  checker = std::make_unique<wxSingleInstanceChecker>();
  // Without a channel folder, or when Create() fails, the answer is false and start-up goes on as
  // the sole instance.
  return !channelFolder.empty() && checker->Create(name, channelFolder) && checker->IsAnotherRunning();
}

void AppServices::makeLog(const wxString& path) { make(log, appLog, path); }

bool AppServices::makeIpcService(const wxString& servicePath) {
  ipc = std::make_unique<DDEServer>();
  if (!servicePath.empty() && ipc->Create(servicePath)) return true;
  ipc.reset();
  return false;
}

void AppServices::makeStores(const wxString& settingsPath, const wxString& projectPath,
                             const wxString& constantsPath) {
  make(settings, settingsIni, settingsPath);
  make(project, projectIni, projectPath);
  make(constants, constantsIni, constantsPath);
  // Needs makeLog() to have run. A "log" value of 0 or less disables the log, 1 or more starts it.
  if (settingsIni->getInt("log") <= 0)
    appLog->disable();
  else
    appLog->run();
  make(favourites, favouriteFiles, settingsIni, "favourite");
  make(recents, recentFiles, settingsIni, "recentfile");
  recentFiles->setMax(int(settingsIni->getInt("maxrecent")));
  appTempFolder = makeTempFolder();
}

void AppServices::startPageServer(WindowCommandPoster poster) {
  // Set before the server runs, so that the first request already has somewhere to send its
  // commands.
  setWindowCommandPoster(poster);
  socketStartup();
  socketsStarted = true;
  server = std::make_unique<HttpServer>(int(settingsIni->getInt("port")));
  server->run();
}

void AppServices::makeDatabases() {
  make(history, webHistoryStore, dataFolder + "WebHistory.sql");
  make(settingsDatabase, settingsDb);
}

void AppServices::makeNodeIcons() { make(icons, treeIcons, dataFolder, "treeicons.txt"); }

void AppServices::makeWindowRegistry() { make(registry, docManager); }

void AppServices::release() {
  // The page server first: its connection threads use the databases and the
  // window registry deleted below.
  if (server) {
    server->stopConnections();
    server->stop();
    server.reset();
  }
  end(history, webHistoryStore);
  end(settingsDatabase, settingsDb);
  checker.reset();
  ipc.reset();
  if (registry) {
    // Held just for this block, while the registry is deleted.
    DocumentStoreGuard guard;
    end(registry, docManager);
  }
  if (socketsStarted) setWindowCommandPoster(nullptr);
  end(icons, treeIcons);
  // Both lists were built on the settings store, so they are saved and deleted while it exists,
  // and before it is saved itself.
  if (favourites) favourites->save();
  end(favourites, favouriteFiles);
  if (recents) recents->save();
  end(recents, recentFiles);
  end(project, projectIni);  // document defaults are never written back
  if (settings) settings->save();
  end(settings, settingsIni);
  end(constants, constantsIni);
  if (socketsStarted) socketCleanup();
  socketsStarted = false;
  if (!appTempFolder.empty()) removeTempFolder(appTempFolder);
  appTempFolder.clear();
  // The log goes last, so it outlives the other services. The check skips stop() when its thread
  // is not running.
  if (log && log->isAlive()) log->stop();
  end(log, appLog);
}
