// The program-wide services of one run, with one owner: each is made by a
// step of start-up, in start-up order, and release() ends all that were made
// in the exit order. The services the rest of the program reaches are the
// globals (appLog, settingsIni, docManager, ...): the owner sets each as it
// makes it and puts nullptr back as it deletes it. The single-instance
// checker, the IPC service and the page server only the owner holds.
#pragma once

#include <memory>

#include <wx/defs.h>
#include <wx/snglinst.h>
#include <wx/string.h>

#include "store/windowcommand.h"

class DDEServer;
class DocManager;
class HttpServer;
class IniPropSimple;
class Log;
class RecentList;
class Settings;
class TreeIconList;
class WebHistory;

class AppServices {
 public:
  AppServices();
  ~AppServices();  // release()
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The start-up steps, in their order.
  // The single-instance check in the channel folder: true when another
  // instance runs (the checker is then kept only until release()).
  bool anotherInstanceRuns(const wxString& name, const wxString& channelFolder);
  // The log, its thread not yet started.
  void makeLog(const wxString& path);
  // The IPC service at the path; false (and no service) when it cannot be made.
  bool makeIpcService(const wxString& servicePath);
  // The three ini stores, the log switched on or off by "log", the recent
  // lists and the program's temporary folder.
  void makeStores(const wxString& settingsPath, const wxString& projectPath, const wxString& constantsPath);
  // Sockets and the page server on the "port" of the settings, running;
  // the window commands it queues go to `poster`.
  void startPageServer(WindowCommandPoster poster);
  // The web history and the settings databases.
  void makeDatabases();
  // The node icons (after the image handlers).
  void makeNodeIcons();
  // The window registry, which the page server finds before any page asks.
  void makeWindowRegistry();

  // Ends what the steps made, in the exit order; a service never made is
  // skipped. Safe to call more than once.
  void release();

 private:
  std::unique_ptr<wxSingleInstanceChecker> checker;
  std::unique_ptr<Log> log;
  std::unique_ptr<DDEServer> ipc;
  std::unique_ptr<IniPropSimple> settings, project, constants;
  std::unique_ptr<RecentList> favourites, recents;
  bool socketsStarted = false;
  std::unique_ptr<HttpServer> server;
  std::unique_ptr<WebHistory> history;
  std::unique_ptr<Settings> settingsDatabase;
  std::unique_ptr<TreeIconList> icons;
  std::unique_ptr<DocManager> registry;
};
