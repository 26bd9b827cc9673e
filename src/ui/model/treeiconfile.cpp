#include "ui/model/treeiconfile.h"

#include <wx/convauto.h>

#include "core/strutil.h"

namespace {

void applyDirective(const wxString& line, const wxString& dataFolder, wxString& folder) {
  int eq = line.Find('=');
  if (eq == wxNOT_FOUND || line.Mid(1, eq - 1) != "folder") return;
  wxString value = line.Mid(eq + 1);
  folder = value.empty() ? dataFolder : dataFolder + value + "/";
}

}  // namespace

std::vector<TreeIconLine> parseTreeIconList(const wxString& text, const wxString& dataFolder) {
  std::vector<TreeIconLine> images;
  wxString folder = dataFolder;
  for (const wxString& line : textLines(text)) {
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '*') {
      applyDirective(line, dataFolder, folder);
      continue;
    }
    int dot = line.Find('.', true);
    if (dot == wxNOT_FOUND) continue;
    wxString extension = line.Mid(dot + 1).Lower();
    if (extension != "bmp" && extension != "png") continue;
    images.push_back({folder + line, line.Left(dot).Lower(), extension == "bmp"});
  }
  return images;
}

wxString decodeTreeIconFile(const std::string& bytes) {
  wxConvAuto conv;  // BOM detection, UTF-8 otherwise, single-byte fallback
  return wxString(bytes.data(), conv, bytes.size());
}
