// What the benchmarks of a node page in the page view share: a script run in
// the page, and showing a node afresh until its page script runs.
#pragma once

#include <wx/string.h>

#include "core/pageprotocol.h"
#include "page/tabpage.h"
#include "pagebench.h"
#include "store/node.h"

namespace pagebench {

// The script's answer, or "error: ..." when it failed.
inline wxString pageScript(TabPage* page, const wxString& code) {
  ScriptResult r = page->browser()->RunScript(code, 60000);
  return r.ok ? r.value : "error: " + r.error;
}

// Shows the node afresh (a blank page first) and waits until the page
// script is running.
inline bool loadNodePage(TabPage* page, Node* node) {
  page->showBlank();
  if (!pumpUntil([&] { return page->browser()->IsContentLoaded(); }, 60000)) return false;
  page->showNode(node, 1);
  const wxString url = page->nodeUrl(node);
  return pumpUntil(
      [&] {
        return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
               pageScript(page, wxString("document.readyState !== 'loading' && !!document.getElementById('") +
                                    pageid::textModified + "')") == "true";
      },
      60000);
}

}  // namespace pagebench
