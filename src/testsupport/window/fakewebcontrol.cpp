/*
 * Plays the browser control inside the test's own process: a small node tree serves as the page,
 * calls are recorded as text, and results come from values the test sets beforehand. The test
 * builds the page with newDocument(), addElement() and addText(), and the program sees the same
 * tree through GetDOMDocument(). Commands to the page go through its elements: CallPage() stores
 * the command in one element and clicks another, and the click hook runs pageScript before the
 * click returns. TakeArticle() builds on this to follow the page's modified flag and hand over the
 * article's tree.
 */
#include "testsupport/window/fakewebcontrol.h"

#include <algorithm>
#include <functional>

#include "core/pageprotocol.h"

// The fake's document: nodes in a vector, the handle being index + 1.
class FakeDocument : public DomBackend {
 public:
  struct Node {
    int type = DOM_ELEMENT_NODE;
    wxString name, value;
    DomAttributeList attributes;
    DomHandle parent = 0;
    std::vector<DomHandle> children;
    wxString liveValue;  // the "value" property of an input
  };
  // Goes up with each reset(). Handles are plain positions and start again from 1, so only this
  // number tells an old document's handle from a new one's.
  uint64_t generation = 1;
  std::vector<Node> nodes;
  DomHandle body = 0;
  std::function<void(DomHandle)> onClick;

  // Null for 0 and for handles past the end. The pointer holds only until the next add() or
  // reset(), since growing the vector may move the nodes.
  Node* get(DomHandle h) { return h > 0 && size_t(h) <= nodes.size() ? &nodes[h - 1] : nullptr; }
  const Node* get(DomHandle h) const { return h > 0 && size_t(h) <= nodes.size() ? &nodes[h - 1] : nullptr; }

  DomHandle add(int type, const wxString& name, const wxString& value, DomHandle parent) {
    Node n;
    n.type = type;
    n.name = name;
    n.value = value;
    n.parent = parent;
    nodes.push_back(n);
    DomHandle h = nodes.size();
    // The parent is looked up only after the push_back, which may have moved it. With parent 0 the
    // node joins no child list and becomes a root.
    if (Node* p = get(parent)) p->children.push_back(h);
    return h;
  }
  // Creates HTML, HEAD and BODY in this order, so they get handles 1, 2 and 3; documentElement()
  // and elementsByTagName() count on the root being 1. The click hook is left in place.
  void reset() {
    ++generation;
    nodes.clear();
    DomHandle html = add(DOM_ELEMENT_NODE, "HTML", "", 0);
    add(DOM_ELEMENT_NODE, "HEAD", "", html);
    body = add(DOM_ELEMENT_NODE, "BODY", "", html);
  }
  const wxString* attribute(const Node& n, const wxString& name) const {
    for (const auto& a : n.attributes)
      if (a.first == name) return &a.second;
    return nullptr;
  }
  // Adds matching descendants depth first, each parent before its children, which is document
  // order; h itself is not tested. The handle must be valid, as get(h) is used unchecked.
  void collect(DomHandle h, const wxString& tag, std::vector<DomHandle>& out) const {
    for (DomHandle c : get(h)->children) {
      if (get(c)->type == DOM_ELEMENT_NODE && get(c)->name.CmpNoCase(tag) == 0) out.push_back(c);
      collect(c, tag, out);
    }
  }

  uint64_t domGeneration() const override { return generation; }
  DomHandle documentElement() override { return nodes.empty() ? 0 : 1; }
  // Searches in order of creation, not by place in the tree: of two elements with the same id, the
  // one added first is found.
  DomHandle elementById(const wxString& id) override {
    for (size_t i = 0; i < nodes.size(); ++i) {
      const wxString* v = attribute(nodes[i], "id");
      if (nodes[i].type == DOM_ELEMENT_NODE && v && *v == id) return i + 1;
    }
    return 0;
  }
  std::vector<DomHandle> elementsByTagName(DomHandle root, const wxString& tag) override {
    std::vector<DomHandle> out;
    // Root 0 stands for the whole document and starts at the HTML element, which is itself not
    // among the results.
    if (!nodes.empty()) collect(root ? root : 1, tag, out);
    return out;
  }
  int kind(DomHandle h) override {
    const Node* n = get(h);
    if (!n) return 0;
    if (n->type != DOM_ELEMENT_NODE) return DOM_KIND_NODE;
    int k = DOM_KIND_NODE | DOM_KIND_ELEMENT | DOM_KIND_HTML;
    // An exact comparison is enough, since addElement() stores tag names in upper case.
    return n->name == "INPUT" ? k | DOM_KIND_INPUT : k;
  }
  int nodeType(DomHandle h) override { return get(h) ? get(h)->type : DOM_NO_NODE; }
  wxString nodeName(DomHandle h) override { return get(h) ? get(h)->name : wxString(); }
  wxString nodeValue(DomHandle h) override { return get(h) ? get(h)->value : wxString(); }
  DomHandle related(DomHandle h, DomRelation r) override {
    const Node* n = get(h);
    if (!n) return 0;
    if (r == DOM_PARENT) return n->parent;
    if (r == DOM_FIRST_CHILD) return n->children.empty() ? 0 : n->children.front();
    if (r == DOM_LAST_CHILD) return n->children.empty() ? 0 : n->children.back();
    const Node* p = get(n->parent);
    if (!p) return 0;
    // Relations other than the three above are answered as the next sibling. With children {2, 3},
    // 2 gives 3, and 3 gives 0 because the loop stops before the last child. Writing i + 1 < size
    // rather than i < size - 1 also keeps an empty list from wrapping round.
    for (size_t i = 0; i + 1 < p->children.size(); ++i)
      if (p->children[i] == h) return p->children[i + 1];
    return 0;
  }
  DomAttributeList attributes(DomHandle h) override {
    return get(h) ? get(h)->attributes : DomAttributeList();
  }
  wxString getAttribute(DomHandle h, const wxString& name, bool* found) override {
    const wxString* v = get(h) ? attribute(*get(h), name) : nullptr;
    if (found) *found = v != nullptr;
    return v ? *v : wxString();
  }
  bool setAttribute(DomHandle h, const wxString& name, const wxString& value) override {
    Node* n = get(h);
    if (!n || n->type != DOM_ELEMENT_NODE) return false;
    for (auto& a : n->attributes)
      if (a.first == name) {
        a.second = value;
        return true;
      }
    n->attributes.emplace_back(name, value);
    return true;
  }
  wxString getProperty(DomHandle h, const wxString& name) override {
    const Node* n = get(h);
    if (!n) return wxString();
    // The live value and the "value" attribute are separate: setting one leaves the other as it
    // was. Other properties are read from and written to the attribute of the same name.
    if (name == "value") return n->liveValue;
    const wxString* v = attribute(*n, name);
    return v ? *v : wxString();
  }
  bool setProperty(DomHandle h, const wxString& name, const wxString& value) override {
    Node* n = get(h);
    if (!n || n->type != DOM_ELEMENT_NODE) return false;
    if (name == "value")
      n->liveValue = value;
    else
      setAttribute(h, name, value);
    return true;
  }
  bool click(DomHandle h) override {
    // An unknown handle has kind 0 and a text node lacks the element bit, so both are refused
    // here.
    if (!(kind(h) & DOM_KIND_ELEMENT)) return false;
    if (onClick) onClick(h);
    return true;
  }
  bool tree(DomHandle h, DomTree& out) override {
    const Node* n = get(h);
    if (!n) return false;
    out = DomTree();
    out.type = n->type;
    out.name = n->name;
    out.value = n->value;
    out.attributes = n->attributes;
    for (DomHandle c : n->children) {
      // The new child is filled completely before the next one is appended, so the reference from
      // back() is not invalidated while in use.
      out.children.emplace_back();
      tree(c, out.children.back());
    }
    return true;
  }
  wxString innerHtml(DomHandle h) override { return wxString(); }
};

FakeWebControl::FakeWebControl(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id), document(std::make_shared<FakeDocument>()) {
  document->reset();
  document->onClick = [this](DomHandle h) {
    bool found = false;
    wxString id = document->getAttribute(h, "id", &found);
    // Only the command button runs the page script, which gets the command from the "value"
    // attribute of the cmd element. A click on another element does nothing further.
    if (id == pageid::btnCmd && pageScript) pageScript(*this, elementValue(pageid::cmd));
  };
}

FakeWebControl::~FakeWebControl() = default;

void FakeWebControl::newDocument() { document->reset(); }

DomHandle FakeWebControl::addElement(const wxString& tag, const DomAttributeList& attributes,
                                     DomHandle parent) {
  // Without a parent the element goes into the body. The name is put in upper case, as kind()
  // expects it.
  DomHandle h = document->add(DOM_ELEMENT_NODE, tag.Upper(), "", parent ? parent : document->body);
  document->get(h)->attributes = attributes;
  return h;
}

DomHandle FakeWebControl::addText(const wxString& text, DomHandle parent) {
  // The parent is passed on as given; 0 is not replaced by the body here.
  return document->add(DOM_TEXT_NODE, "#text", text, parent);
}

wxString FakeWebControl::elementValue(const wxString& id) const {
  DomHandle h = document->elementById(id);
  // Reads the attribute, not the live value. A missing element and an empty value both give an
  // empty string; setElementValue() tells them apart by returning false when the id is not found.
  return h ? document->getAttribute(h, "value", nullptr) : wxString();
}

bool FakeWebControl::setElementValue(const wxString& id, const wxString& value) {
  DomHandle h = document->elementById(id);
  return h && document->setAttribute(h, "value", value);
}

void FakeWebControl::emit(wxEventType type, const wxString& text, const WebHitInfo& hit) {
  WebEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetString(text);
  event.SetHit(hit);
  // The handlers run before this returns, so a test can check their effects straight afterwards.
  HandleWindowEvent(event);
}

WebEvent FakeWebControl::askShouldHandle(const wxString& url, const wxString& contentType) {
  WebEvent event(WEB_EVT_SHOULD_HANDLE_CONTENT, GetId());
  event.SetEventObject(this);
  event.SetURL(url);
  event.SetContentType(contentType);
  HandleWindowEvent(event);
  // Returned after the handlers have run, so that the test can read the answer they left in the
  // event.
  return event;
}

WebEvent FakeWebControl::askDownload(const wxString& url, const wxString& filename,
                                     const wxString& contentType) {
  WebEvent event(WEB_EVT_INIT_DOWNLOAD, GetId());
  event.SetEventObject(this);
  event.SetURL(url);
  event.SetFilename(filename);
  event.SetContentType(contentType);
  HandleWindowEvent(event);
  return event;
}

bool FakeWebControl::OpenURI(const wxString& uri, unsigned flags, const PostData* post) {
  // With a post body of type T and the token flag, the entry for address U reads "OpenURI U post T
  // with token". Nothing is loaded and no event is sent from here.
  record("OpenURI " + uri + (post ? " post " + wxString::FromUTF8(post->contentType) : wxString()) +
         (flags & WEB_LOAD_WITH_PAGE_TOKEN ? " with token" : ""));
  contentLoaded = false;
  return true;
}

bool FakeWebControl::Find(const wxString& text, unsigned flags) {
  record(wxString::Format("Find %s %u", text, flags));
  // Queued results are used up one per call; after that every search succeeds. With {true, false}
  // queued, the third call gives true again.
  if (findResults.empty()) return true;
  bool result = findResults.front();
  findResults.pop_front();
  return result;
}

bool FakeWebControl::SetTextZoom(double factor) {
  record(wxString::Format("SetTextZoom %g", factor));
  zoom = factor;
  return true;
}

void FakeWebControl::SetPageSettings(double width, double height, double left, double right, double top,
                                     double bottom) {
  record(wxString::Format("SetPageSettings %g %g %g %g %g %g", width, height, left, right, top, bottom));
}

bool FakeWebControl::PrintToFile(const wxString& path) {
  record("PrintToFile " + path);
  return printToFileResult;
}

bool FakeWebControl::CopyImageContents() {
  record("CopyImageContents");
  return !menuHit.imageUri.empty();
}

wxImage FakeWebControl::GetImageContents() {
  record("GetImageContents");
  return menuHit.imageUri.empty() ? wxImage() : imageContents;
}

DomDocument FakeWebControl::GetDOMDocument() { return DomDocument(document); }

// Keeps a fixed order: writes, command, click, reads. The script runs inside the click, so the
// reads already see what it stored. A missing element makes its write false in the result but does
// not stop the command.
PageCallResult FakeWebControl::CallPage(const PageCall& call) {
  PageCallResult result;
  for (const auto& w : call.writes) result.written.push_back(setElementValue(w.first, w.second));
  bool go = !call.command.empty();
  // A query clears param1 first, so a value left by an earlier command cannot pass for the answer.
  // If the page has no param1, the command is not sent.
  if (go && call.query) go = setElementValue(pageid::param1, "");
  if (go && setElementValue(pageid::cmd, call.command)) {
    DomHandle button = document->elementById(pageid::btnCmd);
    // A missing button has handle 0 and so kind 0, which fails this test like an element that is
    // no input.
    if (document->kind(button) & DOM_KIND_INPUT) {
      result.sent = document->click(button);
      // Recorded after the click, so calls that the page script itself makes come earlier in the
      // record.
      record("page " + call.command);
    }
  }
  for (const wxString& id : call.reads) result.values.push_back(elementValue(id));
  return result;
}

ScriptResult FakeWebControl::RunScript(const wxString& script, int) {
  record("RunScript " + script);
  // Queued results are handed out in order, one per call; an empty queue gives true with empty
  // strings.
  if (scriptResults.empty()) return ScriptResult{true, wxString(), wxString()};
  ScriptResult result = scriptResults.front();
  scriptResults.erase(scriptResults.begin());
  return result;
}

ArticleResult FakeWebControl::TakeArticle(const ArticleCall& call) {
  record("TakeArticle");
  ArticleResult result;
  result.serialised = false;
  const DomHandle flagElement = document->elementById(pageid::textModified);
  // A page without the flag, or with one that does not say modified, ends the call here with
  // nothing taken and the flag untouched.
  if (!flagElement || !isModifiedFlag(elementValue(pageid::textModified))) return result;
  DomHandle container = 0;
  if (call.plainText) {
    container = document->elementById(pageid::article);
  } else {
    if (!document->elementById(pageid::outlinerMode)) {
      result.outcome = ArticleResult::noModeElement;
      return result;
    }
    result.outlinerMode = elementValue(pageid::outlinerMode);
    const bool hoisted = std::find(call.hoistedModes.begin(), call.hoistedModes.end(), result.outlinerMode) !=
                         call.hoistedModes.end();
    // The hoist command has to run before hoistStore is looked up, because the page script may
    // fill or create that element. If there is none afterwards, the article element is used.
    if (hoisted) {
      PageCall command;
      command.command = call.hoistCommand;
      CallPage(command);
      container = document->elementById(pageid::hoistStore);
    }
    if (!container) container = document->elementById(pageid::article);
  }
  if (!container) {
    result.outcome = ArticleResult::noContainer;
    return result;
  }
  // The flag is read again rather than remembered, since the hoist command may have changed it.
  // Plain text is taken whatever the flag says; otherwise the flag decides between handing over
  // the tree and reporting kept.
  if (call.plainText || flagStoresHtmlBody(elementValue(pageid::textModified))) {
    document->tree(container, result.tree);
    result.outcome = ArticleResult::taken;
  } else {
    result.outcome = ArticleResult::kept;
  }
  // Set to clean after both taken and kept. The early returns above skip this, so the page still
  // counts as modified and a later call tries again.
  setElementValue(pageid::textModified, call.plainText ? pageflag::cleanText : pageflag::cleanHtml);
  return result;
}
