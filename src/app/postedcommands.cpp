#include "app/postedcommands.h"

#include <gio/gio.h>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "core/filepath.h"
#include "core/nodepageaddress.h"
#include "core/propsimple.h"
#include "core/strutil.h"
#include "core/urlutil.h"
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
  const wxRegEx file("(^http://localhost:[0-9]+/file/|^file:///)((.{1,2}).*)", wxRE_ADVANCED);
  if (!file.Matches(url)) return url;
  const wxString prefix = file.GetMatch(url, 1);
  wxString path = file.GetMatch(url, 2);
  if (!isAbsolutePath(path)) {
    path.Replace("~./", "../");
    path = wxString::FromUTF8(
        absolutePath(expandHomeFolder(std::string(path.utf8_str())), documentFolder).c_str());
  }
  path.Replace("\\", "/");
  if (prefixOut) *prefixOut = prefix;
  if (pathOut) *pathOut = path;
  return prefix + path;
}

wxString webWindowUrl(const wxString& url, const std::string& documentFolder, unsigned port) {
  wxString prefix, path;
  const wxString resolved = resolveFileUrl(url, documentFolder, &prefix, &path);
  if (prefix == "file:///" && path.Lower().EndsWith(".txt"))
    return wxString::Format("http://localhost:%u/file/", port) +
           wxString::FromUTF8(percentEncodePath(std::string(path.utf8_str())).c_str());
  return resolved;
}

OpenPlan planOpenLink(const OpenFileRequest& request) {
  OpenPlan plan;
  const wxString& path = request.path;
  if (path.EndsWith(".vesk") || path.EndsWith(".r7db")) {
    plan.op = OpenPlan::Op::document;
    plan.target = urlDecode(path);
    return plan;
  }
  if (path.StartsWith("http:") || path.StartsWith("https:")) {
    plan.op = OpenPlan::Op::browse;
    plan.target = path;
    return plan;
  }
  wxString target = urlDecode(path);
  if (target.StartsWith("file://")) {
    target = target.Mid(7);
    // "file:///home/a" and the stored form "file:////home/a" both name /home/a.
    while (target.StartsWith("//")) target = target.Mid(1);
  }
  target.Replace("\\", "/");
  plan.target = target;
  if (wxDirExists(target)) {
    plan.op = wxFileName::IsDirReadable(target) ? OpenPlan::Op::explore : OpenPlan::Op::fail;
    if (plan.op == OpenPlan::Op::fail) plan.errorKey = "s.OpenErrorAccess";
    return plan;
  }
  if (!wxFileExists(target) || !wxFileName::IsFileReadable(target)) {
    plan.op = OpenPlan::Op::fail;
    plan.errorKey = "s.OpenErrorAccess";
    return plan;
  }
  if (wxFileName::IsFileExecutable(target)) {
    plan.op = OpenPlan::Op::run;
    plan.argv.push_back(target);
    // The arguments are split into words as a command line writes them
    // (quotes group, nothing is expanded); no shell ever reads them.
    for (const wxString& word : wxCmdLineParser::ConvertStringToArgs(request.args, wxCMD_LINE_SPLIT_UNIX))
      plan.argv.push_back(word);
    plan.folder = request.workDir.empty() ? wxFileName(target).GetPath() : request.workDir;
    return plan;
  }
  plan.op = OpenPlan::Op::open;
  return plan;
}

namespace {

class DesktopLauncher : public Launcher {
 public:
  wxString launch(const OpenPlan& plan) override {
    switch (plan.op) {
      case OpenPlan::Op::browse: return launchUri(plan.target);
      case OpenPlan::Op::explore:
      case OpenPlan::Op::open: return openWithDefault(plan.target);
      case OpenPlan::Op::run: return run(plan);
      case OpenPlan::Op::fail: return plan.errorKey.empty() ? wxString("s.OpenError") : plan.errorKey;
      case OpenPlan::Op::document: break;
    }
    return {};
  }

 private:
  static wxString launchUri(const wxString& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.utf8_str(), nullptr, &error)) return {};
    g_clear_error(&error);
    return "s.OpenError";
  }
  // The application the desktop has for the file's type; a type without
  // one is told apart from a launch that failed.
  static wxString openWithDefault(const wxString& path) {
    GFile* file = g_file_new_for_path(path.utf8_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    wxString result;
    const char* type = info ? g_file_info_get_content_type(info) : nullptr;
    GAppInfo* app = type ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
    if (!info) {
      result = "s.OpenErrorAccess";
    } else if (!app) {
      result = "s.OpenErrorNoAssoc";
    } else {
      GList files = {file, nullptr, nullptr};
      GError* error = nullptr;
      if (!g_app_info_launch(app, &files, nullptr, &error)) result = "s.OpenError";
      g_clear_error(&error);
    }
    if (app) g_object_unref(app);
    if (info) g_object_unref(info);
    g_object_unref(file);
    return result;
  }
  static wxString run(const OpenPlan& plan) {
    std::vector<const wchar_t*> argv;
    for (const wxString& word : plan.argv) argv.push_back(word.wc_str());
    argv.push_back(nullptr);
    wxExecuteEnv env;
    env.cwd = plan.folder;
    wxGetEnvMap(&env.env);
    long pid = wxExecute(const_cast<wchar_t**>(argv.data()), wxEXEC_ASYNC, nullptr, &env);
    return pid > 0 ? wxString() : wxString("s.OpenError");
  }
};

}  // namespace

Launcher& desktopLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

}  // namespace Posted
