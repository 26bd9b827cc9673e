// The application object: finds the folders, keeps one instance per user,
// creates every program-wide service in a fixed order, opens the first main
// window, and tears the services down in a fixed order at exit.
#pragma once

#include <wx/wx.h>

#include <wx/snglinst.h>

#include <glib.h>

#include "app/appservices.h"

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

// Catches SIGTERM and SIGINT from the first moment of the process on: a
// request that arrives while start-up runs is kept and carried out once the
// program can close its windows as the user would. Call first in main().
void installTerminationHandler();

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
  // Start-up steps that wait until the first window is on the screen, so
  // that the dialogs of the command-line document open above it: the
  // document (or the welcome page, which has no dialog and runs at once),
  // the autosave timer, the tip of the day. Runs once; skipped when the
  // window's close has begun.
  void finishStartUpOnce();

 private:
  // Runs what the main loop has ready, before the first window is built.
  void letEngineProcessesStart();
  void openFirstWindow();
  void startTipOfDay(wxWindow* window);
  // Carries out a termination request: ends an open modal dialog as its
  // Cancel, and closes every window once no handler, script wait or dialog
  // is running (asking again a little later until then).
  void closeOnRequest();
  void retryCloseLater();
  static gboolean onTerminationPipe(gint fd, GIOCondition condition, gpointer);
  static gboolean onCloseRetry(gpointer);

  wxString firstArgument;
  bool initDone = false;         // OnInit has returned true
  bool startUpStarted = false;   // finishStartUpOnce began (or was skipped)
  bool startUpFinished = false;  // and has ended
  bool closeRetryArmed = false;
  bool closeRequestDone = false;

  // Every program-wide service, made by the steps of OnInit and ended by OnExit.
  AppServices services;
};

wxDECLARE_APP(MyApp);
