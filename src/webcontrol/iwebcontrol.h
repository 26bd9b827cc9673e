#pragma once
// The browser control as the page view and the browser windows use it.
// WebControl implements it on WebKit; the test support's FakeWebControl
// records calls for window tests that should not need the engine. Notifications are WebEvents
// (webevents.h) sent with the control's window id.
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <wx/wx.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/window.h>
#include "webcontrol/model/domwrappers.h"
#include "webcontrol/webtypes.h"

// One call of the editor page protocol (its elements and names:
// core/pageprotocol.h), carried out as one script: write the values (each
// into the "value" attribute of the element with that id), for a query empty
// the first argument's element first (none: nothing is sent), write the
// command into the command element and click the command button (no command
// element: nothing is sent), then read the "value" attributes of the ids in
// reads.
struct PageCall {
  std::vector<std::pair<wxString, wxString>> writes;  // id, value
  wxString command;                                   // empty: send nothing
  bool query = false;
  std::vector<wxString> reads;
};

struct PageCallResult {
  std::vector<bool> written;     // per write: the element exists
  bool sent = false;             // the command was written and the button clicked
  std::vector<wxString> values;  // per read: the value, empty when missing
};

// Taking the edited article out of a node page (the page view's save), as
// one script: when the change flag marks the page as modified, a plain-text
// page gives the text of the article; an HTML page gives its outliner mode,
// sends hoistCommand first in the hoisted modes and reads the hoisted store
// there (the article when it has none, the article in every other mode), and
// gives that element's inner HTML when the flag asks for a new body. Either
// way the flag is then reset to the clean value of the page's kind. (The
// elements and the flag's grammar: core/pageprotocol.h.)
struct ArticleCall {
  bool plainText = false;
  std::vector<wxString> hoistedModes;
  wxString hoistCommand;
};

struct ArticleResult {
  enum Outcome {
    unmodified,     // no change flag, or one without a '*': nothing else was done
    noModeElement,  // an HTML page without the outliner mode's element
    noContainer,    // the article's element is missing
    kept,           // an HTML page whose flag asks for no new body
    taken           // the article is in body (or tree)
  };
  Outcome outcome = unmodified;
  wxString outlinerMode;  // an HTML page's outliner mode, when it has one
  std::string body;       // taken: UTF-8; the text of a plain-text page, the inner HTML of an HTML one
  // False when the control gives the element itself in `tree` instead of
  // its serialised text (the recording fake), for the caller's serialiser.
  bool serialised = true;
  DomTree tree;
};

// The outcome of a script run by RunScript.
struct ScriptResult {
  bool ok = false;
  wxString value;  // the script's value as text
  wxString error;  // the engine's message when ok is false
};

class IWebControl {
 public:
  virtual ~IWebControl() = default;
  virtual wxWindow* GetWindow() = 0;

  // Loading and history. OpenURI starts a load (flags: WebLoadFlags); an address
  // without a scheme is fixed up first (webcontrol/model/addressfixup.h); with
  // post data the load is emulated as described at WebControl::SetPostHook.
  virtual bool OpenURI(const wxString& uri, unsigned flags = 0, const PostData* post = nullptr) = 0;
  virtual wxString GetCurrentURI() const = 0;
  // False from each OpenURI until the DOM content of the new document has loaded.
  virtual bool IsContentLoaded() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  virtual wxString GetTitle() const = 0;

  // Find from the current selection (WebFindFlags); true when a hit is selected.
  virtual bool Find(const wxString& text, unsigned flags) = 0;
  virtual double GetTextZoom() const = 0;  // 1.0 = 100 %
  virtual bool SetTextZoom(double factor) = 0;

  // Printing: page size and margins in inches (a page wider than high prints
  // landscape); Print with the print dialog unless silent.
  virtual void SetPageSettings(double width, double height, double left, double right, double top,
                               double bottom) = 0;
  virtual void Print(bool silent) = 0;
  // Prints without a dialog into a PDF file at path; true when it was written.
  virtual bool PrintToFile(const wxString& path) = 0;

  // Clipboard commands. The Can* queries are cheap: they read state that the
  // engine's notifications keep up to date (the link and image queries
  // refer to what was under the pointer at the last context menu).
  virtual bool CanCopySelection() const = 0;
  virtual bool CanCutSelection() const = 0;
  virtual bool CanPaste() const = 0;
  virtual bool CanCopyLinkLocation() const = 0;
  virtual bool CanCopyImageLocation() const = 0;
  virtual bool CanCopyImageContents() const = 0;
  virtual void CopySelection() = 0;
  virtual void CutSelection() = 0;
  virtual void Paste() = 0;
  virtual void SelectAll() = 0;
  virtual void CopyLinkLocation() = 0;
  virtual void CopyImageLocation() = 0;
  // Puts the image under the last context menu on the clipboard as a bitmap;
  // false when there is none or it could not be read.
  virtual bool CopyImageContents() = 0;
  // The image under the last context menu, read without the clipboard; an
  // invalid image when there is none or it could not be read.
  virtual wxImage GetImageContents() = 0;

  virtual void ClearCache() = 0;
  virtual wxImage GetFavIcon() const = 0;  // invalid image when none
  virtual void ViewSource() = 0;           // shows "view-source:" + the current address
  virtual wxImage TakeSnapshot() = 0;      // the visible page; invalid image on failure

  // DOM of the shown page, fetched afresh on each call.
  virtual DomDocument GetDOMDocument() = 0;
  virtual PageCallResult CallPage(const PageCall& call) = 0;
  virtual ArticleResult TakeArticle(const ArticleCall& call) = 0;
  // Runs a script (its arguments already encoded as JSON literals) and waits
  // for its value, at most timeoutMs.
  virtual ScriptResult RunScript(const wxString& script, int timeoutMs = 5000) = 0;
  // Whether the shown page's change flag holds a '*', as the page has
  // told it without being asked; nothing while that is not known (a page
  // still loading, one without the flag's report, or input to the page that
  // it may not have told about yet): then only TakeArticle or a read says.
  virtual std::optional<bool> KnownPageChange() const { return std::nullopt; }
  // Runs `done` once the page being loaded (or the one shown, when no load
  // goes on) has finished and been drawn, or at once where nothing is drawn.
  // For what the window beside the page would otherwise draw while it
  // loads: a frame of its own just before the page's paint holds that paint
  // back by the toolkit's frame pacing.
  virtual void WhenPageDrawn(std::function<void()> done) { done(); }
};
