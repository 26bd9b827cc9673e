// The answers to "/doc/serial/group/node": a page built from the page template
// for HTML and plain-text nodes, the bytes of a stored object otherwise.
#include <chrono>
#include <climits>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <wx/datetime.h>

#include "core/dateutil.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/nodepageaddress.h"
#include "core/pageprotocol.h"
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
const std::string hoistedStoreStart =
    std::string("\n<div id=\"") + pageid::hoistStore + "\" style=\"display:none\">";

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
  return std::string("<iframe id=\"") + pageid::outlinerHelp + "\" name=\"" + pageid::outlinerHelp +
         "\" src=\"/H/outlinerhelp_" + textValue(constantText("lang")) +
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

// The data folder's page template, its file looked at (a stat) at most once a
// second: a template changed on disk shows within a second.
class PageTemplate {
 public:
  std::shared_ptr<const std::string> text() {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> guard(lock_);
    if (checked_ && folder_ == dataFolder && now - checkedAt_ < std::chrono::seconds(1)) return text_;
    folder_ = dataFolder;
    text_ = templateFileText(folder_ + wxS("html/quenvelhtml.html"));
    checked_ = true;
    checkedAt_ = now;
    return text_;
  }

 private:
  std::mutex lock_;
  bool checked_ = false;
  wxString folder_;
  std::shared_ptr<const std::string> text_;
  std::chrono::steady_clock::time_point checkedAt_;
};

PageTemplate pageTemplate;

// What a built node page is made of: the node's body and header by their
// versions, the document's project values (a property the node lacks comes
// from there), the program settings and the text table the page shows, the
// template read, the address's serial and group and the request's "webwin".
// The versions are unique in the process, and each kept page holds its
// template, so no two different pages ever share a key.
struct BuiltPageKey {
  uint64_t body = 0, header = 0, project = 0, settings = 0, constants = 0;
  const std::string* pageTemplate = nullptr;
  long serial = 0, group = 0;
  bool webwin = false, plainText = false;
  bool operator==(const BuiltPageKey&) const = default;
};

struct BuiltPageKeyHash {
  size_t operator()(const BuiltPageKey& key) const {
    size_t h = std::hash<uint64_t>()(key.body);
    for (uint64_t part :
         {key.header, key.project, key.settings, key.constants, uint64_t(key.serial), uint64_t(key.group),
          uint64_t(uintptr_t(key.pageTemplate)), uint64_t(key.webwin) << 1 | uint64_t(key.plainText)})
      h = h * 0x9E3779B97F4A7C15ull + std::hash<uint64_t>()(part);
    return h;
  }
};

// Node pages built before, the most recently served first, up to
// builtPageEntryBytes each and builtPagesBytes in all; a page whose node,
// document, settings or template changed has another key and is built anew.
// Guarded by its own lock: pages are built outside documentStoreLock.
class BuiltPages {
 public:
  ServedBytes find(const BuiltPageKey& key) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byKey_.find(key);
    if (it == byKey_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->page;
  }
  void keep(const BuiltPageKey& key, const ServedBytes& page, std::shared_ptr<const std::string> used) {
    if (page->size() > builtPageEntryBytes) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (byKey_.count(key)) return;
    order_.push_front(Entry{key, page, std::move(used)});
    byKey_[key] = order_.begin();
    total_ += page->size();
    while (total_ > builtPagesBytes) {
      total_ -= order_.back().page->size();
      byKey_.erase(order_.back().key);
      order_.pop_back();
    }
  }

 private:
  struct Entry {
    BuiltPageKey key;
    ServedBytes page;
    std::shared_ptr<const std::string> pageTemplate;  // keeps the key's template address taken
  };
  std::mutex lock_;
  std::list<Entry> order_;
  std::unordered_map<BuiltPageKey, std::list<Entry>::iterator, BuiltPageKeyHash> byKey_;
  size_t total_ = 0;
};

BuiltPages builtPages;

}  // namespace

ServedBytes servedNodeBody(Node* node) {
  const bool external = !node->getAttr(Key::editable).empty();
  if (!external) {
    if (ServedBytes kept = servedBodies.find(node->bodyVersion)) return kept;
  }
  const std::string* read = node->readableBody();
  if (!read) return nullptr;  // kept nowhere: the next request reads again
  auto bytes = std::make_shared<const std::string>(*read);
  node->releaseBody();
  if (!external) servedBodies.keep(node->bodyVersion, bytes);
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

bool parseDocTarget(std::string_view rest, DocTarget& target) {
  const auto path = splitNodePagePath(rest);
  if (!path || path->node.find('/') != std::string_view::npos) return false;
  if (!isWholeNodePageNumber(path->serial) || !isWholeNodePageNumber(path->group)) return false;
  target.serial = nodePageNumber(path->serial);
  target.group = nodePageNumber(path->group);
  target.node = nodePageNumber(path->node);
  return true;
}

void HttpResponse::allowOnlyInstalledScripts() {
  // The base address is set once when the server starts: each thread
  // converts it once and again only when it changed.
  thread_local wxString base;
  thread_local std::string policy;
  if (policy.empty() || base != serverBaseUrl) {
    base = serverBaseUrl;
    policy = "script-src " + toUtf8String(base) + "H/; object-src 'none'";
  }
  headers["content-security-policy"] = policy;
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
  BuiltPageKey key;
  std::shared_ptr<const std::string> pageText;
  bool keepPage = false;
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
    plainText = mime == wxS("text/plain");
    if (!plainText && mime != wxS("text/html")) {
      sendNodeBlob(node);
      return;
    }
    // The versions are taken before anything the page is built from is read:
    // a change after this point gives a page that is kept under a version
    // already out of date, never an old page under a new version.
    key.body = node->bodyVersion;
    key.header = node->headerVersion;
    key.project = document->projectVersion;
    key.settings = settingsIni ? settingsIni->version() : 0;
    key.constants = constantsIni ? constantsIni->version() : 0;
    key.serial = target.serial;
    key.group = target.group;
    key.webwin = request->param("webwin") == "true";
    key.plainText = plainText;
    pageText = pageTemplate.text();
    key.pageTemplate = pageText.get();
    // A body kept in a file of its own changes without a new version.
    keepPage = pageText && node->getAttr(Key::editable).empty();
    if (keepPage) {
      if (ServedBytes page = builtPages.find(key)) {
        answerNodePage(std::move(page));
        return;
      }
    }
    facts = nodePageFacts(node);
  }
  if (!facts.body) return bodyUnreadable();
  if (!pageText) return notFound();  // the installation's page template is missing
  TemplateValues values = plainText ? textNodePageValues(request, facts, target.serial, target.group)
                                    : htmlNodePageValues(request, facts, target.serial, target.group);
  std::string built;
  expandTemplate(*pageText, values, built);
  auto page = std::make_shared<const std::string>(std::move(built));
  if (keepPage) builtPages.keep(key, page, pageText);
  answerNodePage(std::move(page));
}

void HttpResponse::answerNodePage(std::shared_ptr<const std::string> page) {
  setOk(std::move(page), "text/html");
  // Node bodies are pasted from the web or received from others: only the
  // installation's script files may run in these pages.
  allowOnlyInstalledScripts();
}

TemplateValues htmlNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group) {
  TemplateValues values = commonValues(request, facts, serial, group);
  const wxString& ol = facts.outline;
  const std::string& bodyBytes = *facts.body;
  const bool hoisted = isHoistedOutlinerMode(ol);
  if (bodyBytes.empty()) {
    values[pageid::article] = ol.empty() ? "<br>" : emptyOutlinerText;
  } else if (hoisted) {
    values[pageid::article] = "";
    values["_esc_div"] = hoistedStoreStart;
    values[pageid::hoistStore] = bodyBytes;
    values["_esc_end"] = "</div>";
  } else {
    values[pageid::article] = bodyBytes;
  }
  values["mime"] = "text/html";
  values[pageid::textModified] = pageflag::cleanHtml;
  values["outlinerjs"] = ol.empty() ? "" : outlinerScript;
  values[pageid::outlinerMode] = textValue(ol);
  values[pageid::outlinerHelp] = ol.empty() ? std::string() : outlinerHelpFrame();
  return values;
}

TemplateValues textNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group) {
  TemplateValues values = commonValues(request, facts, serial, group);
  const std::string& bodyBytes = *facts.body;
  std::string html;
  appendTextAsHtml(bodyBytes.data(), bodyBytes.size(), html);  // an empty body gives "<BR>"
  values[pageid::article] = linkifyText(html);
  values["mime"] = "text/plain";
  values[pageid::textModified] = pageflag::cleanText;
  values["outlinerjs"] = "";
  values[pageid::outlinerMode] = "";
  values[pageid::outlinerHelp] = "";
  return values;
}

std::string fillNodePage(TemplateValues& values) {
  std::string page;
  expandTemplateFile(dataFolder + wxS("html/quenvelhtml.html"), values, page);
  return page;
}

// Defined with the node pages, its only users, so that the request parser's
// own build (the fuzzing run) needs nothing of the text table.
void HttpResponse::bodyUnreadable() {
  sharedBody.reset();
  body = "<!DOCTYPE html>\r\n<html><body>\r\n" + encodeUtf8(htmlEscape(constantText("s.PageUnreadable"))) +
         "</body></html>";
  headers["content-length"] = std::to_string(body.size());
  headers["content-type"] = "text/html";
  headers["cache-control"] = "no-store";  // a reload asks the document again
  headers.erase("last-modified");
  status = "503 Service Unavailable";
}

void HttpResponse::buildHtmlNodePage(Node* node, long serial, long group) {
  NodePageFacts facts = nodePageFacts(node);
  if (!facts.body) return bodyUnreadable();
  TemplateValues values = htmlNodePageValues(request, facts, serial, group);
  body = fillNodePage(values);
}

void HttpResponse::buildTextNodePage(Node* node, long serial, long group) {
  NodePageFacts facts = nodePageFacts(node);
  if (!facts.body) return bodyUnreadable();
  TemplateValues values = textNodePageValues(request, facts, serial, group);
  body = fillNodePage(values);
}

void HttpResponse::sendNodeBlob(Node* node) {
  const wxString mime = node->getAttr(Key::m);
  wxDateTime changed;
  // "s" is the time of the last change of the data, followed after a save
  // that changed only the header by ";" and the time of that save.
  const bool known = parseUtcTimeText(node->getAttr(Key::s).Left(19), changed);
  const time_t seconds = known ? time_t(changed.GetTicks()) : 0;
  if (known) headers["last-modified"] = httpDateBytes(seconds);
  if (known && request && isNotModifiedSince(seconds, httpText(request->header("if-modified-since")))) {
    setNotModified(toUtf8String(mime));
    return;
  }
  ServedBytes bytes = servedNodeBody(node);
  if (!bytes) return bodyUnreadable();
  body.clear();
  sharedBody = std::move(bytes);  // the kept body itself, not a copy
  headers["content-length"] = std::to_string(sharedBody->size());
  headers["content-type"] = toUtf8String(mime);
  headers.erase("cache-control");
  status = "200 OK";
  sandboxContent();
}
