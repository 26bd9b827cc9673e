#pragma once
// DOM access of the browser control: light handles on nodes of the shown
// page. Every call goes to the page afresh (nothing of the page is cached), a
// handle turns invalid when its page is replaced, and calls on an invalid
// handle give empty results. DomTree is a whole subtree read in one step, for
// serialisers that walk many nodes.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include <wx/string.h>

typedef int64_t DomHandle;  // 0: no node

enum DomRelation { DOM_FIRST_CHILD, DOM_LAST_CHILD, DOM_NEXT_SIBLING, DOM_PARENT };

// Kind bits of a node: any node, element, HTML element, HTML input element.
enum DomKind { DOM_KIND_NODE = 1, DOM_KIND_ELEMENT = 2, DOM_KIND_HTML = 4, DOM_KIND_INPUT = 8 };

// Node types by the DOM's own numbers (Node.nodeType); 0 for no node.
enum DomNodeType { DOM_NO_NODE = 0, DOM_ELEMENT_NODE = 1, DOM_TEXT_NODE = 3 };

typedef std::vector<std::pair<wxString, wxString>> DomAttributeList;

// One node of a subtree read at once: an element with its attributes in DOM
// order and its children; a text or other node with its value and no
// children.
struct DomTree {
  int type = DOM_NO_NODE;  // a DomNodeType, or another of the DOM's numbers
  wxString name;
  wxString value;
  DomAttributeList attributes;
  std::vector<DomTree> children;
};

// What a page gives the wrappers; implemented by WebControl on the live page
// and by the tests' FakeWebControl on an in-memory document.
class DomBackend {
 public:
  virtual ~DomBackend() = default;
  // Generation of the shown page; handles of an older one are stale.
  virtual uint64_t domGeneration() const = 0;
  virtual DomHandle documentElement() = 0;
  virtual DomHandle elementById(const wxString& id) = 0;
  // Elements below root (0: the whole document) with the tag name, in document order.
  virtual std::vector<DomHandle> elementsByTagName(DomHandle root, const wxString& tag) = 0;
  virtual int kind(DomHandle node) = 0;      // DomKind bits, 0 when the node is gone
  virtual int nodeType(DomHandle node) = 0;  // DomNodeType, DOM_NO_NODE when gone
  virtual wxString nodeName(DomHandle node) = 0;
  virtual wxString nodeValue(DomHandle node) = 0;
  virtual DomHandle related(DomHandle node, DomRelation relation) = 0;
  virtual DomAttributeList attributes(DomHandle node) = 0;
  // Attribute value; found tells whether the element has it.
  virtual wxString getAttribute(DomHandle node, const wxString& name, bool* found) = 0;
  virtual bool setAttribute(DomHandle node, const wxString& name, const wxString& value) = 0;
  // A string property of the live element ("value", "id", "name", "type").
  virtual wxString getProperty(DomHandle node, const wxString& name) = 0;
  virtual bool setProperty(DomHandle node, const wxString& name, const wxString& value) = 0;
  virtual bool click(DomHandle node) = 0;
  virtual bool tree(DomHandle node, DomTree& out) = 0;
  virtual wxString innerHtml(DomHandle node) = 0;
};

class DomNamedNodeMap;

// Any node. IsOk() is the validity test.
class DomNode {
 public:
  DomNode() = default;
  DomNode(std::weak_ptr<DomBackend> backend, uint64_t generation, DomHandle handle);

  bool IsOk() const;
  wxString GetNodeName() const;
  wxString GetNodeValue() const;
  int GetNodeType() const;  // the DOM's node type; DOM_NO_NODE when invalid
  DomNode GetFirstChild() const { return relative(DOM_FIRST_CHILD); }
  DomNode GetLastChild() const { return relative(DOM_LAST_CHILD); }
  DomNode GetNextSibling() const { return relative(DOM_NEXT_SIBLING); }
  DomNamedNodeMap GetAttributes() const;
  // The subtree from this node, read in one step; false when invalid.
  bool GetTree(DomTree& out) const;
  DomHandle handle() const { return node; }

 protected:
  std::shared_ptr<DomBackend> live() const;  // null when stale or empty
  DomNode relative(DomRelation relation) const;
  int kindBits() const;

  std::weak_ptr<DomBackend> backend;
  uint64_t generation = 0;
  DomHandle node = 0;
};

// An element; invalid when made from a node that is not one.
class DomElement : public DomNode {
 public:
  DomElement() = default;
  DomElement(const DomNode& from, int requiredKind = DOM_KIND_ELEMENT);
  wxString GetAttribute(const wxString& name) const;  // empty when absent
  bool SetAttribute(const wxString& name, const wxString& value) const;
  wxString GetInnerHTML() const;
};

// An HTML element: its id, name, and live value property.
class DomHTMLElement : public DomElement {
 public:
  DomHTMLElement() = default;
  DomHTMLElement(const DomNode& from, int requiredKind = DOM_KIND_HTML) : DomElement(from, requiredKind) {}
  wxString GetId() const { return property("id"); }
  wxString GetName() const { return GetAttribute("name"); }
  wxString GetValue() const { return property("value"); }
  bool SetValue(const wxString& value) const;

 protected:
  wxString property(const char* name) const;
};

// An HTML input element, which can be clicked.
class DomHTMLInputElement : public DomHTMLElement {
 public:
  DomHTMLInputElement() = default;
  DomHTMLInputElement(const DomNode& from) : DomHTMLElement(from, DOM_KIND_INPUT) {}
  // The type property: lower case, "text" for an input without a known type.
  wxString GetType() const { return property("type"); }
  bool Click() const;
};

// One attribute of a DomNamedNodeMap.
struct DomAttribute {
  wxString name, value;
  bool ok = false;
  bool IsOk() const { return ok; }
  const wxString& GetNodeName() const { return name; }
  const wxString& GetNodeValue() const { return value; }
  const wxString& GetName() const { return name; }
  const wxString& GetValue() const { return value; }
};

// The attributes of an element, in DOM order, as read when asked for.
class DomNamedNodeMap {
 public:
  DomNamedNodeMap() = default;
  explicit DomNamedNodeMap(DomAttributeList list) : list(std::move(list)), ok(true) {}
  bool IsOk() const { return ok; }
  size_t GetLength() const { return list.size(); }
  DomAttribute Item(size_t index) const;

 private:
  DomAttributeList list;
  bool ok = false;
};

class DomNodeList {
 public:
  DomNodeList() = default;
  DomNodeList(std::weak_ptr<DomBackend> backend, uint64_t generation, std::vector<DomHandle> nodes);
  bool IsOk() const { return ok; }
  size_t GetLength() const { return nodes.size(); }
  DomNode Item(size_t index) const;

 private:
  std::weak_ptr<DomBackend> backend;
  uint64_t generation = 0;
  std::vector<DomHandle> nodes;
  bool ok = false;
};

// The document of the shown page.
class DomDocument {
 public:
  DomDocument() = default;
  explicit DomDocument(std::weak_ptr<DomBackend> backend);
  bool IsOk() const;
  DomElement GetDocumentElement() const;
  DomElement GetElementById(const wxString& id) const;
  DomNodeList GetElementsByTagName(const wxString& tag) const;

 private:
  std::shared_ptr<DomBackend> live() const;
  std::weak_ptr<DomBackend> backend;
  uint64_t generation = 0;
};
