// The page command channel: GET "/app/command" from the page script, and the
// two preview pages that dialogs POST to "/app/".
#include <climits>
#include <utility>

#include <wx/filename.h>
#include <wx/regex.h>

#include "core/commands.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/template.h"
#include "core/urlutil.h"
#include "server/docpage.h"
#include "server/httpresponse.h"
#include "server/apppages.h"
#include "server/peeraccess.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "store/webhistory.h"
#include "store/windowcommand.h"

namespace {

// The parameter as a decimal number; 0 when absent or not a number.
long numberParam(const HttpRequest* request, std::string_view name) {
  long value = 0;
  if (!httpText(request->param(name)).ToLong(&value)) return 0;
  return value;
}

int32_t serialOf(long value) { return value > 0 && value <= INT32_MAX ? int32_t(value) : 0; }
int32_t int32Of(long value) {
  return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// Queues the command to the window of the document; false when none shows it.
bool queueToWindow(long serial, const WindowCommand& command) {
  DocumentStoreGuard guard;
  wxEvtHandler* window =
      docManager && serialOf(serial) ? docManager->windowDataById(serialOf(serial)) : nullptr;
  if (!window) return false;
  postWindowCommand(window, command);
  return true;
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
    if (oldDocument && olddbid != dbid && !isAbsolutePath(r)) {
      wxString oldFolder = oldDocument->fileName.empty()
                               ? wxFileName::GetCwd()
                               : wxFileName(oldDocument->fileName).GetPath(wxPATH_GET_VOLUME);
      wxFileName name(r);
      name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, oldFolder);
      Database* newDocument = documentBySerial(dbid);
      if (newDocument && !newDocument->fileName.empty())
        name.MakeRelativeTo(wxFileName(newDocument->fileName).GetPath(wxPATH_GET_VOLUME));
      r = name.GetFullPath();
    }
    path = prefix + r;
    if (!isAbsolutePath(r)) path = "*" + path;
  }
  path.Replace("\\", "/");
  path.Replace("../", "~./");
  return path;
}

namespace {

// One command of the channel: it fills the answer; dbid is the document serial.
using AppCommand = void (*)(HttpResponse& response, long dbid);

void alive(HttpResponse& response, long) { response.sendOk(); }

void showNode(HttpResponse& response, long dbid) {
  WindowCommand c;
  c.id = cmd::gotoLink;
  c.text = httpText(response.request->param("group")) + "/" + httpText(response.request->param("block"));
  queueToWindow(dbid, c) ? response.sendOk() : response.sendError();
}

void styleSheet(HttpResponse& response, long dbid) {
  DocumentStoreGuard guard;
  Database* document = documentBySerial(dbid);
  Node* node = document ? document->getStyleNode() : nullptr;
  node ? response.sendNodeBlob(node) : response.sendError();
}

// The web history guards its own database: no store lock here.
void webHistory(HttpResponse& response, long dbid) {
  if (!webHistoryStore) return response.sendError();
  const HttpRequest* request = response.request;
  const wxString text = urlDecode(httpText(request->param("searchfor")));
  if (!text.empty())
    response.body = webHistoryStore->search(serialOf(dbid), text.Lower());
  else
    response.body =
        webHistoryStore->getHistoryHtml(serialOf(dbid), int32Of(numberParam(request, "offset")),
                                        int32Of(settingsIni ? settingsIni->getInt("webHistoryPerPage") : 0));
  response.setOk("text/html");
  response.allowOnlyInstalledScripts();
}

void mendPath(HttpResponse& response, long dbid) {
  const HttpRequest* request = response.request;
  response.body =
      toUtf8String(mendLinkPath(httpText(request->param("path")), dbid, numberParam(request, "olddbid")));
  response.setOk("text/plain");
}

// A copy of another open document's stored object; its new id, or 0.
int32_t copyObject(long dbid, long sourceSerial, long sourceId, wxString& mime) {
  DocumentStoreGuard guard;
  Database* target = documentBySerial(dbid);
  Database* source = documentBySerial(sourceSerial);
  Node* node = target && source && sourceId > 0 && sourceId <= INT32_MAX ? source->getNode(int32_t(sourceId))
                                                                         : nullptr;
  if (!node) return 0;
  mime = node->getAttr(Key::m);
  const wxString fileName = node->getAttr(Key::fname);
  const std::string* read = node->readableBody();
  if (!read) return 0;  // a copy of a body that could not be read would be an empty image
  const std::string bytes = *read;
  node->releaseBody();
  Node* copy = target->newObject(mime);
  if (!copy) return 0;
  copy->setAttr(Key::fname, fileName);
  copy->setBodyBuffer(bytes.data(), bytes.size());
  return copy->id;
}

void copyImage(HttpResponse& response, long dbid) {
  wxString mime;
  const int32_t id = copyObject(dbid, numberParam(response.request, "srcdbid"),
                                numberParam(response.request, "srcnode"), mime);
  if (!id) return response.sendError();
  response.body = wxString::Format("%ld.%s", long(id), extensionForMime(mime)).utf8_string();
  response.setOk("text/plain");
}

// The plain window commands, by id.
template <int id>
void windowCommand(HttpResponse& response, long dbid) {
  WindowCommand c;
  c.id = id;
  if (id == cmd::zoomStep) c.intValue = int32Of(numberParam(response.request, "delta"));
  queueToWindow(dbid, c) ? response.sendOk() : response.sendError();
}

void setScrollPos(HttpResponse& response, long dbid) {
  const HttpRequest* request = response.request;
  if (docManager)
    docManager->setScrollPosition(serialOf(dbid), int32Of(numberParam(request, "block")),
                                  int32Of(numberParam(request, "xpos")),
                                  int32Of(numberParam(request, "ypos")));
  response.sendOk();
}

void setPosBeforeHoist(HttpResponse& response, long dbid) {
  const HttpRequest* request = response.request;
  if (docManager)
    docManager->setHoistPosition(serialOf(dbid), int32Of(numberParam(request, "block")),
                                 int32Of(numberParam(request, "ypos")));
  response.sendOk();
}

void getPosBeforeHoist(HttpResponse& response, long dbid) {
  const int32_t block = int32Of(numberParam(response.request, "block"));
  response.body = std::to_string(docManager ? docManager->takeHoistPosition(serialOf(dbid), block) : 0);
  response.setOk("text/plain");
}

void tipOfDay(HttpResponse& response, long) {
  std::string page;
  if (!buildTipOfDayPage(httpText(response.request->param("show")), page)) return response.sendError();
  response.body = std::move(page);
  response.setOk("text/html");
  response.allowOnlyInstalledScripts();
}

// The commands in the order they are tested; names compared case-sensitively.
// Those that act (queue a window command, change the document, a position
// record or a setting) answer only the page script; the others only read.
struct AppCommandRow {
  const char* name;
  AppCommand command;
  bool acts;
};
const AppCommandRow appCommands[] = {
    {"alive", alive, false},
    {"shownode", showNode, true},
    // Loaded by the page template's style sheet link, which sends no header.
    {"stylesheet", styleSheet, false},
    {"webhistory", webHistory, false},
    {"mendpath", mendPath, false},
    {"copyimg", copyImage, true},
    {"togglemode", windowCommand<cmd::toggleEditMode>, true},
    {"save", windowCommand<cmd::save>, true},  // int 0: the user's save, not an autosave
    {"backward", windowCommand<cmd::back>, true},
    {"forward", windowCommand<cmd::forward>, true},
    {"switchpane", windowCommand<cmd::toggleNavMode>, true},
    {"mouseWheel", windowCommand<cmd::zoomStep>, true},
    {"insertDateTime", windowCommand<cmd::insertDateTime>, true},
    {"pasteText", windowCommand<cmd::pasteText>, true},
    {"setScrollPos", setScrollPos, true},
    {"setPosBfHoist", setPosBeforeHoist, true},
    {"getPosBfHoist", getPosBeforeHoist, true},  // the position is forgotten once read
    {"tipofday", tipOfDay, true},                // every request writes a setting
};

}  // namespace

void HttpResponse::handleApp() {
  if (!request) return sendError();
  for (const auto& row : appCommands)
    if (request->rest == row.name) {
      if (row.acts && !sentByOwnPageScript(*request)) return forbidden();
      return row.command(*this, numberParam(request, "dbid"));
    }
  sendError();
}
