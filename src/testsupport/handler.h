// Test support for the handlers: open documents registered with a DocManager
// whose windows record the commands queued to them, the installation's data
// files, a scratch settings file, and requests answered without a socket.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "core/folders.h"
#include "core/pagetoken.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "server/httpserver.h"
#include "testsupport/scratchfolder.h"
#include "server/httpdispatch.h"
#include "server/httpresponse.h"
#include "core/openfilerequest.h"
#include "core/utf8text.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"

namespace handlertest {

// The headers the installation's page script sends with a request that acts:
// this run's token.
inline HttpFields fromPageScript() { return {{std::string(kPageTokenHeaderLower), pageScriptToken()}}; }

// Queued events need the toolkit's application object, made once.
inline void ensureToolkit() {
  static wxInitializer* init = new wxInitializer;
  (void)init;
}

// One queued command as the window saw it; an OpenFileRequest payload is
// copied and deleted, as the real window does.
struct Got {
  Got(int id = 0, int intValue = 0, std::string text = {}, std::string path = {}, std::string args = {},
      std::string workDir = {})
      : id(id),
        intValue(intValue),
        text(std::move(text)),
        path(std::move(path)),
        args(std::move(args)),
        workDir(std::move(workDir)) {}
  int id = 0;
  int intValue = 0;
  std::string text;
  std::string path, args, workDir;
  bool operator==(const Got&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Got& g) {
  return out << "{" << g.id << " " << g.intValue << " '" << g.text << "' '" << g.path << "' '" << g.args
             << "' '" << g.workDir << "'}";
}

class RecordingWindow : public wxEvtHandler {
 public:
  RecordingWindow() {
    Bind(EVT_WINDOW_COMMAND, [this](WindowCommandEvent& e) {
      const WindowCommand& c = e.command();
      Got g{c.id, c.intValue, c.text.utf8_string()};
      if (c.id == cmd::openLink) {
        auto* request = static_cast<OpenFileRequest*>(c.clientData);
        g.path = request->path.utf8_string();
        g.args = request->args.utf8_string();
        g.workDir = request->workDir.utf8_string();
        delete request;
      }
      got.push_back(g);
    });
  }
  // Handles what was queued and returns it, clearing the record.
  std::vector<Got> take() {
    wxTheApp->ProcessPendingEvents();
    return std::exchange(got, {});
  }
  std::vector<Got> got;
};

// Mutes the toolkit's asserts while the registry (a timer) is made and
// deleted: the base library without an event loop has no timer to give it.
struct QuietTimer {
  QuietTimer() {
    ensureToolkit();
    previous = wxSetAssertHandler(nullptr);
  }
  ~QuietTimer() { wxSetAssertHandler(previous); }
  wxAssertHandler_t previous = nullptr;
};

// The data folder, the program-wide stores (settings, text table, web history)
// and the registry the handlers use, set up for a test and put back
// afterwards: documents 1 (saved as <scratch>/docs/n.vesk) and 2 (saved as
// <scratch>/other/m.vesk) in windows, document 3 never saved and without a
// window.
class HandlerWorld {
 public:
  HandlerWorld() {
    ensureToolkit();
    dataSwap.emplace(dataFolder, QUENVEL_BINARY_DIR "/Data/");
    scratch.write("settings.ini", "webHistoryPerPage=50\n");
    settings = std::make_unique<IniPropSimple>(scratch.file("settings.ini"));
    constants = std::make_unique<IniPropSimple>(dataFolder + "constants.ini");
    settingsSwap.emplace(settingsIni, settings.get());
    constantsSwap.emplace(constantsIni, constants.get());
    managerSwap.emplace(docManager, &manager);
    history = std::make_unique<WebHistory>(wxString::FromUTF8(scratch.file("WebHistory.sql")));
    historySwap.emplace(webHistoryStore, history.get());
    open(doc1, 1, scratch.file("docs/n.vesk"));
    open(doc2, 2, scratch.file("other/m.vesk"));
    open(doc3, 3, "");
    manager.addWindow(&window1);
    manager.setDocument(&window1, &doc1);
    manager.addWindow(&window2);
    manager.setDocument(&window2, &doc2);
    window1.take();
    window2.take();
    wxSetAssertHandler(quiet.previous);
  }
  ~HandlerWorld() {
    wxSetAssertHandler(nullptr);  // until the registry is gone
    historySwap.reset();
    managerSwap.reset();
    constantsSwap.reset();
    settingsSwap.reset();
    dataSwap.reset();
    window1.take();
    window2.take();
  }

  // The answer to a request for `target`, as the dispatch table gives it.
  HttpResponse answer(const std::string& target, const std::string& method = "GET",
                      const std::string& body = "", const HttpFields& headers = {}) {
    requests.push_back(std::make_unique<HttpRequest>());
    HttpRequest& request = *requests.back();
    request.method = method;
    // As the request line gives it: a target that is not UTF-8 is empty.
    request.url = isValidUtf8(target.data(), target.size()) ? target : std::string();
    request.body = body;
    request.headers = headers;
    request.valid = true;
    request.classifyPath();
    HttpResponse response(&request);
    dispatchRequest(response);
    return response;
  }
  // The status and, after a blank, the body bytes as they go on the wire.
  std::string wire(const std::string& target, const std::string& method = "GET", const std::string& body = "",
                   const HttpFields& headers = {}) {
    HttpResponse response = answer(target, method, body, headers);
    MemoryByteSink sink;
    response.send(sink);
    size_t end = sink.bytes.find("\r\n\r\n");
    return response.status + " " + (end == std::string::npos ? "" : sink.bytes.substr(end + 4));
  }

  // wire() for a GET of the page script (with its token).
  std::string fromScript(const std::string& target) { return wire(target, "GET", "", fromPageScript()); }

  ScratchFolder scratch;
  // The registry's autosave timer has no implementation in the base library
  // without an event loop; it is never started here, so its asserts are muted while it is
  // made and deleted.
  QuietTimer quiet;
  DocManager manager;
  Database doc1{nullptr}, doc2{nullptr}, doc3{nullptr};
  RecordingWindow window1, window2;
  std::unique_ptr<IniPropSimple> settings, constants;
  std::unique_ptr<WebHistory> history;  // the web history, in the scratch folder

 private:
  static void open(Database& doc, int32_t serial, const std::string& fileName) {
    doc.initNew();
    doc.serial = serial;
    doc.fileName = wxString::FromUTF8(fileName);
  }
  std::vector<std::unique_ptr<HttpRequest>> requests;
  // A server the test starts sets these; they come back as they were.
  ScopedGlobal<uint16_t> portSwap{httpPort, httpPort};
  ScopedGlobal<wxString> addressSwap{serverBaseUrl, serverBaseUrl};
  std::optional<ScopedGlobal<wxString>> dataSwap;
  std::optional<ScopedGlobal<IniPropSimple*>> settingsSwap, constantsSwap;
  std::optional<ScopedGlobal<DocManager*>> managerSwap;
  std::optional<ScopedGlobal<WebHistory*>> historySwap;
};

}  // namespace handlertest

// The program-wide stores a window test suite's pages and server read: the
// installation's data folder and text table, settings from `settingsPath`
// (none for an empty path), a window registry, and the server's port and
// address as a server started in the scope sets them. All come back as they
// were when the object goes.
struct ProgramStores {
  explicit ProgramStores(const wxString& settingsPath = wxString()) : settings(settingsPath) {}
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScopedGlobal<uint16_t> portSwap{httpPort, httpPort};
  ScopedGlobal<wxString> addressSwap{serverBaseUrl, serverBaseUrl};
  IniPropSimple settings;
  IniPropSimple texts{dataFolder + "constants.ini"};
  DocManager manager;
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &texts};
  ScopedGlobal<DocManager*> managerSwap{docManager, &manager};
};
