#include "app/app.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

#include <glib-unix.h>

#include <wx/dir.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagiff.h>
#include <wx/imagbmp.h>
#include <wx/stdpaths.h>

#include "app/ipc.h"
#include "app/mainframe.h"
#include "app/startupmessage.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/mime.h"
#include "core/recentlist.h"
#include "core/socketbase.h"
#include "core/strutil.h"
#include "server/httpserver.h"
#include "store/docmanager.h"
#include "store/settings.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"
#include "ui/controls/treeiconlist.h"

const wxString ddeServiceName = "Quenvel";
const wxString instanceNamePrefix = "Quenvel-";
wxString appTempFolder;
bool handedOverToRunningInstance = false;

namespace {

// Queues a window command as the menu command event the windows handle.
void postMenuCommand(wxEvtHandler* target, const WindowCommand& command) {
  auto* event = new wxCommandEvent(wxEVT_MENU, command.id);
  event->SetInt(command.intValue);
  event->SetString(command.text);
  event->SetClientData(command.clientData);
  wxQueueEvent(target, event);
}

wxEvtHandler* currentHandlerOf(wxEvtHandler* window) {
  auto* asWindow = dynamic_cast<wxWindow*>(window);
  return asWindow ? asWindow->GetEventHandler() : window;
}

// A close request from outside (SIGTERM, SIGINT) closes every window as the
// user would, so that exit runs in full.
gboolean closeAllWindows(gpointer) {
  for (wxWindow* window : wxTopLevelWindows) window->Close();
  // This runs from a GLib source, outside the toolkit's event dispatch: wake
  // the idle processing that deletes the closed windows.
  wxWakeUpIdle();
  return G_SOURCE_CONTINUE;
}

wxString makeTempFolder() {
  wxString pattern = wxFileName::GetTempDir() + "/quenvel-XXXXXX";
  wxCharBuffer buffer = pattern.fn_str();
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
  wxRmdir(folder);
}

void addImageHandler(wxImageHandler* handler) {
  if (wxImage::FindHandler(handler->GetType()))
    delete handler;
  else
    wxImage::AddHandler(handler);
}

// The ini files that are missing, one line each, in the fixed order.
wxString missingIniFiles(const wxString& settings, const wxString& project, const wxString& constants) {
  wxString lines;
  if (!wxFileExists(settings)) lines += "Settings.ini file not found.\n";
  if (!wxFileExists(project)) lines += "Project.ini file not found.\n";
  if (!wxFileExists(constants)) lines += "Constants.ini file not found.\n";
  return lines;
}

}  // namespace

void MyApp::releaseEarlyServices() {
  delete checker;
  checker = nullptr;
  delete ddeServer;
  ddeServer = nullptr;
}

bool MyApp::OnInit() {
  routeToolkitLogToStderr();
  // 1. Folders (the per-user data folder is filled from the installation on first use).
  if (!initFolders()) {
    shellMessageBox("The data folder cannot be made.", ddeServiceName, wxOK | wxICON_ERROR);
    return false;
  }
  wxString firstArgument = argc > 1 ? wxString(argv[1]) : wxString();

  // 2. One instance per user.
  wxString channelFolder = ipcFolder();
  checker = new wxSingleInstanceChecker;
  bool checked = !channelFolder.empty() && checker->Create(instanceNamePrefix + wxGetUserId(), channelFolder);
  if (checked && checker->IsAnotherRunning()) {
    handedOverToRunningInstance = sendToRunningInstance(firstArgument);
    delete checker;
    checker = nullptr;
    return false;
  }

  // 3. The log, its thread suspended.
  appLog = new Log(dataFolder + "LOG.txt");

  // 4. The IPC service.
  ddeServer = new DDEServer;
  wxString servicePath = channelFolder.empty() ? wxString() : channelFolder + ddeServiceName;
  if (servicePath.empty() || !ddeServer->Create(servicePath)) {
    shellMessageBox("Failed to create an IPC service.", ddeServiceName, wxOK | wxICON_ERROR);
    delete ddeServer;
    ddeServer = nullptr;
  }

  // 5. The three ini files must exist.
  wxString settingsPath = dataFolder + "settings.ini";
  wxString projectPath = dataFolder + "project.ini";
  wxString constantsPath = systemTextTablePath(dataFolder);
  wxString missing = missingIniFiles(settingsPath, projectPath, constantsPath);
  if (!missing.empty()) {
    shellMessageBox(missing, ddeServiceName, wxOK | wxICON_ERROR);
    releaseEarlyServices();
    appLog->writeForced(true, missing);
    delete appLog;
    appLog = nullptr;
    return false;
  }

  // 6.-8. Stores, log switch, recent lists.
  settingsIni = new IniPropSimple(settingsPath);
  projectIni = new IniPropSimple(projectPath);
  constantsIni = new IniPropSimple(constantsPath);
  if (settingsIni->getInt("log") <= 0)
    appLog->disable();
  else
    appLog->run();
  favouriteFiles = new RecentList(settingsIni, "favourite");
  recentFiles = new RecentList(settingsIni, "recentfile");
  recentFiles->setMax(int(settingsIni->getInt("maxrecent")));
  appTempFolder = makeTempFolder();

  // 9.-10. Sockets, MIME registry, the page server. Commands it queues to
  // windows become menu command events.
  setWindowCommandPoster(postMenuCommand);
  socketStartup();
  initMimeTypes();
  httpServer = new HttpServer(int(settingsIni->getInt("port")));
  httpServer->run();
  appLog->write(wxString::Format("Quenvel started; page server on port %u", unsigned(httpPort)));

  // 11.-14. Browser engine, the two databases, image handlers, node icons.
  initWebEngine();
  webHistoryStore = new WebHistory(dataFolder + "WebHistory.sql");
  settingsDb = new Settings();
  addImageHandler(new wxJPEGHandler);
  addImageHandler(new wxGIFHandler);
  addImageHandler(new wxPNGHandler);
  addImageHandler(new wxICOHandler);
  treeIcons = new TreeIconList(dataFolder, "treeicons.txt");

  // 15. The window registry (the page server finds it before any page asks).
  docManager = new DocManager;
  docManager->setHandlerResolver(currentHandlerOf);

  // 16.-19. The first window, its document or the welcome page, autosave, tip.
  openFirstWindow();
  MainFrame* first = static_cast<MainFrame*>(GetTopWindow());
  if (!firstArgument.empty())
    first->openDocument(wxFileName(firstArgument).IsAbsolute()
                            ? firstArgument
                            : absoluteHandOverPath(firstArgument, wxGetCwd()));
  else
    first->showWelcomePage();
  int autosave[2] = {0, 5};
  settingsIni->getInts("autosave", autosave, 2);
  if (autosave[0] != 0) docManager->startAutosave(autosave[0], autosave[1]);
  startTipOfDay(first);

  g_unix_signal_add(SIGTERM, closeAllWindows, nullptr);
  g_unix_signal_add(SIGINT, closeAllWindows, nullptr);
  return true;
}

void MyApp::openFirstWindow() {
  int window[4] = {0, 0, MainFrame::defaultWidth, MainFrame::defaultHeight};
  settingsIni->getInts("window", window, 4);
  // Too few values, or a size too small to work in: the default size.
  if (!MainFrame::isUsableSize(window[2], window[3])) {
    window[2] = MainFrame::defaultWidth;
    window[3] = MainFrame::defaultHeight;
  }
  wxSize screen = wxGetDisplaySize();
  clampToScreen(window[0], window[1], screen.x, screen.y);
  auto* frame =
      new MainFrame(constantText("s.Title"), wxPoint(window[0], window[1]), wxSize(window[2], window[3]));
  SetTopWindow(frame);
  frame->Show();
}

void MyApp::startTipOfDay(wxWindow* window) {
  if (settingsIni->get("tipOnStartup") == "no") return;
  if (settingsIni->getInt("tipOfDay") == 0) {
    settingsIni->setInt("tipOfDay", 3);
    return;
  }
  wxQueueEvent(window->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MainFrame::cmdTipOfDay));
}

bool MyApp::sendToRunningInstance(const wxString& path) {
  wxString absolute = absoluteHandOverPath(path, wxGetCwd());
  if (handOverPath(ipcServicePath(ddeServiceName), absolute)) return true;
  shellMessageBox(
      "Sorry, Quenvel was launched by the administrator, or may be too busy to respond.\n"
      "Please close any Quenvel windows and retry.",
      ddeServiceName, wxOK | wxICON_INFORMATION);
  return false;
}

int MyApp::OnExit() {
  // The page server first: its connection threads use the databases and the
  // window registry deleted below.
  if (httpServer) {
    httpServer->stopConnections();
    httpServer->stop();
    delete httpServer;
    httpServer = nullptr;
  }
  delete webHistoryStore;
  webHistoryStore = nullptr;
  delete settingsDb;
  settingsDb = nullptr;
  releaseEarlyServices();
  {
    std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
    delete docManager;
    docManager = nullptr;
  }
  setWindowCommandPoster(nullptr);
  delete treeIcons;
  treeIcons = nullptr;
  favouriteFiles->save();
  delete favouriteFiles;
  favouriteFiles = nullptr;
  recentFiles->save();
  delete recentFiles;
  recentFiles = nullptr;
  delete projectIni;  // document defaults are never written back
  projectIni = nullptr;
  settingsIni->save();
  delete settingsIni;
  settingsIni = nullptr;
  delete constantsIni;
  constantsIni = nullptr;
  socketCleanup();
  removeTempFolder(appTempFolder);
  if (appLog->isAlive()) appLog->stop();
  delete appLog;
  appLog = nullptr;
  return 0;
}
