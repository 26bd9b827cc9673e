// TabPage: find and replace in the page, the tip line, text zoom, printing,
// the clipboard commands, the engine's cache and the page information.
#include <cmath>

#include <wx/weakref.h>

#include "core/inipropsimple.h"
#include "core/pageprotocol.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "page/editorprotocol.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "tree/igetpanel.h"
#include "ui/dialogs/finddialogs.h"
#include "webcontrol/webtypes.h"

namespace {

constexpr int tipMs = 5000;

// The text of the first "title" element among the children of the head
// (the document element's first child).
wxString headTitle(const DomDocument& document) {
  const DomNode head = document.GetDocumentElement().GetFirstChild();
  for (DomNode child = head.GetFirstChild(); child.IsOk(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != DOM_ELEMENT_NODE || !child.GetNodeName().IsSameAs("title", false)) continue;
    wxString text;
    for (DomNode part = child.GetFirstChild(); part.IsOk(); part = part.GetNextSibling())
      if (part.GetNodeType() == DOM_TEXT_NODE) text += part.GetNodeValue();
    return text;
  }
  return wxString();
}

// Replaces the selection of the page by the text, in the inline elements of
// the selected text, or deletes it for an empty one. A page without the
// protocol is left alone.
void replaceSelection(TabPage& page, const wxString& text) {
  PageCall call;
  if (text.empty()) {
    call.command = pagecommand::deleteSelection;
  } else {
    call.writes.emplace_back(pageid::param1, text);
    call.command = pagecommand::replaceSelection;
  }
  page.protocol().call(call);
}

// A query of find or replace done in the page in one call: the search text,
// the case and the last argument in param2..param4, the answer from param1
// (empty when the page left the work to the engine's find).
wxString pageSearch(TabPage& page, const char* command, const wxString& text, bool matchCase,
                    const wxString& last) {
  PageCall call;
  call.writes = {{pageid::param2, text}, {pageid::param3, matchCase ? "1" : ""}, {pageid::param4, last}};
  call.command = command;
  call.query = true;
  call.reads.push_back(pageid::param1);
  const PageCallResult result = page.protocol().call(call);
  return result.sent && !result.values.empty() ? result.values[0] : wxString();
}

// The page's answers to "replaceRest".
enum class RestReplaced { none, thisHit, all };

RestReplaced replaceRest(TabPage& page, const wxString& text, bool matchCase, const wxString& replacement) {
  const wxString answer = pageSearch(page, pagecommand::replaceRest, text, matchCase, replacement);
  return answer == "2" ? RestReplaced::all : answer == "1" ? RestReplaced::thisHit : RestReplaced::none;
}

}  // namespace

// ---------------------------------------------------------------- find

void TabPage::startSearch(const wxString& text, bool matchCase) {
  searchText = text;
  findFlags = WEB_FIND_WRAP | WEB_FIND_SEARCH_FRAMES | (matchCase ? WEB_FIND_MATCH_CASE : 0);
  // The page runs the command before the call returns (the command
  // button's click handler moves the selection at once), so the search
  // starts from the top without waiting for the page.
  sendCommand(pagecommand::positionToTop);
}

bool TabPage::findText(const wxString& text, bool matchCase) {
  startSearch(text, matchCase);
  const bool found = web->Find(searchText, findFlags);
  if (!found) showTip(constantText("s.NotFound"), tipMs);
  return found;
}

bool TabPage::findNext() {
  if (searchText.empty()) return false;
  const bool found = web->Find(searchText, findFlags);
  if (!found) showTip(constantText("s.NoMore"), tipMs);
  return found;
}

bool TabPage::findPrevious() {
  if (searchText.empty()) return false;
  const bool found = web->Find(searchText, findFlags | WEB_FIND_BACKWARDS);
  if (!found) showTip(constantText("s.NoMore"), tipMs);
  return found;
}

bool TabPage::findNth(const wxString& text, bool matchCase, int n) {
  if (!web->IsContentLoaded()) return false;
  if (n <= 1) return findText(text, matchCase);
  startSearch(text, matchCase);
  // The page counts the hits itself where its text is the engine's; else
  // the engine's find goes from hit to hit.
  const wxString answer = pageSearch(*this, pagecommand::findNth, text, matchCase, wxString::Format("%d", n));
  if (answer == "1") return true;
  bool found = answer != "0" && web->Find(searchText, findFlags);
  if (!found) showTip(constantText("s.NotFound"), tipMs);
  for (int i = 1; i < n && found; ++i) found = findNext();
  return found;
}

bool TabPage::replaceText(const wxString& find, const wxString& replacement, bool matchCase) {
  searchText = find;
  findFlags = WEB_FIND_SEARCH_FRAMES | (matchCase ? WEB_FIND_MATCH_CASE : 0);
  ReplaceActionDialog question(wxGetTopLevelParent(this), wxID_ANY, find, replacement);
  ReplaceLoop loop;
  // The question's modal loop runs queued commands, which may close this
  // page or show another one in it: the run ends there.
  wxWeakRef<TabPage> self(this);
  IWebControl* control = web;
  const wxString address = control->GetCurrentURI();
  bool found = control->Find(find, findFlags);
  if (!found) showTip(constantText("s.NotFound"), tipMs);
  // The page replaces the rest in one call once, where it can.
  bool restAsked = false;
  while (found) {
    ReplaceLoop::Step step;
    if (loop.asking()) {
      const int answer = question.ShowModal();
      if (!self || control->GetCurrentURI() != address) break;
      step = loop.answer(answer);
    } else {
      step = loop.unasked();
    }
    RestReplaced rest = RestReplaced::none;
    if (step.replace && !step.stop && !loop.asking() && !restAsked && !replacement.empty()) {
      restAsked = true;
      rest = replaceRest(*this, find, matchCase, replacement);
    }
    if (rest == RestReplaced::all) break;
    if (step.replace && rest == RestReplaced::none) replaceSelection(*this, replacement);
    if (step.stop) break;
    found = control->Find(find, findFlags);
  }
  return loop.replacedAny();
}

void TabPage::showTip(const wxString& text, int milliseconds) {
  wxFrame* frame = owner ? owner->getFrame() : nullptr;
  if (!frame) return;
  wxCommandEvent event(wxEVT_MENU, showTipCommandId);
  event.SetString(text);
  event.SetInt(milliseconds);
  frame->GetEventHandler()->AddPendingEvent(event);
}

// ---------------------------------------------------------------- zoom and printing

int TabPage::getTextZoom() { return int(std::lround(web->GetTextZoom() * 100)); }

bool TabPage::setTextZoom(int percent) { return web->SetTextZoom(percent / 100.0); }

void TabPage::print() {
  const PrintPageSetup page = pageSetupFromSetting(settingsIni ? settingsIni->get("printPage") : wxString());
  web->SetPageSettings(page.width, page.height, page.left, page.right, page.top, page.bottom);
  web->Print(false);
}

// ---------------------------------------------------------------- clipboard and cache

bool TabPage::canCopySelection() { return web->CanCopySelection(); }

bool TabPage::canCutSelection() { return web->CanCutSelection(); }

bool TabPage::canPaste() { return web->CanPaste(); }

void TabPage::copySelection() { web->CopySelection(); }

void TabPage::cutSelection() { web->CutSelection(); }

void TabPage::deleteSelection() {
  if (ownPage) sendCommand(pagecommand::deleteSelection);
}

void TabPage::clearCache() { web->ClearCache(); }

// ---------------------------------------------------------------- page information

PageInfo TabPage::getPageInfo() {
  if (ownPage) return PageInfo();
  const wxString uri = web->GetCurrentURI();
  const bool local = !serverBaseUrl.empty() && uri.StartsWith(serverBaseUrl);
  return pageInfoFor(uri, serverBaseUrl, local ? wxString() : headTitle(web->GetDOMDocument()));
}
