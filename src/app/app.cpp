#include "app/app.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <wx/dir.h>
#include <wx/evtloop.h>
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
#include "app/menucommandposter.h"
#include "app/model/windowlayout.h"
#include "app/startupmessage.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/recentlist.h"
#include "core/socketbase.h"
#include "core/strutil.h"
#include "core/windowvalue.h"
#include "server/httpserver.h"
#include "store/docmanager.h"
#include "store/settings.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/scriptrunner.h"

const wxString ddeServiceName = "Quenvel";
const wxString instanceNamePrefix = "Quenvel-";
bool handedOverToRunningInstance = false;

namespace {

wxEvtHandler* currentHandlerOf(wxEvtHandler* window) {
  auto* asWindow = dynamic_cast<wxWindow*>(window);
  return asWindow ? asWindow->GetEventHandler() : window;
}

// A close request from outside (SIGTERM, SIGINT): the signal handler only
// records it and wakes the main loop through a pipe, whatever start-up is
// doing at that moment; the windows are closed as the user would close them,
// so that exit runs in full.
volatile sig_atomic_t terminationRequested = 0;
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
  terminationRequested = 1;
  if (terminationPipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(terminationPipe[1], &byte, 1);
    (void)ignored;
  }
}

// How long the start-up waits for the first window to reach the screen
// before it goes on without (a window manager that starts it minimized).
constexpr guint windowOnScreenWaitSeconds = 10;

gboolean onFirstWindowWaitOver(gpointer) {
  wxGetApp().CallAfter([] { wxGetApp().finishStartUpOnce(); });
  return G_SOURCE_REMOVE;
}

// The rest of start-up (the document or the welcome page) begins once the
// first frame of the window is drawn, not while it is. That first draw of
// the browser view waits (up to half a second) for the engine's page process
// to paint the view at its new size; a page load started before it can hold
// the page process in a call back to this thread, which that wait does not
// answer, and the start then stalls for the whole half second.
gboolean onFirstFrameDrawn(GtkWidget* widget, cairo_t*, gpointer) {
  traceLine("start-up: first paint");
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(onFirstFrameDrawn), nullptr);
  wxGetApp().CallAfter([] { wxGetApp().finishStartUpOnce(); });
  return FALSE;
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

void installTerminationHandler() {
  if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) terminationPipe[0] = terminationPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

gboolean MyApp::onTerminationPipe(gint fd, GIOCondition, gpointer) {
  char bytes[16];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  wxGetApp().closeOnRequest();
  return G_SOURCE_CONTINUE;
}

gboolean MyApp::onCloseRetry(gpointer) {
  wxGetApp().closeRetryArmed = false;
  wxGetApp().closeOnRequest();
  return G_SOURCE_REMOVE;
}

void MyApp::retryCloseLater() {
  if (closeRetryArmed) return;
  closeRetryArmed = true;
  g_timeout_add(50, onCloseRetry, nullptr);
}

void MyApp::closeOnRequest() {
  if (!terminationRequested || closeRequestDone) return;
  // A modal dialog (a question, the password) runs its own loop: it ends as
  // its Cancel, and the windows are closed once its caller is done.
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active && active != GetMainLoop()) {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) dialog->Close();
    retryCloseLater();
    return;
  }
  // Inside start-up, a handler's script wait or a yield, closing would pull
  // the window from under the code that uses it.
  if (!initDone || !startUpFinished || ScriptRunner::depth() > 0 || (active && active->IsYielding())) {
    if (initDone) retryCloseLater();
    return;
  }
  closeRequestDone = true;
  traceLine("closing every window on request");
  bool refused = false;
  for (wxWindow* window : wxTopLevelWindows) refused = !window->Close() || refused;
  // A window that stays (its save failed, or it was cancelled) leaves the
  // next request free to try again.
  if (refused) {
    closeRequestDone = false;
    terminationRequested = 0;
  }
  wxWakeUpIdle();
}

bool MyApp::OnInit() {
  routeToolkitLogToStderr();
  if (terminationPipe[0] >= 0) g_unix_fd_add(terminationPipe[0], G_IO_IN, onTerminationPipe, nullptr);
  // 1. Folders (the per-user data folder is filled from the installation on first use).
  if (!initFolders()) {
    shellMessageBox("The data folder cannot be made.", ddeServiceName, wxOK | wxICON_ERROR);
    return false;
  }
  firstArgument = argc > 1 ? wxString(argv[1]) : wxString();

  // 2. One instance per user.
  wxString channelFolder = ipcFolder();
  if (services.anotherInstanceRuns(instanceNamePrefix + wxGetUserId(), channelFolder)) {
    traceLine("start-up: handing over");
    handedOverToRunningInstance = sendToRunningInstance(firstArgument);
    services.release();
    return false;
  }

  traceLine("start-up: single instance");

  // 3. The log, its thread suspended.
  services.makeLog(dataFolder + "LOG.txt");

  // 4. The IPC service.
  wxString servicePath = channelFolder.empty() ? wxString() : channelFolder + ddeServiceName;
  if (!services.makeIpcService(servicePath))
    shellMessageBox("Failed to create an IPC service.", ddeServiceName, wxOK | wxICON_ERROR);

  // 5. The three ini files must exist.
  wxString settingsPath = dataFolder + "settings.ini";
  wxString projectPath = dataFolder + "project.ini";
  wxString constantsPath = systemTextTablePath(dataFolder);
  wxString missing = missingIniFiles(settingsPath, projectPath, constantsPath);
  if (!missing.empty()) {
    shellMessageBox(missing, ddeServiceName, wxOK | wxICON_ERROR);
    appLog->writeForced(true, missing);
    services.release();
    return false;
  }

  // 6.-8. Stores, log switch, recent lists.
  services.makeStores(settingsPath, projectPath, constantsPath);
  traceLine("start-up: settings read");

  // 9.-10. Sockets and the page server. Commands it queues to windows become
  // menu command events. The system's MIME registry is read at the first
  // type the program does not know itself, not here: reading it costs more
  // than the rest of these steps together.
  services.startPageServer(postMenuCommand);
  appLog->write(wxString::Format("Quenvel started; page server on port %u", unsigned(httpPort)));
  traceLine("start-up: page server");

  // 11.-14. Browser engine, the two databases, image handlers, node icons.
  initWebEngine();
  traceLine("start-up: browser engine");
  services.makeDatabases();
  addImageHandler(new wxJPEGHandler);
  addImageHandler(new wxGIFHandler);
  addImageHandler(new wxPNGHandler);
  addImageHandler(new wxICOHandler);
  services.makeNodeIcons();

  // 15. The window registry (the page server finds it before any page asks).
  services.makeWindowRegistry();
  docManager->setHandlerResolver(currentHandlerOf);

  // 16. The first window; 17.-19. follow once its first frame is drawn.
  letEngineProcessesStart();
  openFirstWindow();
  traceLine("start-up: window shown");
  initDone = true;
  // Asked to end while starting: the windows close now, and nothing of the
  // rest of start-up runs on them.
  if (terminationRequested) {
    startUpStarted = startUpFinished = true;
    closeOnRequest();
  }
  return true;
}

void MyApp::finishStartUpOnce() {
  if (startUpStarted) return;
  startUpStarted = true;
  auto* first = dynamic_cast<MainFrame*>(GetTopWindow());
  if (!first || first->isClosing()) {
    startUpFinished = true;
    return;
  }
  if (gtk_widget_get_mapped(static_cast<GtkWidget*>(first->GetHandle())))
    traceLine("start-up: window on the screen");
  // 17. The command-line document, or the welcome page.
  if (!firstArgument.empty())
    first->openDocument(wxFileName(firstArgument).IsAbsolute()
                            ? firstArgument
                            : absoluteHandOverPath(firstArgument, wxGetCwd()));
  else
    first->showWelcomePage();
  // 18. Autosave.
  int autosave[2] = {0, 5};
  settingsIni->getInts("autosave", autosave, 2);
  if (autosave[0] != 0 && docManager) docManager->startAutosave(autosave[0], autosave[1]);
  // 19. The tip of the day.
  startTipOfDay(first);
  startUpFinished = true;
  traceLine("start-up: finished");
  // A request that came while a dialog of the document was open.
  closeOnRequest();
}

void MyApp::letEngineProcessesStart() {
  // The engine launched its page and network processes in the warm-up, but
  // finishes each launch (the channel to the process, the messages queued
  // for it) from the main loop. Building and drawing the window holds this
  // thread for a while, beside other load several time slices, and the new
  // processes would wait for it. What the toolkit queues for windows (a
  // handed-over file, a command of the page server) waits for the window.
  SuspendProcessingOfPendingEvents();
  for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  ResumeProcessingOfPendingEvents();
}

void MyApp::openFirstWindow() {
  WindowValue window = WindowValue::fromInts(settingsIni->getIntVector("window"));
  // Too few values, or a size too small to work in: the default size.
  if (!WindowLayout::isUsableSize(window.width, window.height)) {
    window.width = WindowLayout::defaultWidth;
    window.height = WindowLayout::defaultHeight;
  }
  wxSize screen = wxGetDisplaySize();
  clampToScreen(window.x, window.y, screen.x, screen.y);
  auto* frame = new MainFrame(constantText("s.Title"), wxPoint(window.x, window.y),
                              wxSize(window.width, window.height));
  SetTopWindow(frame);
  auto* widget = static_cast<GtkWidget*>(frame->GetHandle());
  g_signal_connect_after(widget, "draw", G_CALLBACK(onFirstFrameDrawn), nullptr);
  g_timeout_add_seconds(windowOnScreenWaitSeconds, onFirstWindowWaitOver, nullptr);
  frame->Show();
}

void MyApp::startTipOfDay(wxWindow* window) {
  if (settingsIni->get("tipOnStartup") == "no") return;
  if (settingsIni->getInt("tipOfDay") == 0) {
    settingsIni->setInt("tipOfDay", 3);
    return;
  }
  wxQueueEvent(window->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, cmd::tipOfDay));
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
  services.release();
  return 0;
}
