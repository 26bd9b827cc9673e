#pragma once
// A browser control without an engine, for tests of the windows that hold
// one: it records every call as a line of text, answers from state the test
// sets, keeps an in-memory document that the DOM wrappers and the page
// protocol work on, and sends the notifications the test asks for.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <wx/panel.h>
#include "webcontrol/iwebcontrol.h"
#include "webcontrol/webevents.h"

class FakeDocument;

class FakeWebControl : public wxPanel, public IWebControl {
 public:
  FakeWebControl(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~FakeWebControl() override;

  // --- what the test sets and reads ---
  std::vector<wxString> calls;  // "OpenURI <uri>", "Find <text> <flags>", "CopySelection", ...
  wxString currentUri = "about:blank";
  wxString title;
  bool contentLoaded = true;
  bool canCopy = false, canCut = false, canPaste = false;
  WebHitInfo menuHit;  // what the Can*Link/Image queries refer to
  double zoom = 1.0;
  std::deque<bool> findResults;  // answers of Find, in order; true when empty
  wxImage favicon, snapshot;
  wxImage imageContents;                    // what GetImageContents gives while menuHit names an image
  std::vector<ScriptResult> scriptResults;  // answers of RunScript, in order
  bool printToFileResult = true;
  // Runs when the page's "btnCmd" is clicked, with the command in "cmd"
  // (the stand-in for the page script).
  std::function<void(FakeWebControl&, const wxString& command)> pageScript;

  // Replaces the document (handles of the old one turn stale): an html,
  // head and body element, empty.
  void newDocument();
  // Adds an element under parent (0: the body) and returns it; a "value"
  // attribute makes it a value element, tag "input" an input element.
  DomHandle addElement(const wxString& tag, const DomAttributeList& attributes, DomHandle parent = 0);
  DomHandle addText(const wxString& text, DomHandle parent);
  // The "value" attribute of the element with the id ("" when missing).
  wxString elementValue(const wxString& id) const;
  bool setElementValue(const wxString& id, const wxString& value);

  // Sends a notification as the real control does.
  void emit(wxEventType type, const wxString& text = wxString(), const WebHitInfo& hit = WebHitInfo());
  // Sends a should-handle query or a download start and returns the event
  // with the handler's answers.
  WebEvent askShouldHandle(const wxString& url, const wxString& contentType);
  WebEvent askDownload(const wxString& url, const wxString& filename, const wxString& contentType);

  // --- IWebControl ---
  wxWindow* GetWindow() override { return this; }
  bool OpenURI(const wxString& uri, unsigned flags = 0, const PostData* post = nullptr) override;
  wxString GetCurrentURI() const override { return currentUri; }
  bool IsContentLoaded() const override { return contentLoaded; }
  void GoBack() override { record("GoBack"); }
  void GoForward() override { record("GoForward"); }
  bool CanGoBack() const override { return false; }
  bool CanGoForward() const override { return false; }
  void Reload() override { record("Reload"); }
  void Stop() override { record("Stop"); }
  wxString GetTitle() const override { return title; }
  bool Find(const wxString& text, unsigned flags) override;
  double GetTextZoom() const override { return zoom; }
  bool SetTextZoom(double factor) override;
  void SetPageSettings(double width, double height, double left, double right, double top,
                       double bottom) override;
  void Print(bool silent) override { record(silent ? "Print silent" : "Print dialog"); }
  bool PrintToFile(const wxString& path) override;
  bool CanCopySelection() const override { return canCopy; }
  bool CanCutSelection() const override { return canCut; }
  bool CanPaste() const override { return canPaste; }
  bool CanCopyLinkLocation() const override { return !menuHit.linkUri.empty(); }
  bool CanCopyImageLocation() const override { return !menuHit.imageUri.empty(); }
  bool CanCopyImageContents() const override { return !menuHit.imageUri.empty(); }
  void CopySelection() override { record("CopySelection"); }
  void CutSelection() override { record("CutSelection"); }
  void Paste() override { record("Paste"); }
  void SelectAll() override { record("SelectAll"); }
  void CopyLinkLocation() override { record("CopyLinkLocation"); }
  void CopyImageLocation() override { record("CopyImageLocation"); }
  bool CopyImageContents() override;
  wxImage GetImageContents() override;
  void ClearCache() override { record("ClearCache"); }
  wxImage GetFavIcon() const override { return favicon; }
  void ViewSource() override { record("ViewSource"); }
  wxImage TakeSnapshot() override { return snapshot; }
  DomDocument GetDOMDocument() override;
  PageCallResult CallPage(const PageCall& call) override;
  // Carries out the call on the in-memory document (the page script for the
  // hoist command) and gives the element as a tree, not serialised.
  ArticleResult TakeArticle(const ArticleCall& call) override;
  ScriptResult RunScript(const wxString& script, int timeoutMs = 5000) override;

 private:
  void record(const wxString& line) { calls.push_back(line); }
  std::shared_ptr<FakeDocument> document;
};
