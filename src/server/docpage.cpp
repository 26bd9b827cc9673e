// The answers to "/doc/serial/group/node": a page built from the page template
// for HTML and plain-text nodes, the bytes of a stored object otherwise.
#include <climits>
#include <list>
#include <unordered_map>
#include <vector>

#include <wx/datetime.h>

#include "core/dateutil.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/template.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "html/linkify.h"
#include "server/docpage.h"
#include "server/httpdate.h"
#include "server/httpresponse.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"

namespace {

// Markup the page carries in outliner mode.
const char outlinerScript[] = "<script type=\"text/javascript\" src=\"/H/outliner.js\"></script>";
const char emptyOutlinerText[] = "*<br><div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">*</div>";
const char hoistedStoreStart[] = "\n<div id=\"_esc_\" style=\"display:none\">";

// A text value for the page: HTML-escaped, as UTF-8.
std::string textValue(const wxString& text) { return toUtf8String(htmlEscape(text)); }

wxString settingText(const wxString& key) { return settingsIni ? settingsIni->get(key) : wxString(); }

// The values both page kinds share.
TemplateValues commonValues(const HttpRequest* request, const NodePageFacts& facts, long serial, long group) {
  TemplateValues values;
  wxString keepAlive = settingText(wxS("keepAlive"));
  values["title"] = textValue(facts.caption);
  values["dbid"] = std::to_string(serial);
  values["block"] = std::to_string(facts.id);
  values["group"] = std::to_string(group);
  values["webwin"] = request && request->param("webwin") == "true" ? "true" : "false";
  values["mode"] = "view";
  values["keepalive"] = keepAlive.empty() ? std::string("0,0,0") : textValue(keepAlive);
  values["dropimage"] = textValue(settingText(wxS("dropimage")));
  values["font"] = textValue(facts.font);
  values["fontsize"] = textValue(facts.fontSize);
  values["color"] = textValue(facts.colour);
  values["bgcolor"] = textValue(facts.background);
  return values;
}

std::string outlinerHelpFrame() {
  return "<iframe id=\"outlinerhelp\" name=\"outlinerhelp\" src=\"/H/outlinerhelp_" +
         textValue(constantText("lang")) +
         ".html\" scrolling=\"no\" style=\"display:none;width:100%;height:100%;border:none;position:fixed;"
         "top:0px;left:0px;\"></iframe>\n";
}

// Bodies served before, by body version, the most recently served first.
class ServedBodies {
 public:
  ServedBytes find(uint64_t version) {
    auto it = byVersion_.find(version);
    if (it == byVersion_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->bytes;
  }
  void keep(uint64_t version, const ServedBytes& bytes) {
    if (bytes->size() > bodyCacheEntryBytes || byVersion_.count(version)) return;
    order_.push_front(Entry{version, bytes});
    byVersion_[version] = order_.begin();
    total_ += bytes->size();
    while (total_ > bodyCacheBytes) {
      total_ -= order_.back().bytes->size();
      byVersion_.erase(order_.back().version);
      order_.pop_back();
    }
  }

 private:
  struct Entry {
    uint64_t version;
    ServedBytes bytes;  // shared with the answers being built from it
  };
  std::list<Entry> order_;
  std::unordered_map<uint64_t, std::list<Entry>::iterator> byVersion_;
  size_t total_ = 0;
};

ServedBodies servedBodies;  // guarded by documentStoreLock

}  // namespace

ServedBytes servedNodeBody(Node* node) {
  if (!node->getAttr(Key::editable).empty()) {
    auto bytes = std::make_shared<const std::string>(node->body());
    node->releaseBody();
    return bytes;
  }
  if (ServedBytes kept = servedBodies.find(node->bodyVersion)) return kept;
  auto bytes = std::make_shared<const std::string>(node->body());
  node->releaseBody();
  servedBodies.keep(node->bodyVersion, bytes);
  return bytes;
}

NodePageFacts nodePageFacts(Node* node) {
  NodePageFacts facts;
  facts.id = node->id;
  facts.caption = node->getAttr(Key::cap);
  facts.font = node->getAttr(Key::Fname);
  facts.fontSize = node->getAttr(Key::Fsize);
  facts.colour = node->getAttr(Key::fc);
  facts.background = node->getAttr(Key::bg);
  facts.outline = node->getAttr(Key::ol);
  facts.body = servedNodeBody(node);
  return facts;
}

std::string toUtf8String(const wxString& text) { return encodeUtf8(text); }

bool parseDocTarget(const wxString& rest, DocTarget& target) {
  const std::string text = rest.utf8_string();
  const auto path = splitNodePagePath(text);
  if (!path || path->node.find('/') != std::string_view::npos) return false;
  if (!isWholeNodePageNumber(path->serial) || !isWholeNodePageNumber(path->group)) return false;
  target.serial = nodePageNumber(path->serial);
  target.group = nodePageNumber(path->group);
  target.node = nodePageNumber(path->node);
  return true;
}

void HttpResponse::allowOnlyInstalledScripts() {
  headers["content-security-policy"] = "script-src " + serverBaseUrl + "H/; object-src 'none'";
}

void HttpResponse::sandboxContent() { headers["content-security-policy"] = "sandbox"; }

void HttpResponse::handleDoc() {
  DocTarget target;
  if (!request || !parseDocTarget(request->rest, target)) {
    notFound();
    return;
  }
  NodePageFacts facts;
  bool plainText = false;
  {
    // Under the lock the node's properties and its body are only copied
    // (the body shared, not copied); the page is built from them after the
    // lock is released, so that pages are built side by side.
    DocumentStoreGuard guard;
    Database* document = documentBySerial(target.serial);
    Node* node = document && target.node > 0 && target.node <= INT32_MAX
                     ? document->getNode(int32_t(target.node))
                     : nullptr;
    if (!node) {
      notFound();
      return;
    }
    const wxString mime = node->getAttr(Key::m);
    plainText = mime == "text/plain";
    if (!plainText && mime != "text/html") {
      sendNodeBlob(node);
      return;
    }
    facts = nodePageFacts(node);
  }
  TemplateValues values = plainText ? textNodePageValues(request, facts, target.serial, target.group)
                                    : htmlNodePageValues(request, facts, target.serial, target.group);
  body = fillNodePage(values);
  if (body.empty()) return notFound();  // the installation's page template is missing
  setOk("text/html");
  // Node bodies are pasted from the web or received from others: only the
  // installation's script files may run in these pages.
  allowOnlyInstalledScripts();
}

TemplateValues htmlNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group) {
  TemplateValues values = commonValues(request, facts, serial, group);
  const wxString& ol = facts.outline;
  const std::string& bodyBytes = *facts.body;
  const bool hoisted = ol == "H" || ol == "2";
  if (bodyBytes.empty()) {
    values["text"] = ol.empty() ? "<br>" : emptyOutlinerText;
  } else if (hoisted) {
    values["text"] = "";
    values["_esc_div"] = hoistedStoreStart;
    values["_esc_"] = bodyBytes;
    values["_esc_end"] = "</div>";
  } else {
    values["text"] = bodyBytes;
  }
  values["mime"] = "text/html";
  values["textmodified"] = "...";
  values["outlinerjs"] = ol.empty() ? "" : outlinerScript;
  values["outlinermode"] = textValue(ol);
  values["outlinerhelp"] = ol.empty() ? std::string() : outlinerHelpFrame();
  return values;
}

TemplateValues textNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group) {
  TemplateValues values = commonValues(request, facts, serial, group);
  const std::string& bodyBytes = *facts.body;
  std::string html;
  appendTextAsHtml(bodyBytes.data(), bodyBytes.size(), html);  // an empty body gives "<BR>"
  values["text"] = linkifyText(html);
  values["mime"] = "text/plain";
  values["textmodified"] = ".";
  values["outlinerjs"] = "";
  values["outlinermode"] = "";
  values["outlinerhelp"] = "";
  return values;
}

std::string fillNodePage(TemplateValues& values) {
  std::string page;
  expandTemplateFile(dataFolder + wxS("html/quenvelhtml.html"), values, page);
  return page;
}

void HttpResponse::buildHtmlNodePage(Node* node, long serial, long group) {
  TemplateValues values = htmlNodePageValues(request, nodePageFacts(node), serial, group);
  body = fillNodePage(values);
}

void HttpResponse::buildTextNodePage(Node* node, long serial, long group) {
  TemplateValues values = textNodePageValues(request, nodePageFacts(node), serial, group);
  body = fillNodePage(values);
}

void HttpResponse::sendNodeBlob(Node* node) {
  const wxString mime = node->getAttr(Key::m);
  wxDateTime changed;
  // "s" is the time of the last change of the data, followed after a save
  // that changed only the header by ";" and the time of that save.
  const bool known = parseUtcTimeText(node->getAttr(Key::s).Left(19), changed);
  const time_t seconds = known ? time_t(changed.GetTicks()) : 0;
  if (known) headers["last-modified"] = formatHttpDate(seconds);
  if (known && request && isNotModifiedSince(seconds, request->header("if-modified-since"))) {
    setNotModified(mime);
    return;
  }
  body = *servedNodeBody(node);
  headers["content-length"] = wxString::Format("%zu", body.size());
  headers["content-type"] = mime;
  headers.erase("cache-control");
  status = "200 OK";
  sandboxContent();
}
