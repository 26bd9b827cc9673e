// The application object: finds the folders, keeps one instance per user,
// creates every program-wide service in a fixed order, opens the first main
// window, and tears the services down in a fixed order at exit.
#pragma once

#include <wx/wx.h>

#include <wx/snglinst.h>

class DDEServer;
class HttpServer;

// The IPC service name and the caption of every start-up message box.
extern const wxString ddeServiceName;
// The prefix of the single-instance name (followed by the login name).
extern const wxString instanceNamePrefix;
// The program's own temporary folder (made at start-up, emptied of its
// "fav*.tmp*" files and removed at exit); empty when it could not be made.
extern wxString appTempFolder;
// Set when this start handed its document to the running instance: start-up
// then ends at once, and the process exits with 0, having done its work.
extern bool handedOverToRunningInstance;

class MyApp : public wxApp {
 public:
  // Start-up; false ends the process at once (no OnExit then).
  bool OnInit() override;
  // Exit, after every main window is gone; returns 0.
  int OnExit() override;

  // The second instance's side of the hand-over: sends the path (made
  // absolute against the working folder) to the running instance, or shows
  // the busy message when it does not answer; true when the path was handed over.
  bool sendToRunningInstance(const wxString& path);
  // Profile folder, engine start and the browser preferences of "settings.ini".
  void initWebEngine();

 private:
  // Releases what a failed start-up made so far (checker, IPC server, log).
  void releaseEarlyServices();
  void openFirstWindow();
  void startTipOfDay(wxWindow* window);
  void onTerminateSignal();

  wxSingleInstanceChecker* checker = nullptr;
  DDEServer* ddeServer = nullptr;
  HttpServer* httpServer = nullptr;
};

wxDECLARE_APP(MyApp);
