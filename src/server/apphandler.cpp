// The page command channel: GET "/app/command" from the page script, and the
// two preview pages that dialogs POST to "/app/".
#include <climits>

#include <wx/filename.h>
#include <wx/regex.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/template.h"
#include "core/urlutil.h"
#include "server/docpage.h"
#include "server/httpresponse.h"
#include "server/apppages.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"

namespace {

// The parameter as a decimal number; 0 when absent or not a number.
long numberParam(const HttpRequest* request, const wxString& name) {
  long value = 0;
  if (!request->param(name).ToLong(&value)) return 0;
  return value;
}

int32_t serialOf(long value) { return value > 0 && value <= INT32_MAX ? int32_t(value) : 0; }
int32_t int32Of(long value) { return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : int32_t(value); }

// The menu commands a page queues to its document's main window.
struct WindowCommandRow {
  const char* name;
  int id;
};
const WindowCommandRow windowCommands[] = {
    {"togglemode", 1418}, {"save", 5003},   {"backward", 1419},       {"forward", 1420},
    {"switchpane", 1421}, {"mouseWheel", 1297}, {"insertDateTime", 1422}, {"pasteText", 1210},
};

// Queues the command to the window of the document; false when none shows it.
bool queueToWindow(long serial, const WindowCommand& command) {
  DocumentStoreGuard guard;
  wxEvtHandler* window = docManager && serialOf(serial) ? docManager->windowDataById(serialOf(serial)) : nullptr;
  if (!window) return false;
  postWindowCommand(window, command);
  return true;
}

// True for a path that names its own place: a drive path, "//", or (on this
// system) a path from the root.
bool isAbsoluteLinkPath(const wxString& r) {
  return (r.length() > 1 && r[1] == ':') || r.StartsWith("/");
}

}  // namespace

wxString mendLinkPath(const wxString& encodedPath, long dbid, long olddbid) {
  wxString path = urlDecode(encodedPath);
  // One per call: a compiled expression keeps its matches, and connection
  // threads run this at the same time.
  const wxRegEx pattern("^(/file/|file:///)((.{1,2}).*)", wxRE_ADVANCED);
  if (pattern.Matches(path)) {
    const wxString prefix = pattern.GetMatch(path, 1);
    wxString r = pattern.GetMatch(path, 2);
    restoreParentPathMarker(r);
    DocumentStoreGuard guard;
    Database* oldDocument = documentBySerial(olddbid);
    if (oldDocument && olddbid != dbid && !isAbsoluteLinkPath(r)) {
      wxString oldFolder = oldDocument->fileName.empty() ? wxFileName::GetCwd()
                                                         : wxFileName(oldDocument->fileName).GetPath(wxPATH_GET_VOLUME);
      wxFileName name(r);
      name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, oldFolder);
      Database* newDocument = documentBySerial(dbid);
      if (newDocument && !newDocument->fileName.empty())
        name.MakeRelativeTo(wxFileName(newDocument->fileName).GetPath(wxPATH_GET_VOLUME));
      r = name.GetFullPath();
    }
    path = prefix + r;
    if (!isAbsoluteLinkPath(r)) path = "*" + path;
  }
  path.Replace("\\", "/");
  path.Replace("../", "~./");
  return path;
}

void HttpResponse::handleApp() {
  if (!request) return sendError();
  const wxString& command = request->rest;
  const long dbid = numberParam(request, "dbid");

  if (command == "alive") return sendOk();
  if (command == "shownode") {
    WindowCommand c;
    c.id = 1416;
    c.text = request->param("group") + "/" + request->param("block");
    return queueToWindow(dbid, c) ? sendOk() : sendError();
  }
  if (command == "stylesheet") {
    DocumentStoreGuard guard;
    Database* document = documentBySerial(dbid);
    Node* node = document ? document->getStyleNode() : nullptr;
    if (!node) return sendError();
    return sendNodeBlob(node);
  }
  if (command == "webhistory") {
    if (!webHistoryStore) return sendError();
    const wxString text = urlDecode(request->param("searchfor"));
    if (!text.empty())
      body = webHistoryStore->search(serialOf(dbid), text.Lower());
    else
      body = webHistoryStore->getHistoryHtml(serialOf(dbid), int32Of(numberParam(request, "offset")),
                                            int32Of(settingsIni ? settingsIni->getInt("webHistoryPerPage") : 0));
    return setOk("text/html");
  }
  if (command == "mendpath") {
    body = toUtf8String(mendLinkPath(request->param("path"), dbid, numberParam(request, "olddbid")));
    return setOk("text/plain");
  }
  if (command == "copyimg") {
    int32_t id = 0;
    wxString mime;
    {
      DocumentStoreGuard guard;
      Database* target = documentBySerial(dbid);
      Database* source = documentBySerial(numberParam(request, "srcdbid"));
      const long sourceId = numberParam(request, "srcnode");
      Node* node = target && source && sourceId > 0 && sourceId <= INT32_MAX ? source->getNode(int32_t(sourceId)) : nullptr;
      if (!node) return sendError();
      mime = node->getAttr(Key::m);
      const wxString fileName = node->getAttr(Key::fname);
      const std::string bytes = node->body();
      node->releaseBody();
      Node* copy = target->newObject(mime);
      if (!copy) return sendError();
      copy->setAttr(Key::fname, fileName);
      copy->setBodyBuffer(bytes.data(), bytes.size());
      id = copy->id;
    }
    body = wxString::Format("%ld.%s", long(id), extensionForMime(mime)).utf8_string();
    return setOk("text/plain");
  }
  for (const WindowCommandRow& row : windowCommands) {
    if (command != row.name) continue;
    WindowCommand c;
    c.id = row.id;
    if (row.id == 1297) c.intValue = int32Of(numberParam(request, "delta"));
    return queueToWindow(dbid, c) ? sendOk() : sendError();
  }
  if (command == "setScrollPos") {
    if (docManager)
      docManager->setScrollPosition(serialOf(dbid), int32Of(numberParam(request, "block")),
                                    int32Of(numberParam(request, "xpos")), int32Of(numberParam(request, "ypos")));
    return sendOk();
  }
  if (command == "setPosBfHoist") {
    if (docManager)
      docManager->setHoistPosition(serialOf(dbid), int32Of(numberParam(request, "block")),
                                   int32Of(numberParam(request, "ypos")));
    return sendOk();
  }
  if (command == "getPosBfHoist") {
    int32_t position =
        docManager ? docManager->takeHoistPosition(serialOf(dbid), int32Of(numberParam(request, "block"))) : 0;
    body = std::to_string(position);
    return setOk("text/plain");
  }
  if (command == "tipofday") {
    std::string page;
    if (!buildTipOfDayPage(request->param("show"), page)) return sendError();
    body = std::move(page);
    return setOk("text/html");
  }
  sendError();
}
