/*
 * Turns each DOM question into one line of script, runs it through call() and unpacks the JSON
 * answer into handles, strings, flags or a tree. Answers that name a node come as a [handle, kind]
 * pair, and takeHandle() stores the kind so that kind() can often reply without a script. That
 * store holds for one generation of the control, and call() empties it when the number has
 * changed. With no control, or when the helper fails, callers get an empty result such as 0 or
 * false.
 */
#include "webcontrol/webdombridge.h"

#include "webcontrol/model/jsonstring.h"
#include "webcontrol/model/jsonvalue.h"
#include "webcontrol/webcontrol.h"

namespace {

std::string num(DomHandle h) { return std::to_string(h); }

// A node is [type, name, value], or for an element [type, name, attributes, children]. Attributes
// are a flat list: ["id", "a", "class", "b"] gives two pairs. Children repeat the layout, so the
// recursion goes as deep as the tree.
void readTree(const JsonValue& v, DomTree& out) {
  out.type = static_cast<int>(v.at(0).number);
  out.name = v.at(1).str();
  if (out.type != DOM_ELEMENT_NODE) {
    out.value = v.at(2).str();
    return;
  }
  const JsonValue& attrs = v.at(2);
  // Adding to i, not subtracting from the unsigned size, keeps an empty list from wrapping round;
  // a last name without a value is dropped.
  for (size_t i = 0; i + 1 < attrs.items.size(); i += 2)
    out.attributes.emplace_back(attrs.items[i].str(), attrs.items[i + 1].str());
  const JsonValue& kids = v.at(3);
  out.children.resize(kids.items.size());
  for (size_t i = 0; i < kids.items.size(); ++i) readTree(kids.items[i], out.children[i]);
}

}  // namespace

uint64_t WebDomBridge::domGeneration() const { return control ? control->generation() : 0; }

bool WebDomBridge::call(const std::string& code, JsonValue& out, int timeoutMs) {
  if (!control) return false;
  // Must come before the script runs: takeHandle() fills the map from the answer, and a kind of an
  // earlier generation must not pass for one of this.
  if (kindsGeneration != control->generation()) {
    kinds.clear();
    kindsGeneration = control->generation();
  }
  return control->helper(code, out, timeoutMs);
}

DomHandle WebDomBridge::takeHandle(const JsonValue& pair) {
  DomHandle h = pair.at(0).integer();
  // 0 stands for no node and gets no entry.
  if (h) kinds[h] = static_cast<int>(pair.at(1).number);
  return h;
}

DomHandle WebDomBridge::documentElement() {
  JsonValue v;
  return call("doc()", v) ? takeHandle(v) : 0;
}

DomHandle WebDomBridge::elementById(const wxString& id) {
  JsonValue v;
  return call("byId(" + jsonString(id) + ")", v) ? takeHandle(v) : 0;
}

std::vector<DomHandle> WebDomBridge::elementsByTagName(DomHandle root, const wxString& tag) {
  std::vector<DomHandle> out;
  JsonValue v;
  if (call("byTag(" + num(root) + "," + jsonString(tag) + ")", v))
    for (const JsonValue& pair : v.items) out.push_back(takeHandle(pair));
  return out;
}

int WebDomBridge::kind(DomHandle node) {
  // call() has not run yet here, so the map may still belong to an older generation.
  if (control && kindsGeneration == control->generation()) {
    auto it = kinds.find(node);
    if (it != kinds.end()) return it->second;
  }
  JsonValue v;
  if (!call("kind(" + num(node) + ")", v)) return 0;
  int k = static_cast<int>(v.number);
  if (k) kinds[node] = k;
  return k;
}

int WebDomBridge::nodeType(DomHandle node) {
  JsonValue v;
  return call("type(" + num(node) + ")", v) ? static_cast<int>(v.number) : DOM_NO_NODE;
}

wxString WebDomBridge::nodeName(DomHandle node) {
  JsonValue v;
  return call("name(" + num(node) + ")", v) ? v.str() : wxString();
}

wxString WebDomBridge::nodeValue(DomHandle node) {
  JsonValue v;
  return call("value(" + num(node) + ")", v) ? v.str() : wxString();
}

DomHandle WebDomBridge::related(DomHandle node, DomRelation relation) {
  JsonValue v;
  return call("rel(" + num(node) + "," + std::to_string(int(relation)) + ")", v) ? takeHandle(v) : 0;
}

DomAttributeList WebDomBridge::attributes(DomHandle node) {
  DomAttributeList out;
  JsonValue v;
  if (call("attrs(" + num(node) + ")", v))
    for (size_t i = 0; i + 1 < v.items.size(); i += 2)
      out.emplace_back(v.items[i].str(), v.items[i + 1].str());
  return out;
}

wxString WebDomBridge::getAttribute(DomHandle node, const wxString& name, bool* found) {
  JsonValue v;
  bool ok = call("getAttr(" + num(node) + "," + jsonString(name) + ")", v);
  // Written on failure too, so the caller's flag never keeps an old value.
  if (found) *found = ok && v.at(0).boolean;
  return ok ? v.at(1).str() : wxString();
}

bool WebDomBridge::setAttribute(DomHandle node, const wxString& name, const wxString& value) {
  JsonValue v;
  return call("setAttr(" + num(node) + "," + jsonString(name) + "," + jsonString(value) + ")", v) &&
         v.boolean;
}

wxString WebDomBridge::getProperty(DomHandle node, const wxString& name) {
  JsonValue v;
  return call("getProp(" + num(node) + "," + jsonString(name) + ")", v) ? v.str() : wxString();
}

bool WebDomBridge::setProperty(DomHandle node, const wxString& name, const wxString& value) {
  JsonValue v;
  return call("setProp(" + num(node) + "," + jsonString(name) + "," + jsonString(value) + ")", v) &&
         v.boolean;
}

bool WebDomBridge::click(DomHandle node) {
  JsonValue v;
  return call("click(" + num(node) + ")", v) && v.boolean;
}

bool WebDomBridge::tree(DomHandle node, DomTree& out) {
  JsonValue v;
  // Cleared first, so a failed call leaves an empty tree and not the caller's old one.
  out = DomTree();
  if (!call("tree(" + num(node) + ")", v, 30000) || v.type != JsonValue::Array) return false;
  readTree(v, out);
  return true;
}

wxString WebDomBridge::innerHtml(DomHandle node) {
  JsonValue v;
  return call("inner(" + num(node) + ")", v, 30000) ? v.str() : wxString();
}
