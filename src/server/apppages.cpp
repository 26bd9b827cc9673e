// The tip of the day and the style preview values.
#include "server/apppages.h"

#include "core/folders.h"
#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "core/pagetoken.h"
#include "core/strutil.h"
#include "server/docpage.h"
#include "server/httpresponse.h"

namespace {

// Line n (from 1) of the text: the bytes before its LF, without a CR just
// before the LF. Past the end: empty when the text ends with an LF, else its
// last line.
std::string lineOfText(const std::string& text, long n) {
  size_t start = 0;
  for (long number = 1;; ++number) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string::npos) return text.substr(start);
    if (number == n) {
      std::string line = text.substr(start, lf - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    start = lf + 1;
  }
}

std::string textValue(const wxString& text) { return toUtf8String(htmlEscape(text)); }

void hide(TemplateValues& values, const char* section) {
  values[std::string(section) + "-"] = "<!-- ";
  values["-" + std::string(section)] = " -->";
}

bool isOneOf(const wxString& name, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (name == item) return true;
  return false;
}

}  // namespace

bool buildTipOfDayPage(const wxString& show, std::string& page) {
  // A read error (the name is a folder, the disk fails) is no page; a stream
  // iterator would throw it out of the server's thread.
  std::string text;
  if (!readWholeFile(dataFolder + constantText("s.TipOfDayFile"), text)) return false;

  long n;
  if (show == "no") {
    if (settingsIni) settingsIni->set("tipOnStartup", "no");
    n = 1;
  } else if (show == "yes") {
    if (settingsIni) settingsIni->set("tipOnStartup", "yes");
    n = 2;
  } else {
    n = settingsIni ? settingsIni->getInt("tipOfDay") : 0;
    if (n < 3) n = 3;
  }
  const std::string tip = lineOfText(text, n);
  if (show.empty() && settingsIni)
    settingsIni->setInt("tipOfDay", !tip.empty() && tip[0] == '#' ? 3 : int(n + 1));

  const bool on = !settingsIni || settingsIni->get("tipOnStartup") != "no";
  TemplateValues values;
  values["title"] = textValue(constantText("tod.Title"));
  // A leading '#' only marks the line that closes the cycle; it is not shown.
  const size_t shownFrom = !tip.empty() && tip[0] == '#' ? 1 : 0;
  values["tip"] = textValue(wxString::FromUTF8(tip.data() + shownFrom, tip.size() - shownFrom));
  values["next"] = textValue(constantText("tod.Next"));
  values["onstartup"] = textValue(constantText(on ? "tod.No" : "tod.Yes"));
  values["show"] = on ? "no" : "yes";
  values["token"] = pageScriptToken();  // its links ask for the next tip through its script
  page.clear();
  return expandTemplateFile(dataFolder + "html/tipofday.html", values, page);
}

TemplateValues stylePreviewValues(const wxString& styleName) {
  const wxString name = styleName.BeforeFirst(':');
  TemplateValues values;
  if (name.StartsWith(".") || name.StartsWith("#")) {
    values["tag"] = "p";
    values["inline_tag"] = "span";
    values["class_id"] =
        std::string(name[0] == '.' ? "class=" : "id=") + "\"" + textValue(name.Mid(1)) + "\"";
    for (const char* s : {"head", "table", "list", "img"}) hide(values, s);
  } else if (isOneOf(name, {"div", "p", "pre", "blockquote"})) {
    values["tag"] = toUtf8String(name);
    for (const char* s : {"no_inline", "head", "table", "list", "img"}) hide(values, s);
  } else if (isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"})) {
    for (const char* s : {"general", "table", "list", "img"}) hide(values, s);
  } else if (isOneOf(name, {"table", "thead", "tbody", "tfoot", "th", "tr", "td"})) {
    for (const char* s : {"general", "head", "list", "img"}) hide(values, s);
  } else if (isOneOf(name, {"li", "ol", "ul", "dl", "dt", "dd"})) {
    for (const char* s : {"general", "head", "table", "img"}) hide(values, s);
  } else if (name == "img") {
    for (const char* s : {"general", "head", "table", "list"}) hide(values, s);
  } else {
    values["inline_tag"] = textValue(name);
    for (const char* s : {"no_block", "head", "table", "list", "img"}) hide(values, s);
  }
  return values;
}

void HttpResponse::handleAppPost() {
  if (!request) return sendError();
  TemplateValues values;
  wxString templateKey;
  if (request->rest == "stylepreview") {
    values = stylePreviewValues(httpText(request->param("stylename")));
    values["styles"] = request->body;
    templateKey = "sty.PreviewFile";
  } else if (request->rest == "temppreview") {
    values["dbid"] = textValue(httpText(request->param("dbid")));
    values["template"] = request->body;
    templateKey = "htm.PreviewFile";
  } else {
    return sendError();
  }
  body.clear();
  if (!expandTemplateFile(dataFolder + constantText(templateKey), values, body)) return notFound();
  setOk("text/html");
  // The posted markup and styles are the user's, possibly pasted from the
  // web: as in node pages, only the installation's script files may run.
  allowOnlyInstalledScripts();
}
