/*
 * Forwards the DOM wrappers' calls to the backend that holds the page. A wrapper keeps a weak
 * pointer to the backend, the page generation it was made under and, for nodes, a handle; live()
 * checks these before a call goes through. Nodes reached from a node, list or document inherit its
 * generation, so they go stale together with it.
 */
#include "webcontrol/model/domwrappers.h"

DomNode::DomNode(std::weak_ptr<DomBackend> backend, uint64_t generation, DomHandle handle)
    : backend(std::move(backend)), generation(generation), node(handle) {}

// The returned shared pointer keeps the backend alive for the length of the caller's call. A
// caller must take it afresh each time, since the generation may have moved on since the last
// check.
std::shared_ptr<DomBackend> DomNode::live() const {
  if (!node) return nullptr;
  std::shared_ptr<DomBackend> b = backend.lock();
  if (!b || b->domGeneration() != generation) return nullptr;
  return b;
}

// Asks the backend about the node itself, so a node that has gone from a page still shown is
// invalid too.
bool DomNode::IsOk() const { return kindBits() != 0; }

int DomNode::kindBits() const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->kind(node) : 0;
}

wxString DomNode::GetNodeName() const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->nodeName(node) : wxString();
}

wxString DomNode::GetNodeValue() const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->nodeValue(node) : wxString();
}

int DomNode::GetNodeType() const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->nodeType(node) : DOM_NO_NODE;
}

// When there is no such relative the backend's handle 0 gives an invalid node, so chains such as
// GetFirstChild().GetNextSibling() need no check in between.
DomNode DomNode::relative(DomRelation relation) const {
  std::shared_ptr<DomBackend> b = live();
  if (!b) return DomNode();
  return DomNode(backend, generation, b->related(node, relation));
}

// An element without attributes gives a valid map of length 0; a text node or a stale handle gives
// an invalid map.
DomNamedNodeMap DomNode::GetAttributes() const {
  std::shared_ptr<DomBackend> b = live();
  if (!b || !(b->kind(node) & DOM_KIND_ELEMENT)) return DomNamedNodeMap();
  return DomNamedNodeMap(b->attributes(node));
}

bool DomNode::GetTree(DomTree& out) const {
  std::shared_ptr<DomBackend> b = live();
  return b && b->tree(node, out);
}

// Dropping the handle here makes the conversion's failure permanent: live() then returns null
// without asking the page.
DomElement::DomElement(const DomNode& from, int requiredKind) : DomNode(from) {
  if (node && (kindBits() & requiredKind) != requiredKind) node = 0;
}

// Passing no found flag means that an absent attribute and an empty one look the same to the
// caller.
wxString DomElement::GetAttribute(const wxString& name) const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->getAttribute(node, name, nullptr) : wxString();
}

bool DomElement::SetAttribute(const wxString& name, const wxString& value) const {
  std::shared_ptr<DomBackend> b = live();
  return b && b->setAttribute(node, name, value);
}

wxString DomElement::GetInnerHTML() const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->innerHtml(node) : wxString();
}

wxString DomHTMLElement::property(const char* name) const {
  std::shared_ptr<DomBackend> b = live();
  return b ? b->getProperty(node, name) : wxString();
}

// Sets the live property, whereas SetAttribute("value", ...) changes the attribute; on an input
// element the two can differ.
bool DomHTMLElement::SetValue(const wxString& value) const {
  std::shared_ptr<DomBackend> b = live();
  return b && b->setProperty(node, "value", value);
}

bool DomHTMLInputElement::Click() const {
  std::shared_ptr<DomBackend> b = live();
  return b && b->click(node);
}

// Works on the copied list without the backend, so the attributes stay readable after the page is
// replaced.
DomAttribute DomNamedNodeMap::Item(size_t index) const {
  if (index >= list.size()) return DomAttribute();
  return DomAttribute{list[index].first, list[index].second, true};
}

DomNodeList::DomNodeList(std::weak_ptr<DomBackend> backend, uint64_t generation, std::vector<DomHandle> nodes)
    : backend(std::move(backend)), generation(generation), nodes(std::move(nodes)), ok(true) {}

// The list keeps its length when the page goes, but the nodes it then gives out are invalid
// because they carry the old generation.
DomNode DomNodeList::Item(size_t index) const {
  if (index >= nodes.size()) return DomNode();
  return DomNode(backend, generation, nodes[index]);
}

// Ties the document to the page shown at this moment. With no backend the generation stays 0 and
// live() fails on the lock.
DomDocument::DomDocument(std::weak_ptr<DomBackend> from) : backend(std::move(from)) {
  if (std::shared_ptr<DomBackend> b = backend.lock()) generation = b->domGeneration();
}

std::shared_ptr<DomBackend> DomDocument::live() const {
  std::shared_ptr<DomBackend> b = backend.lock();
  if (!b || b->domGeneration() != generation) return nullptr;
  return b;
}

bool DomDocument::IsOk() const { return live() != nullptr; }

DomElement DomDocument::GetDocumentElement() const {
  std::shared_ptr<DomBackend> b = live();
  if (!b) return DomElement();
  return DomElement(DomNode(backend, generation, b->documentElement()));
}

DomElement DomDocument::GetElementById(const wxString& id) const {
  std::shared_ptr<DomBackend> b = live();
  if (!b) return DomElement();
  return DomElement(DomNode(backend, generation, b->elementById(id)));
}

DomNodeList DomDocument::GetElementsByTagName(const wxString& tag) const {
  std::shared_ptr<DomBackend> b = live();
  if (!b) return DomNodeList();
  return DomNodeList(backend, generation, b->elementsByTagName(0, tag));
}
