#include "app/model/postedcommands.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "core/filepath.h"
#include "core/inipropsimple.h"
#include "core/nodepageaddress.h"
#include "core/propsimple.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "core/openfilerequest.h"

namespace Posted {

std::optional<int> zoomStep(int current, const std::vector<int>& steps, int delta) {
  size_t k = 0;
  while (k < steps.size() && steps[k] < current) ++k;
  if (k == steps.size()) return std::nullopt;
  if (delta < 1) {
    if (k + 1 >= steps.size()) return std::nullopt;
    return steps[k + 1];
  }
  if (k == 0) return std::nullopt;
  return steps[k - 1];
}

std::optional<GotoTarget> parseGotoLink(const wxString& text) {
  wxArrayString parts = wxSplit(text, '/', 0);
  if (parts.size() != 2) return std::nullopt;
  GotoTarget target;
  target.nodeId = nodePageNumber(parts[1].utf8_string());
  int hash = text.Find('#');
  if (hash != wxNOT_FOUND) target.anchor = text.Mid(size_t(hash));
  return target;
}

int tipDuration(const wxString& text, int duration, const PropSimple* settings) {
  if (duration != 0) return duration;
  int values[2] = {5000, 60000};
  if (settings) settings->getInts("tipDuration", values, 2);
  return text.empty() ? values[0] : values[1];
}

wxString resolveFileUrl(const wxString& url, const std::string& documentFolder, wxString* prefixOut,
                        wxString* pathOut) {
  // A file of the page server ("http://localhost:N/file/...") or of the system.
  const wxRegEx served("^(http://localhost:[0-9]+)/file/", wxRE_ADVANCED);
  wxString server;
  if (served.Matches(url)) server = served.GetMatch(url, 1);
  const std::optional<FileLinkTarget> target =
      resolveFileLink(encodeUtf8(url.Mid(server.length())), documentFolder);
  if (!target) return url;
  const wxString prefix = server + wxString::FromUTF8(target->prefix);
  const wxString path = wxString::FromUTF8(target->path);
  if (prefixOut) *prefixOut = prefix;
  if (pathOut) *pathOut = path;
  // What the browser loads: the page server's address of the path, or the
  // file's standard URL.
  if (!server.empty()) return prefix + path + wxString::FromUTF8(target->anchor + target->query);
  return wxString::FromUTF8(fileUrlOf(target->path) + target->anchor);
}

wxString webWindowUrl(const wxString& url, const std::string& documentFolder, unsigned port) {
  wxString prefix, path;
  const wxString resolved = resolveFileUrl(url, documentFolder, &prefix, &path);
  if (prefix == "file:///" && path.Lower().EndsWith(".txt"))
    return wxString::Format("http://localhost:%u/file/", port) +
           wxString::FromUTF8(percentEncodePath(std::string(path.utf8_str())).c_str());
  return resolved;
}

namespace {

// A file link as every reader of a stored link reads it ("file:///a.pdf"
// beside the document, "file:////home/u/a.pdf" absolute); a path from the
// page server's "/open/" is still percent-encoded.
wxString linkedPath(const wxString& path, const std::string& documentFolder) {
  wxString target;
  if (const auto link =
          path.StartsWith("file:///") ? resolveFileLink(encodeUtf8(path), documentFolder) : std::nullopt)
    target = wxString::FromUTF8(link->path);
  else
    target = urlDecode(path);
  target.Replace("\\", "/");
  return target;
}

// A folder to explore, a file to open with its default application, or the
// failure to read either.
bool planFolderOrFailure(OpenPlan& plan) {
  if (wxDirExists(plan.target)) {
    plan.op = wxFileName::IsDirReadable(plan.target) ? OpenPlan::Op::explore : OpenPlan::Op::fail;
    if (plan.op == OpenPlan::Op::fail) plan.errorKey = "s.OpenErrorAccess";
    return true;
  }
  if (!wxFileExists(plan.target) || !wxFileName::IsFileReadable(plan.target)) {
    plan.op = OpenPlan::Op::fail;
    plan.errorKey = "s.OpenErrorAccess";
    return true;
  }
  return false;
}

bool isWebAddress(const wxString& path) { return path.StartsWith("http:") || path.StartsWith("https:"); }

// "Open in the browser": web addresses to the browser, files to their
// default application, never a program started.
OpenPlan planNeverRun(const OpenFileRequest& request, const std::string& documentFolder) {
  OpenPlan plan;
  if (isWebAddress(request.path)) {
    plan.op = OpenPlan::Op::browse;
    plan.target = request.path;
    return plan;
  }
  plan.target = linkedPath(request.path, documentFolder);
  if (!planFolderOrFailure(plan)) plan.op = OpenPlan::Op::open;
  return plan;
}

}  // namespace

OpenPlan planOpenLink(const OpenFileRequest& request, const std::string& documentFolder) {
  if (request.neverRun) return planNeverRun(request, documentFolder);
  OpenPlan plan;
  const wxString& path = request.path;
  if (path.EndsWith(".vesk") || path.EndsWith(".r7db")) {
    plan.op = OpenPlan::Op::document;
    plan.target = urlDecode(path);
    return plan;
  }
  // A target handed on together with arguments is how a link starts a
  // program: the user is asked first, whatever the target turns out to be.
  plan.askFirst = !request.args.empty();
  plan.arguments = request.args;
  if (isWebAddress(path)) {
    plan.op = OpenPlan::Op::browse;
    plan.target = path;
    plan.folder = request.workDir;
    return plan;
  }
  plan.target = linkedPath(path, documentFolder);
  plan.folder = request.workDir.empty() ? wxFileName(plan.target).GetPath() : request.workDir;
  if (planFolderOrFailure(plan)) {
    if (plan.op == OpenPlan::Op::fail) plan.askFirst = false;  // nothing would be handed on
    return plan;
  }
  if (wxFileName::IsFileExecutable(plan.target)) {
    plan.op = OpenPlan::Op::run;
    plan.askFirst = true;
    plan.argv.push_back(plan.target);
    // The arguments are split into words as a command line writes them
    // (quotes group, nothing is expanded); no shell ever reads them.
    for (const wxString& word : wxCmdLineParser::ConvertStringToArgs(request.args, wxCMD_LINE_SPLIT_UNIX))
      plan.argv.push_back(word);
    return plan;
  }
  plan.op = OpenPlan::Op::open;
  return plan;
}

wxString openQuestion(const OpenPlan& plan) {
  return wxString::Format(constantText("s.RunProgram"), plan.target, plan.arguments, plan.folder);
}

}  // namespace Posted
