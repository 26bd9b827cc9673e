// What the page view's window benchmarks share: the clock, running the main
// loop while waiting for the engine, the program's stores and document
// registry over a private folder, the real page server, and the application
// object whose main loop runs the benchmark (WebKit needs its own loop).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <glib.h>
#include <wx/filename.h>
#include <wx/wx.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "ui/controls/treeiconlist.h"
#include "testsupport/scratchfolder.h"
#include "webcontrol/webengine.h"
#include "windowbench.h"

namespace pagebench {

inline double nowMs() { return g_get_monotonic_time() / 1000.0; }

// Runs the main loop until done() holds or timeoutMs passes; true when it held.
template <typename Done>
bool pumpUntil(Done done, int timeoutMs) {
  const double deadline = nowMs() + timeoutMs;
  while (!done()) {
    if (nowMs() > deadline) return false;
    g_main_context_iteration(nullptr, TRUE);  // the 5 ms tick of runInMainLoop bounds the wait
  }
  return true;
}

inline void pumpFor(int ms) {
  const double end = nowMs() + ms;
  pumpUntil([&] { return nowMs() >= end; }, ms + 1000);
}

// The stores on copies of the installed defaults in a private folder, the
// node icons and the document registry; all gone with the object.
class Environment {
 public:
  explicit Environment(const char* name) : scratch(name), folder(scratch.path()) {
    dataFolder = wxString(BENCH_BINARY_DIR) + "/Data/";
    // Settings may be written back: the benchmark works on copies, of the
    // shipped files (the build's may hold the state of a run from the build).
    const wxString shipped = BENCH_SOURCE_DATA_DIR;
    wxCopyFile(shipped + "settings.ini", file("settings.ini"));
    wxCopyFile(shipped + "project.ini", file("project.ini"));
    settingsIni = new IniPropSimple(file("settings.ini"));
    projectIni = new IniPropSimple(file("project.ini"));
    constantsIni = new IniPropSimple(dataFolder + "constants.ini");
    treeIcons = new TreeIconList(dataFolder, "treeicons.txt");
    docManager = new DocManager;
  }
  ~Environment() {
    if (server) {
      server->stopConnections();
      server->stop();
      delete server;
    }
    if (window) docManager->removeWindow(window);
    delete window;
    delete document;
    delete docManager;
    docManager = nullptr;
    delete treeIcons;
    treeIcons = nullptr;
  }
  wxString file(const char* name) const { return wxString::FromUTF8(folder + "/" + name); }

  // A new document (serial 1) with the file name `name` in the folder; owned here.
  Database* newDocument(const char* name) {
    document = new Database(nullptr);
    document->initNew();
    document->serial = 1;
    document->fileName = file(name);
    return document;
  }
  // Registers the document under a window of its own and starts the page
  // server on loopback; false (told) when it cannot bind.
  bool serve() {
    window = new wxEvtHandler;
    docManager->addWindow(window);
    docManager->setDocument(window, document);
    server = new HttpServer(0);
    if (!server->isBound()) {
      std::fprintf(stderr, "the page server could not bind\n");
      return false;
    }
    server->run();
    return true;
  }

  ScratchFolder scratch;
  std::string folder;
  Database* document = nullptr;

 private:
  wxEvtHandler* window = nullptr;
  HttpServer* server = nullptr;
};

using windowbench::PageFrame;

namespace detail {
inline int (*body)() = nullptr;
inline int result = 1;
inline gboolean tick(gpointer) { return G_SOURCE_CONTINUE; }
inline gboolean start(gpointer) {
  result = body();
  wxTheApp->ExitMainLoop();
  return G_SOURCE_REMOVE;
}
class App : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
  int OnRun() override {
    g_timeout_add(5, tick, nullptr);
    g_idle_add(start, nullptr);
    wxApp::OnRun();
    return result;
  }
};
}  // namespace detail

// Runs `run` inside the application's own main loop, as the program's
// engine runs, with a private browser profile; returns its result.
inline int runInMainLoop(int argc, char** argv, const char* profileName, int (*run)()) {
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  ScratchFolder profile(profileName);
  WebEngine::SetProfilePath(profile.wxPath() + "/profile");
  detail::body = run;
  wxApp::SetInstance(new detail::App);
  return wxEntry(argc, argv);
}

}  // namespace pagebench
