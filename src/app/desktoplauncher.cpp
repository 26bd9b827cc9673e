/*
 * Carries out an OpenPlan on the desktop and reports the outcome as a message key, where an empty
 * string means nothing to report. launch picks the way by the plan's op: a URI or a file goes
 * through GIO, a program through wxExecute. No state is kept between calls, so one static launcher
 * serves every caller.
 */
#include "app/desktoplauncher.h"

#include <gio/gio.h>

#include <wx/utils.h>

namespace Posted {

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
      // A document plan starts nothing here and gives the empty result.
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
    // The type string belongs to info, so info is released only after the lookup.
    const char* type = info ? g_file_info_get_content_type(info) : nullptr;
    GAppInfo* app = type ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
    if (!info) {
      result = "s.OpenErrorAccess";
    } else if (!app) {
      result = "s.OpenErrorNoAssoc";
    } else {
      // A one-element list on the stack: the data is file, and next and prev are null. GIO only
      // borrows it, so file is released below.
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
    // A filled map becomes the child's whole environment, so it is loaded with the program's own
    // variables.
    wxExecuteEnv env;
    env.cwd = plan.folder;
    wxGetEnvMap(&env.env);
    long pid = wxExecute(const_cast<wchar_t**>(argv.data()), wxEXEC_ASYNC, nullptr, &env);
    // An asynchronous start gives a process id, or 0 on failure; what the program does later is
    // not reported.
    return pid > 0 ? wxString() : wxString("s.OpenError");
  }
};

}  // namespace

Launcher& desktopLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

}  // namespace Posted
