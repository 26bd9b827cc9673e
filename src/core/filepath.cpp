#include "core/filepath.h"

#include <vector>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "core/strutil.h"
#include "core/utf8text.h"

namespace {

bool isDrivePath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// The non-empty steps of a "/"-separated path.
std::vector<std::string> stepsOf(const std::string& path) {
  std::vector<std::string> steps;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) steps.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return steps;
}

// The drive of a drive path ("C:"), or "" for a path from the root.
std::string driveOf(const std::string& path) { return isDrivePath(path) ? path.substr(0, 2) : std::string(); }

}  // namespace

std::string foldPath(const std::string& path) {
  std::string drive = driveOf(path);
  std::vector<std::string> kept;
  for (std::string& step : stepsOf(path.substr(drive.size()))) {
    if (step == ".") continue;
    if (step == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(step));
  }
  std::string out = drive;
  for (const std::string& step : kept) out += "/" + step;
  return out.size() == drive.size() ? out + "/" : out;
}

std::string absolutePath(const std::string& path, const std::string& folder) {
  if (isAbsolutePath(path)) return foldPath(path);
  return foldPath(folder + "/" + path);
}

std::string expandHomeFolder(const std::string& path) {
  if (path != "~" && path.rfind("~/", 0) != 0) return path;
  return encodeUtf8(wxGetHomeDir()) + path.substr(1);
}

bool relativePath(const std::string& target, const std::string& folder, std::string& out) {
  if (driveOf(target) != driveOf(folder)) return false;
  std::vector<std::string> t = stepsOf(target.substr(driveOf(target).size()));
  std::vector<std::string> f = stepsOf(folder.substr(driveOf(folder).size()));
  size_t common = 0;
  while (common < t.size() && common < f.size() && t[common] == f[common]) ++common;
  std::string relative;
  for (size_t i = common; i < f.size(); ++i) relative += "../";
  for (size_t i = common; i < t.size(); ++i) relative += t[i] + (i + 1 < t.size() ? "/" : "");
  out = relative;
  return true;
}

std::string documentFolderOf(const wxString& fileName) {
  std::string cwd = encodeUtf8(wxGetCwd());
  if (fileName.empty()) return foldPath(cwd);
  std::string file = absolutePath(encodeUtf8(fileName), cwd);
  size_t slash = file.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : file.substr(0, slash);
}

std::string storedPathForm(std::string path) {
  replaceAll(path, "\\", "/");
  replaceAll(path, "../", "~./");
  return path;
}
