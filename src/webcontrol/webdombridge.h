#pragma once
// The DOM wrappers' way into a WebControl's live page: each call is one helper
// script in the control's world (pagehelper.h).
#include <map>
#include "webcontrol/model/domwrappers.h"

class WebControl;

class WebDomBridge : public DomBackend {
 public:
  explicit WebDomBridge(WebControl* control) : control(control) {}
  void detach() { control = nullptr; }

  uint64_t domGeneration() const override;
  DomHandle documentElement() override;
  DomHandle elementById(const wxString& id) override;
  std::vector<DomHandle> elementsByTagName(DomHandle root, const wxString& tag) override;
  int kind(DomHandle node) override;
  int nodeType(DomHandle node) override;
  wxString nodeName(DomHandle node) override;
  wxString nodeValue(DomHandle node) override;
  DomHandle related(DomHandle node, DomRelation relation) override;
  DomAttributeList attributes(DomHandle node) override;
  wxString getAttribute(DomHandle node, const wxString& name, bool* found) override;
  bool setAttribute(DomHandle node, const wxString& name, const wxString& value) override;
  wxString getProperty(DomHandle node, const wxString& name) override;
  bool setProperty(DomHandle node, const wxString& name, const wxString& value) override;
  bool click(DomHandle node) override;
  bool tree(DomHandle node, DomTree& out) override;
  wxString innerHtml(DomHandle node) override;

 private:
  // A [handle, kind] answer; remembers the kind, which never changes for a node.
  DomHandle takeHandle(const struct JsonValue& pair);
  bool call(const std::string& code, struct JsonValue& out, int timeoutMs = 5000);

  WebControl* control;
  std::map<DomHandle, int> kinds;
  uint64_t kindsGeneration = 0;
};
