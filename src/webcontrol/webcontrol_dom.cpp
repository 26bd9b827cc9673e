// WebControl: scripts, DOM access, the editor page protocol and find.
#include "webcontrol/webcontrol.h"

#include <wx/log.h>
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/pagehelper.h"
#include "webcontrol/scriptrunner.h"
#include "webcontrol/webdombridge.h"

// Sends only the short call at first. When the page answers with pageHelperMissing, the call is
// sent again with the helper source in front, so the source travels only to a page that lacks it.
// Each run gets the full timeoutMs, so with the default 5000 the two can take 10 seconds together.
bool WebControl::helper(const std::string& call, JsonValue& out, int timeoutMs) {
  settleFirstLoad();
  std::string code = pageHelperCall(call);
  ScriptOutcome outcome = ScriptRunner::run(view, code, timeoutMs);
  if (outcome.ok && outcome.value == pageHelperMissing)
    outcome = ScriptRunner::run(view, pageHelperSource() + code, timeoutMs);
  if (!outcome.ok) {
    wxLogDebug("WebControl::helper: %s", wxString::FromUTF8(outcome.error));
    return false;
  }
  // An answer that is not valid JSON counts as a failure too, like a script that did not run.
  return parseJson(outcome.value, out);
}

// Same two attempts as helper(), with the wrapper for plain text. `out` is written only on
// success, so after a failure the caller still has its old value.
bool WebControl::helperText(const std::string& call, std::string& out, int timeoutMs) {
  settleFirstLoad();
  std::string code = pageHelperTextCall(call);
  ScriptOutcome outcome = ScriptRunner::run(view, code, timeoutMs);
  if (outcome.ok && outcome.value == pageHelperMissing)
    outcome = ScriptRunner::run(view, pageHelperSource() + code, timeoutMs);
  if (!outcome.ok) {
    wxLogDebug("WebControl::helperText: %s", wxString::FromUTF8(outcome.error));
    return false;
  }
  out = std::move(outcome.value);
  return true;
}

// The script runs as given, without the page helper. Failure shows in `ok` and `error` of the
// result and is not logged here.
ScriptResult WebControl::RunScript(const wxString& script, int timeoutMs) {
  settleFirstLoad();
  ScriptOutcome outcome = ScriptRunner::run(view, std::string(script.utf8_str()), timeoutMs);
  ScriptResult result;
  result.ok = outcome.ok;
  result.value = wxString::FromUTF8(outcome.value);
  result.error = wxString::FromUTF8(outcome.error);
  return result;
}

DomDocument WebControl::GetDOMDocument() { return DomDocument(dom); }

// Packs writes, a query, a command and reads into one script run. Writing a=b, with query set,
// command x and a read of c becomes call([["a","b"]],true,"x",["c"]).
PageCallResult WebControl::CallPage(const PageCall& call) {
  std::string writes = "[";
  for (size_t i = 0; i < call.writes.size(); ++i) {
    if (i) writes += ',';
    writes += "[" + jsonString(call.writes[i].first) + "," + jsonString(call.writes[i].second) + "]";
  }
  writes += "]";
  std::string reads = "[";
  for (size_t i = 0; i < call.reads.size(); ++i) {
    if (i) reads += ',';
    reads += jsonString(call.reads[i]);
  }
  reads += "]";
  std::string code = "call(" + writes + "," + (call.query ? "true" : "false") + "," +
                     jsonString(call.command) + "," + reads + ")";
  PageCallResult result;
  // Sized before the call, so that after a failure the caller can still index both lists as in its
  // request and finds false and empty text.
  result.written.assign(call.writes.size(), false);
  result.values.assign(call.reads.size(), wxString());
  JsonValue v;
  if (!helper(code, v)) return result;
  // The answer is an array of three: a flag for each write, whether the command was sent, and the
  // values read, matched to the request by position.
  for (size_t i = 0; i < result.written.size(); ++i) result.written[i] = v.at(0).at(i).boolean;
  result.sent = v.at(1).boolean;
  for (size_t i = 0; i < result.values.size(); ++i) result.values[i] = v.at(2).at(i).str();
  return result;
}

ArticleResult WebControl::TakeArticle(const ArticleCall& call) {
  std::string modes = "[";
  for (size_t i = 0; i < call.hoistedModes.size(); ++i) {
    if (i) modes += ',';
    modes += jsonString(call.hoistedModes[i]);
  }
  modes += "]";
  std::string answer;
  ArticleResult result;
  const std::string code = std::string("article(") + (call.plainText ? "true" : "false") + "," + modes + "," +
                           jsonString(call.hoistCommand) + ")";
  // The answer (pagehelper.cpp): a code letter; for an HTML page the
  // outliner mode as "<UTF-8 length>:<text>"; then the article.
  const uint64_t input = inputCount;
  // The long limit leaves room for a big article. A failed call and an empty answer both give the
  // result as constructed.
  if (!helperText(code, answer, 60000) || answer.empty()) return result;
  // Unmodified, or taken or kept and then reset: the page is clean as of
  // the input before the call.
  if (change.known && (answer[0] == 'U' || answer[0] == 'T' || answer[0] == 'K')) {
    change.changed = false;
    // The count from before the call is used, so input that came in while the script ran makes the
    // clean state out of date instead of being covered by it.
    change.atInput = input;
  }
  size_t at = 1;
  // Example: in "T4:edit<p>x</p>" the colon is at 2 and the length is 4, so the mode is "edit" and
  // the article starts at 7. The length counts bytes, not characters, and must fit in what follows
  // the colon.
  if (answer[0] != 'U' && answer[0] != 'M' && !call.plainText) {
    const size_t colon = answer.find(':', at);
    unsigned long bytes = 0;
    if (colon == std::string::npos || !wxString(answer.substr(at, colon - at)).ToULong(&bytes) ||
        bytes > answer.size() - colon - 1)
      return result;
    result.outlinerMode = wxString::FromUTF8(answer.substr(colon + 1, bytes));
    at = colon + 1 + bytes;
  }
  switch (answer[0]) {
    case 'M': result.outcome = ArticleResult::noModeElement; break;
    case 'C': result.outcome = ArticleResult::noContainer; break;
    case 'K': result.outcome = ArticleResult::kept; break;
    case 'T':
      result.outcome = ArticleResult::taken;
      // Cuts the prefix off in place and moves the rest, which spares a second copy of a long
      // article.
      answer.erase(0, at);
      result.body = std::move(answer);
      break;
    default: result.outcome = ArticleResult::unmodified;
  }
  return result;
}

// Empty text is never searched for. The flags go to the page by position: case, backwards, wrap,
// whole word, frames.
bool WebControl::Find(const wxString& text, unsigned flags) {
  if (text.empty()) return false;
  auto flag = [flags](unsigned f) { return (flags & f) ? std::string("true") : std::string("false"); };
  std::string code = "find(" + jsonString(text) + "," + flag(WEB_FIND_MATCH_CASE) + "," +
                     flag(WEB_FIND_BACKWARDS) + "," + flag(WEB_FIND_WRAP) + "," + flag(WEB_FIND_WHOLE_WORD) +
                     "," + flag(WEB_FIND_SEARCH_FRAMES) + ")";
  JsonValue v;
  // False means either no match or a failed call; the caller cannot tell them apart.
  return helper(code, v) && v.boolean;
}
