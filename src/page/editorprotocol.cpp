/*
 * Packs commands, element writes and reads into calls to the shown page's script. Before such a
 * call the control's current address is compared with the page the view names at that moment, so a
 * change of page between two calls is noticed. The page's own report of its change flag is used
 * where there is one, which saves reading the flag.
 */
#include "page/editorprotocol.h"

#include <utility>

#include <wx/utils.h>

#include "core/pageprotocol.h"
#include "page/model/pageaddress.h"

namespace {

constexpr int queryPolls = 10;
constexpr int queryPollMs = 20;

}  // namespace

EditorProtocol::EditorProtocol(IWebControl* web, ShownPageSource shown) : web(web), shown(std::move(shown)) {}

bool EditorProtocol::speaks() const {
  const std::optional<ShownPage> page = shown();
  return page && isOwnNodePage(web->GetCurrentURI(), page->port, page->serial, page->node);
}

void EditorProtocol::send(const wxString& command) {
  if (!speaks()) return;
  PageCall call;
  call.command = command;
  web->CallPage(call);
}

bool EditorProtocol::set(const wxString& id, const wxString& value) {
  if (!speaks()) return false;
  PageCall call;
  call.writes.emplace_back(id, value);
  PageCallResult result = web->CallPage(call);
  return !result.written.empty() && result.written[0];
}

wxString EditorProtocol::get(const wxString& id) {
  if (!speaks()) return wxString();
  PageCall call;
  call.reads.push_back(id);
  PageCallResult result = web->CallPage(call);
  return result.values.empty() ? wxString() : result.values[0];
}

wxString EditorProtocol::query(const wxString& command) {
  if (!speaks()) return wxString();
  PageCall call;
  call.command = command;
  call.query = true;
  call.reads.push_back(pageid::param1);
  PageCallResult result = web->CallPage(call);
  if (!result.sent) return wxString();
  // An answer given during the click is read in the same call.
  if (!result.values.empty() && !result.values[0].empty()) return result.values[0];
  // Waits up to 10 x 20 = 200 ms, blocking the thread without handling events. If the page changes
  // meanwhile, get gives empty values and the loop runs out.
  for (int i = 0; i < queryPolls; ++i) {
    wxMilliSleep(queryPollMs);
    const wxString answer = get(pageid::param1);
    if (!answer.empty()) return answer;
  }
  return wxString();
}

PageCallResult EditorProtocol::call(const PageCall& call) {
  if (!speaks()) return PageCallResult();
  return web->CallPage(call);
}

bool EditorProtocol::isTextModified() {
  if (!shown()) return false;
  // A report counts only while the node's own page is shown; otherwise get returns an empty flag,
  // which means unmodified.
  if (const std::optional<bool> known = web->KnownPageChange(); known && speaks()) return *known;
  return isModifiedFlag(get(pageid::textModified));
}

bool EditorProtocol::knownClean() const {
  const std::optional<bool> known = web->KnownPageChange();
  // No report yet is not the same as clean: the answer is then false, and a save has to ask the
  // page.
  return known && !*known;
}

ArticleResult EditorProtocol::takeArticle(bool plainText) {
  if (!speaks()) return ArticleResult();
  // The change flag, the outliner mode, the hoist command, the article and
  // the clean flag: one script in the page.
  ArticleCall call;
  call.plainText = plainText;
  // The mode names go along with the call so that the script can save a hoisted node before it
  // takes the article.
  for (const char* mode : hoistedOutlinerModes()) call.hoistedModes.emplace_back(mode);
  call.hoistCommand = pagecommand::saveHoistedNode;
  return web->TakeArticle(call);
}
