// The page view's side of the editor page protocol (its elements, flag and
// command names: core/pageprotocol.h): commands, element values and queries
// sent to the script of the node page the view shows, and the change flag's
// half of a save.
//
// It speaks only to the shown node's own page ("/doc/<serial>/<group>/<node>"
// of that document on this server): on any other page every command is a
// no-op, writes fail and reads are empty, so a foreign page is never read
// into a node. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <wx/string.h>

#include "webcontrol/iwebcontrol.h"

class EditorProtocol {
 public:
  // The node page the view shows: the server's port, the document serial
  // and the node.
  struct ShownPage {
    uint16_t port = 0;
    long serial = 0;
    long node = 0;
  };
  // Asked at each call; none while the view shows no node of a document.
  using ShownPageSource = std::function<std::optional<ShownPage>()>;

  // Speaks through `web` (not owned, outlives this) to the page `shown` names.
  EditorProtocol(IWebControl* web, ShownPageSource shown);

  // A node is shown and the control shows its own page.
  bool speaks() const;
  // Writes the command into the command element and clicks the command
  // button (the script runs inside the click).
  void send(const wxString& command);
  // Writes the "value" attribute of the element; false when it is missing.
  bool set(const wxString& id, const wxString& value);
  // The "value" attribute of the element; empty when it is missing.
  wxString get(const wxString& id);
  // Empties the first argument, sends the query and reads its answer from
  // there, polling up to ten times 20 ms; empty when the page does not answer.
  wxString query(const wxString& command);
  // The writes and the command of `call` in one call, so that the values
  // are written before the command runs; an empty result away from the page.
  PageCallResult call(const PageCall& call);

  // A node is shown and its page's change flag marks it as modified (as the
  // page told it, when it did, else read from the page).
  bool isTextModified();
  // The page told it holds no change: a save leaves it without asking again.
  bool knownClean() const;
  // Takes the article out of a modified page as one script (see
  // ArticleCall), the hoisted outliner modes saved first.
  ArticleResult takeArticle(bool plainText);

 private:
  IWebControl* web;
  ShownPageSource shown;
};
