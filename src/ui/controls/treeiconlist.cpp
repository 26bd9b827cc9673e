#include "ui/controls/treeiconlist.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "ui/model/treeiconfile.h"

TreeIconList* treeIcons = nullptr;

namespace {

bool readWholeFile(const wxString& path, std::string& bytes) {
  if (!wxFileName::FileExists(path)) return false;
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return false;
  wxFileOffset length = file.Length();
  if (length < 0) return false;
  bytes.resize(size_t(length));
  return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

TreeIconList::TreeIconList(const wxString& dataFolder, const wxString& fileName)
    : wxImageList(16, 16, true, 1) {
  std::string bytes;
  if (!readWholeFile(dataFolder + fileName, bytes)) return;
  for (const TreeIconLine& line : parseTreeIconList(decodeTreeIconFile(bytes), dataFolder)) {
    wxImage image;
    if (!wxFileName::FileExists(line.path) ||
        !image.LoadFile(line.path, line.isBmp ? wxBITMAP_TYPE_BMP : wxBITMAP_TYPE_PNG))
      continue;
    wxBitmap bitmap(image);
    int index = line.isBmp ? Add(bitmap, *wxWHITE) : Add(bitmap);
    if (index >= 0) names[line.name] = index;  // a later line of the same name wins
  }
}

int TreeIconList::indexOf(const wxString& name) const {
  auto found = names.find(name);
  return found == names.end() ? 0 : found->second;
}

wxBitmap TreeIconList::bitmap(const wxString& name) const {
  if (GetImageCount() == 0) return wxBitmap();
  return GetBitmap(indexOf(name));
}

wxString TreeIconList::nameOf(int index) const {
  for (const auto& [name, i] : names)
    if (i == index) return name;
  return "0";
}
